/*
 * Puts a scripted mouse driver behind vector 33h and prepares a screen whose every byte is known.
 * The service's driver calls land in Serve, which logs them and answers from the position and
 * buttons the test has set; Move goes the other way and calls the handler that function 0Ch
 * stored. Screen has to run before Planes for a snapshot to hold the known pattern.
 */
#include "PointerFixture.h"

#include <algorithm>

namespace velmor::test {

FakeMouse::FakeMouse(Machine& machine, bool present) : machine_(machine), present_(present) {
    // The trap captures this, so the object has to stay at one address for as long as the vector
    // points to it; PointerTest keeps it on the heap for that.
    machine.SetVector(0x33, machine.AddRomTrap([this](Registers& regs) { Serve(regs); }));
}

void FakeMouse::Serve(Registers& regs) {
    // Logged before the answer is filled in, so an entry holds what the service passed. Functions
    // without a case, such as the window and the ratio, are only logged: this driver never clamps
    // a position.
    calls.push_back(regs);
    switch (regs.ax) {
        case 0x00:
            // A reset drops the handler but keeps x and y, so a position set before the first show
            // survives the hooking.
            handler = FarPtr{};
            regs.ax = present_ ? 0xFFFF : 0;
            regs.bx = 2;
            break;
        case 0x03:
            regs.bx = buttons_;
            regs.cx = x;
            regs.dx = y;
            break;
        case 0x04:
            x = regs.cx;
            y = regs.dx;
            break;
        case 0x0C:
            handler = FarPtr{regs.dx, regs.es};
            break;
        default:
            break;
    }
}

void FakeMouse::Move(std::uint16_t toX, std::uint16_t toY) {
    x = toX;
    y = toY;
    if (handler.IsNull()) return;
    Registers regs;
    regs.ax = 0x0001;
    regs.cx = x;
    regs.dx = y;
    machine_.CallFar(handler, regs);
}

int FakeMouse::Count(std::uint16_t function) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const Registers& r) { return r.ax == function; }));
}

// The result points into calls, so the next driver call can invalidate it; read it before calling
// the service again.
const Registers* FakeMouse::Last(std::uint16_t function) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->ax == function) return &*it;
    return nullptr;
}

namespace {
MachineOptions OptionsFor(PointerTest::Mouse kind) {
    MachineOptions options;
    if (kind == PointerTest::Mouse::NoDriver) options.mouse = MouseOption::NoDriver;
    return options;
}
}  // namespace

PointerTest::PointerTest(Mouse kind) : ServiceTest(OptionsFor(kind)) {
    if (kind == Mouse::NoDriver) {
        machine->SetVector(0x33, FarPtr{});  // no driver: the vector is 0000:0000
    } else if (kind != Mouse::Machine) {
        mouse = std::make_unique<FakeMouse>(*machine, kind == Mouse::Present);
    }
}

void PointerTest::Screen(int lines) {
    vga().SetMode(lines == 480 ? 0x12 : lines == 350 ? 0x10 : 0x0E);
    State().textMode = 0;
    State().screenLines = static_cast<std::uint16_t>(lines);
    std::uint32_t seed = 0x12345678;
    for (std::uint32_t offset = 0; offset < Vga::PlaneSize; ++offset) {
        // The arithmetic wraps at 32 bits and the seed is fixed, so each Screen call writes the
        // same words, one byte for each of the four planes. The mode set comes first because it
        // clears the planes.
        seed = seed * 1664525u + 1013904223u;
        vga().SetPlaneWord(static_cast<std::uint16_t>(offset), seed);
    }
    Context().RestoreDrawColour();
}

std::vector<std::uint32_t> PointerTest::Planes() const {
    std::vector<std::uint32_t> words(Vga::PlaneSize);
    for (std::uint32_t offset = 0; offset < Vga::PlaneSize; ++offset)
        words[offset] = machine->vga().PlaneWord(static_cast<std::uint16_t>(offset));
    return words;
}

int PointerPixel(int background, bool andBit, bool xorBit) {
    // For background 5 the four cases give: AND 0 XOR 0 black 0, AND 0 XOR 1 white 15, AND 1 XOR 0
    // unchanged 5, AND 1 XOR 1 inverted 10.
    int colour = andBit ? background : 0;
    return xorBit ? colour ^ 0x0F : colour;
}

}  // namespace velmor::test
