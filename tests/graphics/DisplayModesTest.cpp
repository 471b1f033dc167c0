/*
 * Checks how the service sets, selects, reports and ends display modes, and which parts of its
 * state follow. Most tests run with INT 10h replaced by a trap that records each mode set, passes
 * it to the adapter and answers the mode query from a field. They usually open a screen first,
 * clear the record and then make the call under test, so the record shows that call's mode sets
 * alone. A second fixture leaves INT 10h alone and runs the same functions against the machine's
 * BIOS.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/DisplayModes.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

// INT 10h is hooked so the test sees every video call the service makes; the
// hook sets the adapter's mode as the BIOS would and answers "get mode".
class DisplayModesTest : public ServiceTest {
protected:
    DisplayModesTest() {
        machine->SetVector(0x10, machine->AddRomTrap([this](Registers& r) {
            if (r.AH() == 0x00) {
                modesSet.push_back(r.AL());
                vga().SetMode(r.AL());
            } else if (r.AH() == 0x0F) {
                // The answer comes from reportedMode and not from the mode last set, so a test can
                // report a mode that the adapter is not in. Page 1 differs from the usual 0, which
                // shows that BH is passed on.
                r.SetAH(80);
                r.SetAL(reportedMode);
                r.SetBH(1);
            }
        }));
    }

    // The registers hold different values, so one that is changed or swapped shows in the
    // comparison. AH is replaced by the function number when a call is made.
    static Registers Sample() {
        Registers r;
        r.ax = 0x1200;
        r.bx = 0x3456;
        r.cx = 0x789A;
        r.dx = 0xBCDE;
        r.si = 0x1111;
        r.di = 0x2222;
        r.bp = 0x3333;
        return r;
    }

    static Registers Rect(std::uint8_t row, std::uint8_t column, std::uint16_t width,
                          std::uint16_t height) {
        Registers r;
        r.SetBH(row);
        r.SetBL(column);
        r.cx = width;
        r.dx = height;
        return r;
    }

    std::vector<std::uint8_t> modesSet;
    std::uint8_t reportedMode = 0x03;
};

TEST_F(DisplayModesTest, SetDisplayModeSetsTheModeOfTheScreenHeight) {
    struct Case {
        std::uint8_t linesCode;  // SetScreenLines AL; 0 = not called
        std::uint8_t kind;
        std::uint8_t mode;
        std::uint16_t segment;
    };
    for (Case c :
         {Case{0, 0, 0x12, 0xA000}, Case{2, 0, 0x10, 0xA000}, Case{1, 0, 0x0E, 0xA000},
          Case{5, 0, 0x12, 0xA000}, Case{2, 1, 0x03, 0xB800}, Case{2, 0x80, 0x03, 0xB800}}) {
        // Without the reset, a lines code from an earlier case would still hold in one that does
        // not call SetScreenLines. The case with code 0 expects mode 12h, the same as code 5,
        // which sets 480 lines.
        Call(Function::ResetService);
        if (c.linesCode != 0) CallAL(Function::SetScreenLines, c.linesCode);
        modesSet.clear();
        Registers in = Sample();
        in.SetAL(c.kind);
        Registers out = Call(Function::SetDisplayMode, in);
        ASSERT_EQ(modesSet.size(), 1u);
        EXPECT_EQ(modesSet[0], c.mode) << int(c.linesCode) << " " << int(c.kind);
        EXPECT_EQ(vga().Mode(), c.mode);
        EXPECT_EQ(State().videoSegment, c.segment);
        // A non-zero kind is stored as 1 here: kind 80h gives textMode 1. SelectDisplayKind, by
        // contrast, stores its 5 as it is.
        EXPECT_EQ(State().textMode, c.kind == 0 ? 0 : 1);
        // The call itself puts the function number into AH, so the expected registers need it
        // before they are compared.
        in.SetAH(Number(Function::SetDisplayMode));
        EXPECT_EQ(out, in) << "registers come back unchanged";
    }
}

TEST_F(DisplayModesTest, UnknownScreenCodesChangeNothing) {
    CallAL(Function::SetScreenLines, 2);
    // The 350 lines chosen before must outlast these codes. SetDisplayMode then still asks for
    // 10h, the mode of 350 lines.
    for (std::uint8_t code : {0, 3, 4, 6, 0xFF}) CallAL(Function::SetScreenLines, code);
    EXPECT_EQ(State().screenLines, 350);
    EXPECT_EQ(State().textRows, 43);
    modesSet.clear();
    CallAL(Function::SetDisplayMode, 0);
    EXPECT_EQ(modesSet, std::vector<std::uint8_t>{0x10});
}

TEST_F(DisplayModesTest, SetScreenLinesMovesOnlyTheBottomEdges) {
    struct Case {
        std::uint8_t code;
        std::uint16_t lines;
        std::uint8_t rows;
    };
    // The edges that must not move get values of their own first, so a function that reset them
    // would be noticed.
    CommandListRun& run = State().contextBlock.run;
    run.clipRight = 600;
    run.clipTop = 7;
    run.clipLeft = 8;
    run.leftColumn = 2;
    run.topRow = 3;
    run.rightColumn = 70;
    for (Case c : {Case{1, 200, 25}, Case{2, 350, 43}, Case{5, 480, 60}}) {
        CallAL(Function::SetScreenLines, c.code);
        EXPECT_EQ(State().screenLines, c.lines);
        EXPECT_EQ(State().textRows, c.rows);
        EXPECT_EQ(run.clipBottom, c.lines - 1);
        EXPECT_EQ(run.bottomRow, c.rows - 1);
        EXPECT_EQ(CallAL(Function::GetScreenLinesCode, 0).AL(), c.code);
        Registers m = Call(Function::GetScreenMetrics);
        EXPECT_EQ(m.AL(), 80);
        EXPECT_EQ(m.AH(), c.rows);
        EXPECT_EQ(m.bx, 640);
        EXPECT_EQ(m.cx, c.lines);
        EXPECT_EQ(m.dx, 16);
        EXPECT_EQ(m.si, 4);
    }
    EXPECT_EQ(run.clipRight, 600);
    EXPECT_EQ(run.clipTop, 7);
    EXPECT_EQ(run.clipLeft, 8);
    EXPECT_EQ(run.leftColumn, 2);
    EXPECT_EQ(run.topRow, 3);
    EXPECT_EQ(run.rightColumn, 70);
    EXPECT_TRUE(modesSet.empty()) << "SetScreenLines does not touch the adapter";
}

TEST_F(DisplayModesTest, DisplayKindChoosesTheDesktopDefaultAndFunction06h) {
    OpenText();
    EXPECT_EQ(State().contextBlock.desktopPattern, TextDesktopPattern);
    // In text, 06h paints the whole text screen as 41h does.
    Registers in;
    // BL becomes the attribute's high half and BH its low half: 0E01h gives 1Eh.
    in.bx = 0x0E01;
    Call(Function::PaintScreen, in);
    EXPECT_EQ(TextCell(24, 79).second, 0x1E);
    EXPECT_EQ(State().contextBlock.run.textModeAttribute, 0x1E);

    OpenGraphics();
    EXPECT_EQ(State().contextBlock.desktopPattern, GraphicsDesktopPattern);
    // 0F02h would give the attribute 2Fh, so the 1Eh that remains shows that nothing was stored.
    in.bx = 0x0F02;
    Call(Function::PaintScreen, in);
    EXPECT_EQ(State().contextBlock.run.textModeAttribute, 0x1E) << "06h does nothing in graphics";
}

TEST_F(DisplayModesTest, SelectDisplayKindPatchesWithoutTouchingTheAdapter) {
    OpenGraphics();
    modesSet.clear();
    Registers in = Sample();
    in.SetAL(5);
    Registers out = Call(Function::SelectDisplayKind, in);
    in.SetAH(Number(Function::SelectDisplayKind));
    EXPECT_EQ(out, in);
    EXPECT_TRUE(modesSet.empty());
    EXPECT_EQ(State().textMode, 5);
    // The segment stays at A000h although the kind is now text. Selecting a kind changes the
    // pattern and the variant of 06h, not the screen in use.
    EXPECT_EQ(State().videoSegment, 0xA000);
    EXPECT_EQ(State().contextBlock.desktopPattern, TextDesktopPattern);
    Registers paint;
    paint.bx = 0x0F01;
    Call(Function::PaintScreen, paint);
    EXPECT_EQ(TextCell(0, 0).second, 0x1F);  // the text variant is in force

    CallAL(Function::SelectDisplayKind, 0);
    EXPECT_EQ(State().textMode, 0);
    EXPECT_EQ(State().contextBlock.desktopPattern, GraphicsDesktopPattern);
}

TEST_F(DisplayModesTest, EndDisplayReturnsToTextButKeepsTheTableAndHidesThePointer) {
    OpenGraphics();
    Call(Function::ShowPointer);
    ASSERT_EQ(State().contextBlock.input.pointerCounter, 1);
    modesSet.clear();
    Call(Function::EndDisplay);
    EXPECT_EQ(modesSet, std::vector<std::uint8_t>{0x03});
    EXPECT_EQ(State().textMode, 1);
    EXPECT_EQ(State().videoSegment, 0xB800);
    EXPECT_EQ(State().contextBlock.input.pointerCounter, 0) << "the pointer is off";
    // Byte 1 is the attribute of the top left cell. The 33h placed there would turn into 1Fh if
    // 06h painted.
    vga().SetTextByte(1, 0x33);
    Registers paint;
    paint.bx = 0x0F01;
    Call(Function::PaintScreen, paint);
    EXPECT_EQ(TextCell(0, 0).second, 0x33) << "06h keeps its graphics entry";
}

TEST_F(DisplayModesTest, AModeSetForgetsThePointerImageItCleared) {
    OpenGraphics();
    Call(Function::ShowPointer);
    ASSERT_EQ(State().pointer.pointerDrawn, 1);
    CallAL(Function::SetDisplayMode, 0);
    EXPECT_EQ(State().pointer.pointerDrawn, 0) << "no stale background goes back on the new screen";
    // The pointer is still switched on after the mode set, so clearing a single cell is enough to
    // have its image drawn again.
    Call(Function::ClearCells, Rect(0, 0, 1, 1));
    EXPECT_EQ(State().pointer.pointerDrawn, 1) << "drawn again at the next show";
}

TEST_F(DisplayModesTest, EndDisplayWithKeepScreenDoesNothing) {
    OpenGraphics();
    Registers keep;
    // DH = 1 asks for the screen to be kept. EndDisplay then leaves mode, kind and segment as they
    // were.
    keep.SetDH(1);
    Call(Function::ResetKeepingScreen, keep);
    modesSet.clear();
    Call(Function::EndDisplay);
    EXPECT_TRUE(modesSet.empty());
    EXPECT_EQ(State().textMode, 0);
    EXPECT_EQ(State().videoSegment, 0xA000);
}

TEST_F(DisplayModesTest, GetVideoModeTakesTheAdapterModeAsTextOrGraphics) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t text;
        std::uint16_t segment;
    };
    for (Case c : {Case{0x07, 1, 0xB800}, Case{0x03, 1, 0xB800}, Case{0x00, 1, 0xB800},
                   Case{0x04, 0, 0xA000}, Case{0x12, 0, 0xA000}, Case{0x10, 0, 0xA000}}) {
        reportedMode = c.mode;
        // The segment starts at the opposite value, so a call that left it alone would fail.
        // textMode is only read, since the query must not change it.
        State().videoSegment = c.segment == 0xA000 ? 0xB800 : 0xA000;
        std::uint8_t before = State().textMode;
        Registers in = Sample();
        Registers out = Call(Function::GetVideoMode, in);
        EXPECT_EQ(out.AH(), c.mode);
        EXPECT_EQ(out.AL(), c.text) << int(c.mode);
        EXPECT_EQ(out.BH(), 1) << "the BIOS's active page";
        EXPECT_EQ(out.BL(), in.BL());
        EXPECT_EQ(out.cx, in.cx);
        EXPECT_EQ(State().videoSegment, c.segment);
        EXPECT_EQ(State().textMode, before);
    }
}

TEST_F(DisplayModesTest, TheMapMaskRestsAtTheDrawingColourAfterAModeSet) {
    // The colour is set before the graphics screen opens. The mask must still be 0Bh, the
    // complement of 4 in four bits, once the mode set is over.
    CallAL(Function::SetDrawColour, 4);
    OpenGraphics();
    EXPECT_EQ(vga().Seq(SeqRegister::MapMask), 0x0B);
}

// Without the hook: the machine's own BIOS sets the adapter's modes.
class DisplayModesBiosTest : public ServiceTest {};

TEST_F(DisplayModesBiosTest, TheBiosTakesTheModesAndReportsThemBack) {
    struct Case {
        int lines;
        std::uint8_t mode;
    };
    for (Case c : {Case{480, 0x12}, Case{350, 0x10}, Case{200, 0x0E}}) {
        OpenGraphics(c.lines);
        EXPECT_EQ(vga().Mode(), c.mode);
        EXPECT_EQ(vga().ScreenLines(), c.lines);
        Registers mode = Call(Function::GetVideoMode);
        EXPECT_EQ(mode.AH(), c.mode);
        EXPECT_EQ(mode.AL(), 0);
        // The register has four bits, so only the low half of the stored colour is expected there.
        EXPECT_EQ(vga().Seq(SeqRegister::MapMask), 0x0F & State().contextBlock.run.drawColour);
    }
    Call(Function::EndDisplay);
    EXPECT_EQ(vga().Mode(), 0x03);
    EXPECT_EQ(Call(Function::GetVideoMode).AL(), 1);
    EXPECT_EQ(State().videoSegment, 0xB800);
}

}  // namespace
}  // namespace velmor::test
