#pragma once
// The pointer tests' fixture: a graphics screen filled with a known pattern,
// and a stand-in mouse driver on vector 33h that records every call, so a
// test can say exactly what the service asked of the driver and move the
// mouse at will.

#include <cstdint>
#include <memory>
#include <vector>

#include "support/ServiceTest.h"

namespace velmor::test {

class FakeMouse {
public:
    // present = false: a loaded driver that reports no mouse.
    FakeMouse(Machine& machine, bool present);

    // Moves the mouse: the position changes and the motion handler (when
    // one is set) is called far with CX = x, DX = y.
    void Move(std::uint16_t x, std::uint16_t y);
    void SetButtons(std::uint16_t buttons) { buttons_ = buttons; }

    // The calls the driver saw (registers as given), and a count by function.
    std::vector<Registers> calls;
    int Count(std::uint16_t function) const;
    const Registers* Last(std::uint16_t function) const;

    FarPtr handler;  // 0:0 when none is set
    std::uint16_t x = 0, y = 0;

private:
    void Serve(Registers& regs);

    Machine& machine_;
    bool present_;
    std::uint16_t buttons_ = 0;
};

class PointerTest : public ServiceTest {
public:
    // Present and WithoutMouse: the stand-in driver; Machine: the machine's own
    // driver with its mouse; NoDriver: vector 33h 0000:0000.
    enum class Mouse { Present, WithoutMouse, Machine, NoDriver };

protected:
    explicit PointerTest(Mouse mouse = Mouse::Present);

    // The graphics screen of 480, 350 or 200 lines, every plane byte set from
    // a fixed pseudo-random sequence, the map mask at the drawing colour.
    void Screen(int lines = 480);
    // All four planes, one word per offset.
    std::vector<std::uint32_t> Planes() const;

    InputSettings& Input() { return State().contextBlock.input; }
    PointerState& Pointer() { return State().pointer; }

    std::unique_ptr<FakeMouse> mouse;  // the stand-in, when there is one
};

// The pixel rule applied to a background colour: AND 0 clears, XOR 1 inverts.
int PointerPixel(int background, bool andBit, bool xorBit);

}  // namespace velmor::test
