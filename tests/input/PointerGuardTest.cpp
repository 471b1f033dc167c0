// The PointerGuard's counter, redrawing at the outer show only, and the
// motion handler that follows the mouse only while the counter is exactly 1.

#include <gtest/gtest.h>

#include "PointerFixture.h"
#include "core/Service.h"
#include "input/Pointer.h"
#include "input/PointerGuard.h"

namespace velmor::test {
namespace {

// Checks that drawing code can hide the pointer in nested scopes and get it back once. SetUp shows
// the pointer at 200,100, so a test starts with pointerCounter 1 and an image on the screen, while
// background holds the planes from before that show. A guard lowers the counter at its start and
// raises it at its end, and the image returns when the counter is back at 1. The tests follow this
// through the counter, the position reads made at the driver and the planes, then do the same for
// the motion handler that mouse->Move sets off.
class PointerGuardTest : public PointerTest {
protected:
    void SetUp() override {
        Screen(480);
        mouse->x = 200;
        mouse->y = 100;
        // Taken before ShowPointer, so a test can compare the planes with a screen that has no
        // pointer image in it.
        background = Planes();
        Call(Function::ShowPointer);
        ASSERT_EQ(Input().pointerCounter, 1);
        ASSERT_EQ(Pointer().pointerDrawn, 1);
    }
    // Function 03h of the mouse driver reads position and buttons. A redraw asks for the position
    // once, so this count tells a show that drew from one that only raised the counter.
    int Reads() const { return mouse->Count(0x03); }

    std::vector<std::uint32_t> background;
};

TEST_F(PointerGuardTest, NestedGuardsRedrawOnceAtTheOuterShow) {
    int reads = Reads();
    {
        PointerGuard outer(Context());
        EXPECT_EQ(Input().pointerCounter, 0);
        EXPECT_EQ(Pointer().pointerDrawn, 0);
        EXPECT_TRUE(Planes() == background) << "hide must erase the image";
        {
            PointerGuard inner(Context());
            // 0 less 1 in a byte is FFh. The inner show brings that back to 0 and not to 1, so it
            // has no reason to draw.
            EXPECT_EQ(Input().pointerCounter, 0xFF);
        }
        EXPECT_EQ(Input().pointerCounter, 0);
        EXPECT_EQ(Pointer().pointerDrawn, 0);
        EXPECT_EQ(Reads(), reads) << "the inner show must not redraw";
        // A drawing under the pointer while it is off becomes its background.
        vga().SetPlaneWord(100 * 80 + 25, 0x11223344);
    }
    EXPECT_EQ(Input().pointerCounter, 1);
    EXPECT_EQ(Pointer().pointerDrawn, 1);
    EXPECT_EQ(Reads(), reads + 1);
    Call(Function::HidePointer);
    // Row 100 at 80 bytes a row, byte 25, covers x 200 to 207, where the pointer stands. The final
    // hide must put back the word drawn there meanwhile, so the expected planes take it too.
    background[100 * 80 + 25] = 0x11223344;
    EXPECT_TRUE(Planes() == background);
}

TEST_F(PointerGuardTest, HidePointerKeepsThePointerOffThroughDrawing) {
    Registers out = Call(Function::HidePointer);
    EXPECT_EQ(out.ax, 0x0000);  // savedPointerState: mouse inactive, counter 0
    int reads = Reads();
    {
        // The counter is 0 here and goes to FFh and back to 0. It does not reach 1, hence no read
        // and no image at the end of the guard.
        PointerGuard guard(Context());
        EXPECT_EQ(Input().pointerCounter, 0xFF);
    }
    EXPECT_EQ(Input().pointerCounter, 0);
    EXPECT_EQ(Pointer().pointerDrawn, 0);
    EXPECT_EQ(Reads(), reads);
    EXPECT_TRUE(Planes() == background);
}

TEST_F(PointerGuardTest, CounterWrapsAsAByte) {
    Call(Function::HidePointer);
    for (int depth = 1; depth <= 3; ++depth) HidePointerForDrawing(Context());
    // 0 less three hides is FDh, and three shows lead through FEh and FFh to 0 again. A counter
    // that stopped at 0 would end above 0 after the same shows.
    EXPECT_EQ(Input().pointerCounter, 0xFD);
    for (int depth = 1; depth <= 3; ++depth) ShowPointerAfterDrawing(Context());
    EXPECT_EQ(Input().pointerCounter, 0);
    // A show without a hide takes 0 to 1: the pointer comes back.
    ShowPointerAfterDrawing(Context());
    EXPECT_EQ(Input().pointerCounter, 1);
    EXPECT_EQ(Pointer().pointerDrawn, 1);
}

TEST_F(PointerGuardTest, ShowDoesNotRedrawWhenThePointerIsAlreadyInPlace) {
    std::vector<std::uint32_t> shown = Planes();
    Pointer().pointerBackground.fill(0xEE);  // a redraw would save the screen here again
    // The counter is 1 and the mouse has not moved since SetUp, so the show finds the image where
    // it belongs.
    Call(Function::ShowPointer);
    EXPECT_EQ(Pointer().pointerBackground[0], 0xEE);
    EXPECT_TRUE(Planes() == shown);
}

TEST_F(PointerGuardTest, MotionHandlerMovesTheImageWhileVisible) {
    mouse->Move(300, 150);
    EXPECT_EQ(Pointer().drawnX, 300);
    EXPECT_EQ(Pointer().drawnY, 150);
    EXPECT_EQ(Pointer().pointerX, 200) << "the handler leaves the kept position alone";
    EXPECT_EQ(Pointer().pointerY, 100);
    Call(Function::HidePointer);
    EXPECT_TRUE(Planes() == background) << "the old place was restored on the move";
}

TEST_F(PointerGuardTest, MotionHandlerDrawsNothingWhileHiddenAndTheShowCatchesUp) {
    {
        PointerGuard guard(Context());
        // The handler sees counter 0 and leaves the screen alone. The guard's show reads the
        // position afresh, which is how drawnX gets to 300 without a second move.
        mouse->Move(300, 150);
        EXPECT_EQ(Pointer().pointerDrawn, 0);
        EXPECT_TRUE(Planes() == background);
    }
    EXPECT_EQ(Pointer().drawnX, 300);
    EXPECT_EQ(Pointer().drawnY, 150);

    Call(Function::HidePointer);
    mouse->Move(10, 10);
    EXPECT_EQ(Pointer().pointerDrawn, 0);
    EXPECT_TRUE(Planes() == background);
}

TEST_F(PointerGuardTest, MotionHandlerPreservesRegistersAndSitsInTheResidentImage) {
    // The far call below is a test of the service's handler only if the driver really holds its
    // entry point.
    ASSERT_EQ(mouse->handler, service->MotionHandlerPoint());
    Registers in;
    // AX bit 0 is the driver's event for a movement, and CX and DX are the new position. The other
    // values are arbitrary but distinct, so a register the handler fails to preserve shows in the
    // comparison of out with in.
    in.ax = 0x0001;
    in.bx = 0x1234;
    in.cx = 50;
    in.dx = 60;
    in.si = 0x5678;
    in.di = 0x9ABC;
    in.flags = 0x0246;
    Registers out = in;
    machine->CallFar(mouse->handler, out);
    EXPECT_EQ(out, in);
    EXPECT_EQ(Pointer().drawnX, 50);
    EXPECT_TRUE(vga().AtRest());
}

TEST_F(PointerGuardTest, AfterTheScreenIsClearedTheStaleBackgroundIsNotWrittenBack) {
    vga().SetMode(0x12);  // clears the planes under the visible pointer
    // The saved background belongs to the screen before the mode set. Dropping the image keeps the
    // guard's hide from writing it onto the cleared planes, while the counter stays at 1, so the
    // show still draws.
    DropPointerImage(Context());
    const std::vector<std::uint32_t> cleared = Planes();
    {
        PointerGuard guard(Context());
        EXPECT_TRUE(Planes() == cleared);
    }
    EXPECT_EQ(Pointer().pointerDrawn, 1) << "the visible pointer comes back at the show";
    Call(Function::HidePointer);
    EXPECT_TRUE(Planes() == cleared);
}

TEST_F(PointerGuardTest, DrawingRequestDuringADrawingIsDropped) {
    // Stands for a drawing in progress. The move takes the old image away without drawing a new
    // one, and the first move after the flag is cleared draws again, at x 310.
    Pointer().drawBusy = 1;
    mouse->Move(300, 150);
    EXPECT_EQ(Pointer().pointerDrawn, 0) << "erased, but the busy drawing is not disturbed";
    EXPECT_TRUE(Planes() == background);
    Pointer().drawBusy = 0;
    mouse->Move(310, 160);
    EXPECT_EQ(Pointer().pointerDrawn, 1);
    EXPECT_EQ(Pointer().drawnX, 310);
}

}  // namespace
}  // namespace velmor::test
