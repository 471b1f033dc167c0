/*
 * Exercises the mouse driver from both sides: a client calls interrupt 33h with a function number
 * in AX, and the host reports positions and buttons. HostMouse hands the driver a whole state
 * directly, while the input queue needs PumpInput before its events count. Function 3 then reads
 * back the pointer and buttons, and a handler installed with function 0Ch records the registers it
 * was called with. Several functions change what they report, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/DosCalls.h"
#include "platform/HostInput.h"
#include "platform/MouseDriver.h"

namespace velmor {
namespace {

using test::Int;

// Registers other than AX, CX and DX keep their initial values, so a function that needs ES as
// well, such as 0Ch, has to be called with registers filled in by hand.
Registers Mouse(Machine& machine, std::uint16_t function, std::uint16_t cx = 0,
                std::uint16_t dx = 0) {
    Registers regs;
    regs.ax = function;
    regs.cx = cx;
    regs.dx = dx;
    return Int(machine, 0x33, regs);
}

MachineOptions WithMouse(MouseOption mouse) {
    MachineOptions options;
    options.mouse = mouse;
    return options;
}

// GoogleTest builds a new fixture for each test, so ranges, ratios, mickeys and recorded calls
// never carry over from one test to the next.
class MouseDriverTest : public ::testing::Test {
protected:
    // Installs a handler that records every call.
    void InstallHandler(std::uint16_t mask) {
        // The registers are copied at the moment of the call, so later interrupts cannot change a
        // recorded entry.
        FarPtr handler = machine.AddRomTrap([this](Registers& regs) { calls.push_back(regs); });
        Registers regs;
        // Function 0Ch takes the mask of wanted conditions in CX and the handler's far address in
        // ES:DX.
        regs.ax = 0x0C;
        regs.cx = mask;
        regs.es = handler.segment;
        regs.dx = handler.offset;
        Int(machine, 0x33, regs);
    }

    Machine machine;
    std::vector<Registers> calls;
};

TEST(MouseDriverPresence, ResetReportsWhatIsThere) {
    Machine present(WithMouse(MouseOption::Present));
    Registers r = Mouse(present, 0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    // The pointer starts in the middle of a 640 by 480 screen, hence 320, 240.
    Registers where = Mouse(present, 3);
    EXPECT_EQ(where.cx, 320);
    EXPECT_EQ(where.dx, 240);
    EXPECT_EQ(where.bx, 0);

    Machine noMouse(WithMouse(MouseOption::DriverWithoutMouse));
    // The interrupt answers even with no mouse attached, so only AX from the reset tells a client
    // whether there is one.
    EXPECT_FALSE(noMouse.Vector(0x33).IsNull());
    EXPECT_EQ(Mouse(noMouse, 0).ax, 0);
    noMouse.mouse().HostMouse(10, 10, 1);
    EXPECT_EQ(Mouse(noMouse, 3).cx, 320);  // nothing moves without a mouse

    Machine noDriver(WithMouse(MouseOption::NoDriver));
    EXPECT_TRUE(noDriver.Vector(0x33).IsNull());
    EXPECT_FALSE(noDriver.mouse().Installed());
}

TEST_F(MouseDriverTest, RangesClampEveryPosition) {
    Mouse(machine, 0);
    Mouse(machine, 7, 600, 100);  // reversed: taken as 100..600
    Mouse(machine, 8, 20, 180);
    struct Case {
        int x, y, wantX, wantY;
    };
    // With x held to 100..600 and y to 20..180, 50,10 becomes 100,20, then 700,300 becomes
    // 600,180, and 300,90 stays. Each pair goes in once through function 4 and once from the host,
    // since both paths must clamp.
    for (Case c : {Case{50, 10, 100, 20}, Case{700, 300, 600, 180}, Case{300, 90, 300, 90}}) {
        Mouse(machine, 4, static_cast<std::uint16_t>(c.x), static_cast<std::uint16_t>(c.y));
        Registers r = Mouse(machine, 3);
        EXPECT_EQ(r.cx, c.wantX) << "set " << c.x << "," << c.y;
        EXPECT_EQ(r.dx, c.wantY) << "set " << c.x << "," << c.y;
        machine.mouse().HostMouse(c.x, c.y, 0);
        r = Mouse(machine, 3);
        EXPECT_EQ(r.cx, c.wantX) << "host " << c.x << "," << c.y;
        EXPECT_EQ(r.dx, c.wantY) << "host " << c.x << "," << c.y;
    }
    // A range set around a position outside it brings the position in.
    Mouse(machine, 7, 400, 500);
    // The last case left x at 300, below the new minimum of 400, so setting the range moves the
    // pointer with no further movement.
    EXPECT_EQ(Mouse(machine, 3).cx, 400);
    // Reset gives the whole screen back.
    Mouse(machine, 0);
    // This corner lies outside both ranges in force before the reset (400..500 and 20..180), so it
    // can only be reached if both were widened.
    Mouse(machine, 4, 639, 479);
    EXPECT_EQ(Mouse(machine, 3).cx, 639);
    EXPECT_EQ(Mouse(machine, 3).dx, 479);
}

// The driver has to compare a host position with the host's previous one, not with the pointer.
// Otherwise the press reported at 100,100 would drag the pointer away from 300,200 before the
// click.
TEST_F(MouseDriverTest, ClickAfterAClientMoveHappensWhereTheClientPutThePointer) {
    Mouse(machine, 0);
    machine.mouse().HostMouse(100, 100, 0);
    Mouse(machine, 4, 300, 200);
    machine.mouse().HostMouse(100, 100, 1);  // the host's whole state: same place, left down
    Registers r = Mouse(machine, 3);
    EXPECT_EQ(r.cx, 300);
    EXPECT_EQ(r.dx, 200);
    EXPECT_EQ(r.bx, 1);
    machine.mouse().HostMouse(101, 100, 1);  // the host moves: the pointer follows it again
    EXPECT_EQ(Mouse(machine, 3).cx, 101);
}

TEST_F(MouseDriverTest, AMovementToTheHostsLastPlaceMovesThePointerAClientPutElsewhere) {
    Mouse(machine, 0);
    machine.input().PushMouseMove(100, 100);
    machine.PumpInput();
    Mouse(machine, 4, 300, 200);
    // Reading the mickeys also clears them, so the travel from the starting point to 100,100 does
    // not count in the total checked below.
    Mouse(machine, 0x0B);  // the mickeys so far
    // A queued move counts as movement even when its position repeats, unlike a HostMouse report
    // with an unchanged position.
    machine.input().PushMouseMove(100, 100);  // the same place as the last movement
    machine.PumpInput();
    Registers r = Mouse(machine, 3);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 100);
    // From 300 to 100 is 200 pixels left, one mickey per pixel at the ratio a reset sets; as a
    // 16-bit value, -200 is FF38h.
    EXPECT_EQ(Mouse(machine, 0x0B).cx, static_cast<std::uint16_t>(-200));  // mickeys from 300
}

TEST_F(MouseDriverTest, APressReleasedBeforeTheNextReadIsSeenByThatRead) {
    // A tap: press and release arrive in one batch of host events.
    Mouse(machine, 0);
    machine.input().PushMouseButtons(1);
    machine.input().PushMouseButtons(0);
    machine.PumpInput();
    // The button is already up when this read comes, so the press must be remembered until a read
    // reports it.
    EXPECT_EQ(Mouse(machine, 3).bx, 1);
    EXPECT_EQ(Mouse(machine, 3).bx, 0);  // seen once
}

TEST_F(MouseDriverTest, ReadingCostsVirtualTime) {
    const std::uint64_t before = machine.clock().NowUs();
    Mouse(machine, 3);
    Mouse(machine, 3);
    // A read moves the virtual clock on, so a client that polls function 3 sees time pass.
    EXPECT_EQ(machine.clock().NowUs() - before, 2 * MouseDriver::ReadCostUs);
}

TEST_F(MouseDriverTest, HandlerHearsMovesUntilReset) {
    Mouse(machine, 0);
    InstallHandler(MouseDriver::Condition::Moved);
    machine.mouse().HostMouse(100, 50, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ax, MouseDriver::Condition::Moved);
    EXPECT_EQ(calls[0].cx, 100);
    EXPECT_EQ(calls[0].dx, 50);
    EXPECT_EQ(calls[0].bx, 0);

    machine.mouse().HostMouse(100, 50, 1);  // a press, not asked for
    machine.mouse().HostMouse(100, 50, 0);
    EXPECT_EQ(calls.size(), 1u);

    Mouse(machine, 0);
    machine.mouse().HostMouse(200, 60, 0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(machine.mouse().HasHandler());
}

TEST_F(MouseDriverTest, HandlerHearsButtonsWithTheirConditions) {
    Mouse(machine, 0);
    // Bits 0 to 6 ask for movement plus press and release of all three buttons.
    InstallHandler(0x7F);
    machine.mouse().HostMouse(320, 240, 0b001);  // left down, no move
    machine.mouse().HostMouse(330, 240, 0b011);  // right down while moving
    machine.mouse().HostMouse(330, 240, 0b100);  // both up, middle down
    using C = MouseDriver::Condition;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].ax, C::LeftPressed);
    EXPECT_EQ(calls[0].bx, 1);
    EXPECT_EQ(calls[1].ax, C::Moved | C::RightPressed);
    EXPECT_EQ(calls[1].cx, 330);
    // Going from 011b to 100b drops bits 0 and 1 and raises bit 2; one host report makes one call
    // that carries all three conditions.
    EXPECT_EQ(calls[2].ax, C::LeftReleased | C::RightReleased | C::MiddlePressed);
    EXPECT_EQ(calls[2].bx, 4);
    // Left (1), right (2) and middle (4) were all pressed since the last read, giving 7. That read
    // clears the memory, so the next one shows only the middle button still held.
    EXPECT_EQ(Mouse(machine, 3).bx, 7);  // every button pressed since the last read
    EXPECT_EQ(Mouse(machine, 3).bx, 4);
}

TEST_F(MouseDriverTest, MickeysFollowTheRatio) {
    Mouse(machine, 0);
    InstallHandler(MouseDriver::Condition::Moved);
    // CX and DX give mickeys per 8 pixels: 16 pixels right at 8 make 16 mickeys, and 4 pixels down
    // at 16 make 8.
    Mouse(machine, 0x0F, 8, 16);
    machine.mouse().HostMouse(320 + 16, 240 + 4, 0);
    EXPECT_EQ(calls.back().si, 16);
    EXPECT_EQ(calls.back().di, 8);
    Mouse(machine, 0x0F, 16, 16);
    machine.mouse().HostMouse(320 + 16 - 3, 240 + 4, 0);  // 3 pixels left
    // SI is a running total, not the last step: 3 pixels left at 16 per 8 are -6, and 16 - 6 = 10.
    // Calling the handler does not clear it; function 0Bh below does.
    EXPECT_EQ(calls.back().si, 10);
    Registers motion = Mouse(machine, 0x0B);
    EXPECT_EQ(motion.cx, 10);
    EXPECT_EQ(motion.dx, 8);
    EXPECT_EQ(Mouse(machine, 0x0B).cx, 0);
}

TEST_F(MouseDriverTest, CursorCounterShowsAtZero) {
    Mouse(machine, 0);
    EXPECT_FALSE(machine.mouse().CursorShown());
    Mouse(machine, 1);
    EXPECT_TRUE(machine.mouse().CursorShown());
    // The counter goes from -1 to 0 on the first show and must stay there. If it rose to 1, the
    // single hide that follows would leave the cursor visible.
    Mouse(machine, 1);  // never above shown
    Mouse(machine, 2);
    EXPECT_FALSE(machine.mouse().CursorShown());
    Mouse(machine, 0);
    // Hiding from -1 goes to -2, so one show brings the counter back only to -1 and the cursor
    // stays hidden.
    Mouse(machine, 2);
    Mouse(machine, 1);
    EXPECT_FALSE(machine.mouse().CursorShown());
}

}  // namespace
}  // namespace velmor
