// The soak: a million mixed service calls (cells, strings, pixels, lines,
// colours and event polls) with mouse movements queued all the while, on the
// graphics and on the text screen in turn, with the pointer shown and moving.
// A shadow machine makes the same calls and receives the same input with the
// pointer hidden from the start. Every CheckEvery calls the pointer is hidden, and the
// screen (the four planes and the text buffer), the machine's memory below the
// adapter and the ContextBlock must be exactly the shadow's: hiding the pointer
// gives back what it covered, and nothing else depends on it. It reports the
// calls a second of the machine with the pointer (the shadow's calls are not
// counted).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "client/Client.h"
#include "client/Host.h"
#include "core/Service.h"
#include "platform/HostInput.h"
#include "platform/Machine.h"

namespace velmor {
namespace {

constexpr int TotalCalls = 1'000'000;
constexpr int CallsPerScreen = 100'000;
constexpr int CheckEvery = 5'000;
constexpr std::uint8_t ShowPointer = 0x77, HidePointer = 0x78;
constexpr std::uint32_t TickCount = 0x46C;  // the BIOS data area's timer count and overflow

struct Side {
    Machine machine;
    Service* service = nullptr;
    FarPtr text;

    Side() {
        LoadSystemFont(machine);
        service = &StartService(machine);
        Registers regs;
        regs.ax = 0x4800;
        regs.bx = 0x10;
        machine.Interrupt(0x21, regs);
        text = FarPtr{0, regs.ax};
        machine.memory().WriteString(text, "Soak \x01 test: the pointer over text");
        CallService(machine, 0x07);
    }
};

// One call of the mix, its registers drawn from the generator: every call
// stays on the screen, as a well-behaved client's do.
struct Mix {
    std::mt19937 random{20270104};
    int Below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::uint8_t Next(Registers& regs, bool graphics, FarPtr text) {
        const int rows = graphics ? 30 : 25;
        regs = {};
        const auto cells = [&] {
            regs.SetBH(static_cast<std::uint8_t>(Below(rows - 4)));
            regs.SetBL(static_cast<std::uint8_t>(Below(70)));
            regs.cx = static_cast<std::uint16_t>(1 + Below(10));
            regs.dx = static_cast<std::uint16_t>(1 + Below(4));
        };
        switch (Below(graphics ? 9 : 6)) {
            case 0: cells(); return 0x0E;  // InvertCells
            case 1: cells(); return 0x11;  // ClearCells
            case 2: cells(); return 0x12;  // DarkenCells
            case 3:
                regs.SetBH(static_cast<std::uint8_t>(Below(rows)));
                regs.SetBL(static_cast<std::uint8_t>(Below(40)));
                regs.es = text.segment;
                regs.si = text.offset;
                return 0x0A;  // DrawString
            case 4: regs.SetAL(static_cast<std::uint8_t>(Below(16))); return 0x32;  // SetDrawColour
            case 5: return 0x0B;  // PollEvent
            case 6:
                regs.si = static_cast<std::uint16_t>(Below(600));
                regs.di = static_cast<std::uint16_t>(Below(440));
                regs.bx = static_cast<std::uint16_t>(1 + Below(40));
                regs.dx = static_cast<std::uint16_t>(1 + Below(40));
                regs.SetAL(static_cast<std::uint8_t>(Below(16)));
                return 0xC6;  // FillPixels
            default:
                regs.bx = static_cast<std::uint16_t>(Below(640));
                regs.cx = static_cast<std::uint16_t>(Below(480));
                regs.si = static_cast<std::uint16_t>(Below(640));
                regs.di = static_cast<std::uint16_t>(Below(480));
                return 0x48;  // DrawLine
        }
    }
};

// The first difference between the two sides, or empty.
std::string Difference(Side& shown, Side& shadow) {
    Vga& a = shown.machine.vga();
    Vga& b = shadow.machine.vga();
    for (int plane = 0; plane < 4; ++plane)
        for (std::uint32_t offset = 0; offset < 0x10000; ++offset)
            if (a.PlaneByte(plane, static_cast<std::uint16_t>(offset)) !=
                b.PlaneByte(plane, static_cast<std::uint16_t>(offset)))
                return "plane " + std::to_string(plane) + " offset " + Machine::Hex(offset);
    for (std::uint32_t at = 0; at < 4000; ++at)
        if (a.TextByte(at) != b.TextByte(at)) return "text buffer byte " + Machine::Hex(at);
    const std::uint8_t* ramA = shown.machine.memory().Raw();
    const std::uint8_t* ramB = shadow.machine.memory().Raw();
    for (std::uint32_t at = 0; at < Memory::GraphicsBase; ++at) {
        // The tick count: the shown side's own calls to the pointer take time.
        if (at >= TickCount && at < TickCount + 5) continue;
        if (ramA[at] != ramB[at]) return "memory at " + Machine::Hex(at);
    }
    const ContextBlock& ca = shown.service->State().contextBlock;
    const ContextBlock& cb = shadow.service->State().contextBlock;
    const auto* bytesA = reinterpret_cast<const std::uint8_t*>(&ca);
    const auto* bytesB = reinterpret_cast<const std::uint8_t*>(&cb);
    for (std::size_t at = 0; at < sizeof ca; ++at)
        if (bytesA[at] != bytesB[at]) return "ContextBlock byte " + std::to_string(at);
    return {};
}

void Soak(benchmark::State& state) {
    for (auto _ : state) {
        Side shown, shadow;
        Mix mix;
        std::chrono::duration<double> spent{};
        int checks = 0;
        for (int call = 0; call < TotalCalls; ++call) {
            const bool graphics = call / CallsPerScreen % 2 == 0;
            if (call % CallsPerScreen == 0) {
                for (Side* side : {&shown, &shadow}) {
                    Registers regs;
                    regs.SetAL(graphics ? 0 : 1);
                    CallService(side->machine, 0x03, regs);  // SetDisplayMode
                }
                CallService(shown.machine, ShowPointer);
                // The shadow takes the mouse as well and hides the pointer at once.
                CallService(shadow.machine, ShowPointer);
                CallService(shadow.machine, HidePointer);
            }
            if (call % 4 == 0) {
                const int x = mix.Below(640), y = mix.Below(graphics ? 480 : 400);
                shown.machine.input().PushMouseMove(x, y);
                shadow.machine.input().PushMouseMove(x, y);
            }
            Registers regs;
            const std::uint8_t function = mix.Next(regs, graphics, shown.text);
            const auto start = std::chrono::steady_clock::now();
            Registers shownRegs = regs;
            CallService(shown.machine, function, shownRegs);
            spent += std::chrono::steady_clock::now() - start;
            CallService(shadow.machine, function, regs);
            if ((call + 1) % CheckEvery != 0) continue;
            CallService(shown.machine, HidePointer);
            if (const std::string where = Difference(shown, shadow); !where.empty()) {
                std::ostringstream message;
                message << "after call " << call + 1 << " (function " << Machine::Hex(function)
                        << ", " << (graphics ? "graphics" : "text") << " screen) with the pointer "
                        << "hidden, " << where << " differs from the shadow drawn without it";
                state.SkipWithError(message.str().c_str());
                return;
            }
            ++checks;
            CallService(shown.machine, ShowPointer);
        }
        state.counters["calls_per_s"] = TotalCalls / spent.count();
        state.counters["checks"] = checks;
    }
}
BENCHMARK(Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmor
