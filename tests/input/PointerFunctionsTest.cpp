// The pointer functions against the mouse driver: finding and hooking the
// mouse, the window, the shape, the ratios, ReadMouse, ResetPointer, the
// release at removal and what ResetService clears.

#include <gtest/gtest.h>

#include "PointerFixture.h"
#include "core/Service.h"
#include "input/Pointer.h"

namespace velmor::test {
namespace {

class PointerFunctionsTest : public PointerTest {};

TEST_F(PointerFunctionsTest, FirstUseResetsTheDriverAndHooksTheMotionHandlerOnce) {
    Screen();
    Call(Function::ShowPointer);
    ASSERT_EQ(mouse->Count(0x00), 1);
    const Registers* hook = mouse->Last(0x0C);
    ASSERT_NE(hook, nullptr);
    // The mask in CX has only bit 0 set, so the driver calls the handler for movement and not for
    // buttons.
    EXPECT_EQ(hook->cx, 1);
    EXPECT_EQ((FarPtr{hook->dx, hook->es}), service->MotionHandlerPoint());
    EXPECT_EQ(Input().mouseHooked, 1);
    EXPECT_EQ(Input().mouseActive, 1);
    const Registers* ratio = mouse->Last(0x0F);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->cx, 8);
    EXPECT_EQ(ratio->dx, 16);
    // The low byte holds mouseActive and the high byte the counter, both 1 after one show.
    EXPECT_EQ(Input().savedPointerState, 0x0101);
    Call(Function::ReadMouse);
    Call(Function::SetPointerPosition);
    // The later functions find mouseHooked set, so they neither reset the driver nor install the
    // handler again.
    EXPECT_EQ(mouse->Count(0x00), 1);
    EXPECT_EQ(mouse->Count(0x0C), 1);
}

TEST_F(PointerFunctionsTest, ReadMouseSplitsTheButtonsAndKeepsThePosition) {
    mouse->x = 123;
    mouse->y = 45;
    // The left button is bit 0 and the middle one bit 2. Left appears in AX and BL, right in BH,
    // and the middle button shows in none of them.
    mouse->SetButtons(0x05);  // left and middle
    Registers out = Call(Function::ReadMouse);
    EXPECT_EQ(out.ax, 1);
    EXPECT_EQ(out.BH(), 0);
    EXPECT_EQ(out.BL(), 1);
    EXPECT_EQ(out.cx, 123);
    EXPECT_EQ(out.dx, 45);
    EXPECT_EQ(Pointer().pointerX, 123);
    EXPECT_EQ(Pointer().pointerY, 45);
    mouse->SetButtons(0x02);
    out = Call(Function::ReadMouse);
    EXPECT_EQ(out.ax, 0);
    EXPECT_EQ(out.BH(), 1);
    EXPECT_EQ(out.BL(), 0);
}

TEST_F(PointerFunctionsTest, PositionGoesUnclampedToTheDriver) {
    Screen();
    Call(Function::ShowPointer);
    Registers r;
    r.cx = 700;
    r.dx = 20;
    Registers out = Call(Function::SetPointerPosition, r);
    const Registers* set = mouse->Last(0x04);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->cx, 700);
    EXPECT_EQ(set->dx, 20);
    EXPECT_EQ(Pointer().pointerX, 700);
    EXPECT_EQ(out.cx, 700);
    EXPECT_EQ(Pointer().drawnX, 700) << "the show after the move redraws at the driver's position";
}

TEST_F(PointerFunctionsTest, WindowIsStoredQueriedAndGivenToTheDriver) {
    Registers q = CallAL(Function::SetPointerWindow, 1);
    EXPECT_EQ((std::array{q.cx, q.dx, q.si, q.di}), (std::array<std::uint16_t, 4>{0, 640, 0, 199}));

    Registers r;
    r.cx = 10;
    r.dx = 600;
    r.si = 20;
    r.di = 300;
    // CX and DX give the horizontal limits, SI and DI the vertical ones.
    Registers out = Call(Function::SetPointerWindow, r);
    // The vertical limits are sent last, in CX and DX of driver function 08h, and those registers
    // return to the caller: 20 and 300 instead of 10 and 600.
    EXPECT_EQ(out.cx, 20);
    EXPECT_EQ(out.dx, 300);
    EXPECT_EQ(out.si, 20);
    EXPECT_EQ(out.di, 300);
    ASSERT_NE(mouse->Last(0x07), nullptr);
    EXPECT_EQ(mouse->Last(0x07)->cx, 10);
    EXPECT_EQ(mouse->Last(0x07)->dx, 600);
    EXPECT_EQ(mouse->Last(0x08)->cx, 20);
    EXPECT_EQ(mouse->Last(0x08)->dx, 300);
    q = CallAL(Function::SetPointerWindow, 1);
    EXPECT_EQ((std::array{q.cx, q.dx, q.si, q.di}),
              (std::array<std::uint16_t, 4>{10, 600, 20, 300}));
}

TEST_F(PointerFunctionsTest, ResetPointerWindowCoversTheScreenOfEachHeight) {
    // The last row is one less than the height, so the bottom is 479, 349 and 199 in turn.
    for (int lines : {480, 350, 200}) {
        Screen(lines);
        Registers out = Call(Function::ResetPointerWindow);
        EXPECT_EQ(Pointer().windowLeft, 0);
        EXPECT_EQ(Pointer().windowRight, 639);
        EXPECT_EQ(Pointer().windowTop, 0);
        EXPECT_EQ(Pointer().windowBottom, lines - 1) << lines << " lines";
        EXPECT_EQ(mouse->Last(0x08)->dx, lines - 1);
        EXPECT_EQ(out.dx, lines - 1);
        EXPECT_EQ(out.di, lines - 1);
    }
}

TEST_F(PointerFunctionsTest, ShapeAndHotSpotAreCopiedAndShownAtOnce) {
    Screen();
    // The fixture's pattern is cleared to black, so that one inverted pixel reads as F and its
    // neighbours as 0.
    for (std::uint32_t at = 0; at < Vga::PlaneSize; ++at)
        vga().SetPlaneWord(static_cast<std::uint16_t>(at), 0);
    mouse->x = 100;
    mouse->y = 100;
    Call(Function::ShowPointer);
    std::vector<std::uint16_t> words(32, 0);  // AND 1, XOR 0: transparent...
    for (int row = 0; row < 16; ++row) words[row] = 0xFFFF;
    // The second 16 words are the XOR mask, so index 19 is its row 3. Bit 15 is column 0, which
    // makes 0100h, bit 8, column 7.
    words[16 + 3] = 0x0100;  // ...but row 3, column 7 inverted
    FarPtr shape = arena->Alloc(64);
    for (int i = 0; i < 32; ++i) memory().Write16(shape.Advanced(2 * i), words[i]);
    Registers r;
    r.es = shape.segment;
    r.dx = shape.offset;
    // BX and CX are the hot spot, 7 across and 3 down, chosen to match the single inverted pixel,
    // so that it must land exactly on the mouse position.
    r.bx = 7;
    r.cx = 3;
    Registers out = Call(Function::SetPointerShape, r);
    EXPECT_EQ(out.ax, 0x7C00);
    EXPECT_EQ(out.bx, 7);
    EXPECT_EQ(out.cx, 3);
    EXPECT_EQ(Pointer().hotSpotX, 7);
    EXPECT_EQ(Pointer().hotSpotY, 3);
    EXPECT_EQ(Pointer().shapeScreenMask[0], 0xFFFF);
    EXPECT_EQ(Pointer().shapeCursorMask[3], 0x0100);
    // The shape's corner is at (100 - 7, 100 - 3) = (93,97), so its visible pixel falls on
    // (100,100), the third of the five read here.
    EXPECT_EQ(PixelRow(98, 100, 5), "00F00");  // the hot spot pixel at the position
    EXPECT_EQ(PixelRow(100, 99, 1), "0");
}

TEST_F(PointerFunctionsTest, RatiosAreQueriedAndAppliedOnlyWhenInUse) {
    Registers r;
    r.cx = 3;
    r.dx = 5;
    Call(Function::SetPointerRatio, r);  // pointer off: stored only
    EXPECT_EQ(mouse->Count(0x0F), 0);
    Registers q = CallAL(Function::SetPointerRatio, 1);
    EXPECT_EQ(q.cx, 3);
    EXPECT_EQ(q.dx, 5);
    // AL of the query says whether this ratio is in use. It is 0 while the pointer is off and 1
    // once it is shown.
    EXPECT_EQ(q.AL(), 0);

    Screen();
    Call(Function::ShowPointer);
    // The pair stored earlier reaches the driver only now, when the pointer is turned on.
    EXPECT_EQ(mouse->Last(0x0F)->cx, 3);
    r.cx = 4;
    r.dx = 6;
    Call(Function::SetPointerRatio, r);
    EXPECT_EQ(mouse->Last(0x0F)->cx, 4);
    EXPECT_EQ(mouse->Last(0x0F)->dx, 6);
    EXPECT_EQ(CallAL(Function::SetPointerRatio, 1).AL(), 1);

    // The driver has had ratio calls by this point, so the count is remembered and compared
    // instead of being expected to be 0.
    int applied = mouse->Count(0x0F);
    r.cx = 900;
    r.dx = 1000;
    Call(Function::SetKeyModeRatio, r);  // key mode off: stored only
    EXPECT_EQ(mouse->Count(0x0F), applied);
    q = CallAL(Function::SetKeyModeRatio, 1);
    EXPECT_EQ(q.cx, 900);
    EXPECT_EQ(q.dx, 1000);
    EXPECT_EQ(q.ax, 0x0000);
}

TEST_F(PointerFunctionsTest, ResetPointerLeavesTheAdapterPlainAndHooksTheDriverAgain) {
    Screen();
    Call(Function::ShowPointer);
    // These writes leave the adapter as a program might after its own drawing. ResetPointer has to
    // undo them, or the fixture's check after the call fails.
    vga().SetGc(GcRegister::Mode, 0x0A);
    vga().SetGc(GcRegister::DataRotate, 0x18);
    vga().SetGc(GcRegister::BitMask, 0x0F);
    vga().SetGc(GcRegister::EnableSetReset, 0x0F);
    vga().SetSeq(SeqRegister::MapMask, 0x03);
    // Emptying the record makes the first entry below the first call made by ResetPointer.
    mouse->calls.clear();
    Registers in;
    // Marker values, which must come back unchanged because ResetPointer preserves these
    // registers.
    in.cx = 0x1111;
    in.si = 0x2222;
    in.di = 0x3333;
    Registers out = Call(Function::ResetPointer, in);  // the fixture checks the resting state
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
    EXPECT_EQ(out.cx, 0x1111);
    EXPECT_EQ(out.si, 0x2222);
    EXPECT_EQ(out.di, 0x3333);
    ASSERT_GE(mouse->calls.size(), 2u);
    EXPECT_EQ(mouse->calls[0].ax, 0x00) << "the hooked driver is reset first";
    // The reset drops the handler, so it has to be installed again afterwards for the pointer to
    // follow the mouse.
    EXPECT_EQ(mouse->handler, service->MotionHandlerPoint());
    EXPECT_EQ(Input().pointerCounter, 0);
    EXPECT_EQ(Pointer().pointerDrawn, 0);
    EXPECT_EQ(Pointer().windowRight, 639);
    EXPECT_EQ(Pointer().windowBottom, 479);
}

TEST_F(PointerFunctionsTest, ReleaseMouseTurnsThePointerOffAndDropsTheHandler) {
    Screen();
    std::vector<std::uint32_t> background = Planes();
    Call(Function::ShowPointer);
    ReleaseMouse(Context());
    EXPECT_EQ(Input().mouseHooked, 0);
    EXPECT_EQ(Input().pointerCounter, 0);
    EXPECT_TRUE(Planes() == background);
    // A reset is the last call the driver sees, and it is what leaves no handler behind that could
    // still call into the service.
    EXPECT_EQ(mouse->calls.back().ax, 0x00);
    EXPECT_TRUE(mouse->handler.IsNull());

    int calls = static_cast<int>(mouse->calls.size());
    // The cleared mouseHooked flag makes a second release do nothing, so releasing twice is
    // allowed.
    ReleaseMouse(Context());  // not hooked: the driver is left alone
    EXPECT_EQ(static_cast<int>(mouse->calls.size()), calls);
}

TEST_F(PointerFunctionsTest, UnhookingTheServiceReleasesTheMouse) {
    Screen();
    Call(Function::ShowPointer);
    // Subfunction 3 takes the service out, which must release the mouse as well, or the driver
    // would go on calling the motion handler.
    CallAL(Function::Configure, 3);
    EXPECT_EQ(Input().mouseHooked, 0);
    EXPECT_TRUE(mouse->handler.IsNull());
}

TEST_F(PointerFunctionsTest, ResetServiceClearsTheRunAndKeepsTheDriverState) {
    Screen();
    Call(Function::ShowPointer);
    // A reference to the live state, so the checks after the call read what ResetService left
    // there. Each field gets a value that shows whether it was cleared or kept.
    InputSettings& in = Input();
    in.softPointer = 1;
    in.inputContext = 2;
    in.menuBarKeys = 1;
    in.regionChainOn = 1;
    in.regionChain = FarPtr{1, 2};
    in.gridExportOn = 1;
    in.gridExport = FarPtr{3, 4};
    in.keyHookOn = 1;
    in.keyHookList = FarPtr{5, 6};
    in.keyHookRoutine = FarPtr{7, 8};
    in.keyMode = 1;
    in.keyModeResume = 1;
    in.pointerMickeyX = 9;
    in.keyMickeyY = 99;
    in.buttonKeys[0] = 0x3920;
    Call(Function::ResetService);
    EXPECT_EQ(in.softPointer, 0);
    EXPECT_EQ(in.pointerCounter, 0);
    EXPECT_EQ(in.mouseActive, 0);
    EXPECT_EQ(in.savedPointerState, 0);
    EXPECT_EQ(in.inputContext, 0);
    EXPECT_EQ(in.menuBarKeys, 0);
    EXPECT_EQ(in.regionChainOn, 0);
    EXPECT_TRUE(in.regionChain.IsNull());
    EXPECT_EQ(in.gridExportOn, 0);
    EXPECT_TRUE(in.gridExport.IsNull());
    EXPECT_EQ(in.keyHookOn, 0);
    EXPECT_TRUE(in.keyHookList.IsNull());
    EXPECT_TRUE(in.keyHookRoutine.IsNull());
    EXPECT_EQ(in.keyModeResume, 0);
    // The driver still has the handler, so this flag must survive, and the next use then does not
    // reset and hook the mouse again.
    EXPECT_EQ(in.mouseHooked, 1);
    // The mode itself is kept although its resume flag is cleared, as are the ratios and the
    // button keys.
    EXPECT_EQ(in.keyMode, 1);
    EXPECT_EQ(in.pointerMickeyX, 9);
    EXPECT_EQ(in.keyMickeyY, 99);
    EXPECT_EQ(in.buttonKeys[0], 0x3920);
}

class WithoutMouseTest : public PointerTest {
protected:
    WithoutMouseTest() : PointerTest(Mouse::WithoutMouse) {}
};

TEST_F(WithoutMouseTest, EveryCheckResetsTheDriverAgainAndNothingIsDrawn) {
    Screen();
    std::vector<std::uint32_t> background = Planes();
    Registers out = Call(Function::ShowPointer);
    Call(Function::ReadMouse);
    // One reset for each of the two calls: mouseHooked stays 0 without a mouse, so every use looks
    // for one again.
    EXPECT_EQ(mouse->Count(0x00), 2);
    EXPECT_EQ(mouse->Count(0x0C), 0);
    EXPECT_EQ(Input().mouseHooked, 0);
    // The show does not raise the counter when no mouse is found, so no unmatched show is left for
    // a later hide.
    EXPECT_EQ(Input().pointerCounter, 0);
    EXPECT_EQ(out.AL(), 0);
    EXPECT_TRUE(Planes() == background);
}

}  // namespace
}  // namespace velmor::test
