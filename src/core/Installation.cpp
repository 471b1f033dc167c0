/*
 * Puts the resident service into a machine, finds it again and takes it out. InstallService
 * measures the delay loop, writes a signature into the resident segment, registers the traps and
 * then points the keyboard and service vectors at them, keeping the old vectors in the service
 * state. FindInstalledCopy recognises a copy by that signature, and UnhookService uses it to put
 * the old vectors back. Memory is freed in a separate step, ReleaseServiceMemory, which takes a
 * segment such as UnhookService returns.
 */
#include "core/Installation.h"

#include <algorithm>
#include <cstring>

#include "core/Service.h"
#include "core/Timing.h"
#include "input/Pointer.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr int EnvironmentSearchTries = 32;
constexpr std::uint32_t MillisecondsPerTick = 55;
// A tick count that stands still this long has no timer behind it: give up
// rather than wait for ever.
constexpr std::uint32_t CalibrationPollLimit = 1'000'000;

FarPtr GetVector(Machine& machine, std::uint8_t number) {
    Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x3500 | number);
    machine.Interrupt(Vector::DosService, regs);
    return FarPtr{regs.bx, regs.es};
}

void SetVector(Machine& machine, std::uint8_t number, FarPtr handler) {
    Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x2500 | number);
    regs.ds = handler.segment;
    regs.dx = handler.offset;
    machine.Interrupt(Vector::DosService, regs);
}

// Counts the polls of the tick count during one whole tick, from one tick
// edge to the next, and takes the tick as 55 ms.
std::uint32_t CalibrateDelayLoop(Machine& machine) {
    // The first reading falls somewhere inside a tick, so counting starts only at the next edge.
    // With 5500 polls in the tick the result is 5500 / 55 = 100 polls per millisecond; fewer than
    // 55 give 0, the same value as a stalled clock.
    std::uint16_t start = ReadTickLow(machine);
    std::uint16_t edge = start;
    for (std::uint32_t polls = 0; edge == start; ++polls) {
        if (polls == CalibrationPollLimit) return 0;
        edge = ReadTickLow(machine);
    }
    std::uint32_t passes = 1;
    while (ReadTickLow(machine) == edge) {
        if (++passes == CalibrationPollLimit) return 0;
    }
    return passes / MillisecondsPerTick;
}

// The keyboard interrupt: the previous handler first, then a look at the Alt bit.
void AltWatcher(Service& service, Registers& regs) {
    const Registers saved = regs;
    ServiceState& s = service.State();
    service.machine().CallHandler(s.previousKeyboardVector, regs);
    // The previous handler must have run by now, as it is what brings the BIOS shift flags up to
    // date.
    std::uint8_t alt = service.machine().memory().Read8(0x00417) & 0x08;
    if (alt != s.altSeen) {
        s.altSeen = alt;
        if (alt != 0) {
            s.altTap = 1;
        } else {
            // A press sets 1 and its release makes that 2, a complete tap. If altTap is no longer
            // 1 at the release, the result is 0.
            s.altTap = s.altTap == 1 ? 2 : 0;
        }
    }
    regs = saved;
}

void WriteSignature(Machine& machine, const Service& service) {
    FarPtr at{ResidentImage::SignatureOffset, service.Segment()};
    const ServiceState& s = service.State();
    for (std::size_t i = 0; i < s.installSignature.size(); ++i)
        machine.memory().Write8(at.Advanced(static_cast<int>(i)),
                                static_cast<std::uint8_t>(s.installSignature[i]));
    machine.memory().Write8(at.Advanced(7), s.signatureTail[0]);
    machine.memory().Write8(at.Advanced(8), s.signatureTail[1]);
}

bool HasSignature(Machine& machine, std::uint16_t segment) {
    static const std::uint8_t expected[] = {'K', 'D', 'P', '-', 'R', 'Q', 'A', 0x08, 0x03};
    FarPtr at{ResidentImage::SignatureOffset, segment};
    for (std::size_t i = 0; i < sizeof expected; ++i)
        if (machine.memory().Read8(at.Advanced(static_cast<int>(i))) != expected[i]) return false;
    return true;
}

}  // namespace

bool IsRemovalRequest(std::string_view tail) {
    std::size_t i = 0;
    while (i < tail.size() && tail[i] == ' ') ++i;
    // Three letters after any leading spaces decide; what follows them is not looked at.
    if (tail.size() - i < 3) return false;
    auto up = [](char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
    return up(tail[i]) == 'O' && up(tail[i + 1]) == 'F' && up(tail[i + 2]) == 'F';
}

std::shared_ptr<Service> InstallService(Machine& machine, std::uint16_t segment) {
    auto service = std::make_shared<Service>(machine, segment);
    ServiceState& s = service->State();
    Service* raw = service.get();
    s.loopsPerMs = CalibrateDelayLoop(machine);
    WriteSignature(machine, *service);
    // The traps come before the vectors, so no interrupt is sent to a point that has no trap yet.
    // They hold the bare pointer, so the returned service has to live as long as they can fire.
    machine.SetTrap(service->EntryPoint(), [raw](Registers& regs) { raw->Dispatch(regs); });
    machine.SetTrap(service->AltWatcherPoint(), [raw](Registers& regs) { AltWatcher(*raw, regs); });
    // Read before it is replaced: afterwards the lookup would give the watcher's own address, and
    // AltWatcher would call itself.
    s.previousKeyboardVector = GetVector(machine, Vector::KeyboardIrq);
    SetVector(machine, Vector::KeyboardIrq, service->AltWatcherPoint());
    s.previousServiceVector = GetVector(machine, Vector::Service);
    SetVector(machine, Vector::Service, service->EntryPoint());
    s.systemFont = GetVector(machine, Vector::Font);
    return service;
}

Service* FindInstalledCopy(Machine& machine) {
    FarPtr entry = machine.Vector(Vector::Service);
    if (!HasSignature(machine, entry.segment)) return nullptr;
    return dynamic_cast<Service*>(machine.FindResident(entry.segment));
}

std::uint16_t UnhookService(Machine& machine) {
    Service* copy = FindInstalledCopy(machine);
    if (copy == nullptr) return 0;
    ReleaseMouse(copy->Context());
    SetVector(machine, Vector::Service, copy->State().previousServiceVector);
    SetVector(machine, Vector::KeyboardIrq, copy->State().previousKeyboardVector);
    return copy->Segment();
}

void ReleaseServiceMemory(Machine& machine, std::uint16_t segment) {
    Registers regs;
    regs.ax = 0x4900;
    regs.es = segment;
    machine.Interrupt(Vector::DosService, regs);
    // The environment block lies below the program's block: try each
    // paragraph downwards until a release succeeds.
    for (int i = 1; i <= EnvironmentSearchTries; ++i) {
        Registers r;
        r.ax = 0x4900;
        // For segment 1000h the tries run from 0FFFh down to 0FE0h.
        r.es = static_cast<std::uint16_t>(segment - i);
        machine.Interrupt(Vector::DosService, r);
        if (!r.Carry()) break;
    }
}

}  // namespace velmor
