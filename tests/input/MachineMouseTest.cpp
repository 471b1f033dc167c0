// The pointer on the machine's own mouse driver: host mouse reports reach
// the motion handler, the driver takes the pointer window, and the removal
// drops the handler.

#include <gtest/gtest.h>

#include "PointerFixture.h"
#include "input/Pointer.h"
#include "platform/HostInput.h"
#include "platform/MouseDriver.h"

namespace velmor::test {
namespace {

class MachineMouseTest : public PointerTest {
protected:
    MachineMouseTest() : PointerTest(Mouse::Machine) {}
    void SetUp() override {
        Screen();
        background = Planes();
    }
    std::vector<std::uint32_t> background;
};

TEST_F(MachineMouseTest, HostMotionMovesThePointerThroughTheHandler) {
    Call(Function::ShowPointer);
    EXPECT_TRUE(machine->mouse().HasHandler());
    EXPECT_EQ(Pointer().drawnX, 320);  // the driver's reset puts the mouse in the centre
    EXPECT_EQ(Pointer().drawnY, 240);

    // HostMouse reaches the handler at once, whereas the PushMouseMove below is queued until the
    // service next reads the driver.
    machine->mouse().HostMouse(100, 50, 0);
    EXPECT_EQ(Pointer().drawnX, 100);
    EXPECT_EQ(Pointer().drawnY, 50);
    EXPECT_TRUE(vga().AtRest());

    machine->input().PushMouseMove(30, 40);
    Registers read = Call(Function::ReadMouse);  // the driver's read delivers the report first
    EXPECT_EQ(read.cx, 30);
    EXPECT_EQ(read.dx, 40);
    EXPECT_EQ(Pointer().drawnX, 30);

    Call(Function::HidePointer);
    // With the pointer hidden, a further move must neither draw it nor disturb the pixels under
    // its old place.
    machine->mouse().HostMouse(200, 200, 0);
    EXPECT_EQ(Pointer().pointerDrawn, 0);
    EXPECT_TRUE(Planes() == background);
}

TEST_F(MachineMouseTest, DriverKeepsThePositionInsideThePointerWindow) {
    // With 350 lines the window ends at 639 and 349, so the report of (700,400) is held at
    // (639,349).
    Screen(350);
    Call(Function::ResetPointerWindow);
    Call(Function::ShowPointer);
    machine->mouse().HostMouse(700, 400, 0);
    EXPECT_EQ(machine->mouse().X(), 639);
    EXPECT_EQ(machine->mouse().Y(), 349);
    EXPECT_EQ(Pointer().drawnY, 349);
    Registers r;
    r.cx = 1000;
    r.dx = 5;
    Call(Function::SetPointerPosition, r);
    // The service passes 1000 on as given, and it is the driver that limits it, so the read
    // returns 639.
    EXPECT_EQ(Call(Function::ReadMouse).cx, 639);
}

TEST_F(MachineMouseTest, ReleaseDropsTheHandlerAndLeavesTheScreenAsItWas) {
    Call(Function::ShowPointer);
    ReleaseMouse(Context());
    EXPECT_FALSE(machine->mouse().HasHandler());
    EXPECT_EQ(Input().mouseHooked, 0);
    EXPECT_TRUE(Planes() == background);
}

// Built on ServiceTest directly, so the input settings are reached through State() rather than the
// pointer fixture's helpers.
class MachineWithoutMouseTest : public ServiceTest {
protected:
    MachineWithoutMouseTest()
        : ServiceTest(MachineOptions{.mouse = MouseOption::DriverWithoutMouse}) {}
};

TEST_F(MachineWithoutMouseTest, ADriverWithoutAMouseLeavesThePointerOff) {
    Call(Function::ShowPointer);
    EXPECT_EQ(State().contextBlock.input.mouseHooked, 0);
    EXPECT_EQ(State().contextBlock.input.pointerCounter, 0);
    Registers read = Call(Function::ReadMouse);
    // Without a mouse all four registers come back as zero, including the position.
    EXPECT_EQ((std::array{read.ax, read.bx, read.cx, read.dx}), (std::array<std::uint16_t, 4>{}));
}

}  // namespace
}  // namespace velmor::test
