// Without a mouse driver (vector 33h is 0000:0000): the software pointer, and
// every pointer function returning normally without calling a driver.

#include <gtest/gtest.h>

#include "PointerFixture.h"
#include "input/PointerGuard.h"

namespace velmor::test {
namespace {

// Runs the pointer functions on a machine without a mouse driver, where the position comes from
// SetPointerPosition. Until SetSoftPointer has stored a nonzero value the calls return normally
// but keep and draw nothing. After that the same calls clamp the position, count shows and hides
// and draw the image. Move returns the registers so that a test can see the clamped values, and
// background is the screen before the first show.
class SoftPointerTest : public PointerTest {
protected:
    SoftPointerTest() : PointerTest(Mouse::NoDriver) {}
    void SetUp() override {
        Screen();
        background = Planes();
    }
    Registers Move(std::uint16_t x, std::uint16_t y) {
        Registers r;
        r.cx = x;
        r.dx = y;
        return Call(Function::SetPointerPosition, r);
    }
    std::vector<std::uint32_t> background;
};

TEST_F(SoftPointerTest, WithoutItNothingIsKeptOrDrawn) {
    // With neither a driver nor the software pointer the show is not counted, so the counter stays
    // at 0 and AL returns 0.
    Registers shown = Call(Function::ShowPointer);
    EXPECT_EQ(shown.AL(), 0);
    EXPECT_EQ(Input().pointerCounter, 0);
    Registers moved = Move(50, 60);
    EXPECT_EQ(moved.cx, 50);
    EXPECT_EQ(Pointer().pointerX, 0);
    Registers r;
    // The registers go in nonzero, so the zeros checked below must have been written by the call.
    r.ax = 0x62FF;
    r.bx = 0xFFFF;
    r.cx = 0xFFFF;
    r.dx = 0xFFFF;
    Registers read = Call(Function::ReadMouse, r);
    EXPECT_EQ((std::array{read.ax, read.bx, read.cx, read.dx}), (std::array<std::uint16_t, 4>{}));
    EXPECT_TRUE(Planes() == background);
    EXPECT_EQ(Input().mouseHooked, 0);
}

TEST_F(SoftPointerTest, SettingAndQuerying) {
    // 7Fh is accepted as a setting. 80h and FFh change nothing and return the current 7Fh in AL,
    // so they serve as queries.
    CallAL(Function::SetSoftPointer, 0x7F);
    EXPECT_EQ(Input().softPointer, 0x7F);
    EXPECT_EQ(CallAL(Function::SetSoftPointer, 0x80).AL(), 0x7F);
    EXPECT_EQ(CallAL(Function::SetSoftPointer, 0xFF).AL(), 0x7F);
    CallAL(Function::SetSoftPointer, 0);
    EXPECT_EQ(Input().softPointer, 0);
}

TEST_F(SoftPointerTest, PositionIsClampedToTheWindowAndTheImageFollows) {
    CallAL(Function::SetSoftPointer, 1);
    // Gives the clamp its limits, which the move below meets at 639 on the right and 0 at the top.
    // FFFDh has to be taken as -3 there, not as a large number.
    Call(Function::ResetPointerWindow);
    Registers moved = Move(700, 0xFFFD);  // right of the window, and 3 above it
    EXPECT_EQ(moved.cx, 639);
    EXPECT_EQ(moved.dx, 0);
    EXPECT_EQ(Pointer().pointerX, 639);
    EXPECT_EQ(Pointer().pointerY, 0);

    Call(Function::ShowPointer);
    EXPECT_EQ(Input().pointerCounter, 1);
    EXPECT_EQ(Pointer().drawnX, 639);
    // The counter is 1, so the position call itself has to redraw the image; there is no driver to
    // report a movement.
    Move(320, 240);
    EXPECT_EQ(Pointer().drawnX, 320);
    EXPECT_EQ(Pointer().drawnY, 240);
    Registers read = Call(Function::ReadMouse);
    EXPECT_EQ((std::array{read.ax, read.bx, read.cx, read.dx}),
              (std::array<std::uint16_t, 4>{0, 0, 320, 240}));
    Call(Function::HidePointer);
    EXPECT_TRUE(Planes() == background);
}

TEST_F(SoftPointerTest, GuardRedrawsTheSoftwarePointerOnceAtTheOuterShow) {
    CallAL(Function::SetSoftPointer, 1);
    Call(Function::ResetPointerWindow);
    Move(100, 100);
    Call(Function::ShowPointer);
    {
        PointerGuard outer(Context());
        // Both guards end at the same brace, the inner one first. The counter runs 1, 0, FFh and
        // back through 0 to 1, where the image returns.
        PointerGuard inner(Context());
        EXPECT_EQ(Pointer().pointerDrawn, 0);
        EXPECT_TRUE(Planes() == background);
    }
    EXPECT_EQ(Pointer().pointerDrawn, 1);
    EXPECT_EQ(Input().pointerCounter, 1);
}

TEST_F(SoftPointerTest, DriverCallsAreNeverMadeWithoutADriver) {
    // Each of these would call the driver with a mouse; here they only store.
    CallAL(Function::SetSoftPointer, 1);
    Call(Function::ShowPointer);
    Registers r;
    r.cx = 1;
    r.dx = 2;
    Call(Function::SetPointerRatio, r);  // counter 1: would apply the ratio
    Call(Function::ResetPointer);
    Call(Function::SetPointerWindow, r);
    CallAL(Function::SetKeyMode, 1);
    Input().keyModeResume = 1;  // as a restored context might leave it
    Call(Function::HidePointer);
    // Still 0 after all these calls, so none of them has recorded a motion handler as installed.
    EXPECT_EQ(Input().mouseHooked, 0);
}

}  // namespace
}  // namespace velmor::test
