// Window frames, title bars, window titles, and opening and closing windows
// on the graphics screen.

#include <cstdint>

#include "WindowFixture.h"

namespace velmor::test {
namespace {

// Checks window frames, title bars and titles glyph by glyph, and opening and closing by what
// happens to the screen underneath. Windows are given as inclusive top, left, bottom and right
// corners, and closing takes the corners used for opening. With save-under at 1 and a buffer lent,
// closing restores the old planes; with the switch off it paints the desktop. The tests choose
// white, black, noise or marked cells as the background, depending on whether they look for
// clearing, restoring or untouched areas. Expected holds one entry of such a glyph table: a cell
// position, then the font bank and code.
struct Expected {
    int row, column, bank, code;
};

// Starts every test on a white screen and adds marker cells, which show whether a call wrote to a
// place it should leave alone.
class WindowFramesTest : public WindowTest {
protected:
    void SetUp() override {
        OpenGraphicsScreen();
        WhiteScreen();
    }
    // A cell that no window of these tests draws into: it keeps its bytes.
    void Mark(int row, int column) {
        auto at = CellAddress(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
        // A cell is eight scan lines, 80 bytes apart. No byte of the marker is 00h or FFh, so both
        // clearing and whitening destroy it.
        for (int r = 0; r < 8; ++r)
            vga().SetPlaneWord(static_cast<std::uint16_t>(at + r * 80), 0x0F1E2D3Cu);
    }
    bool Marked(int row, int column) const {
        auto at = CellAddress(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
        // One changed scan line is enough to fail, so even a partly overwritten cell counts as
        // touched.
        for (int r = 0; r < 8; ++r)
            if (machine->vga().PlaneWord(static_cast<std::uint16_t>(at + r * 80)) != 0x0F1E2D3Cu)
                return false;
        return true;
    }
};

TEST_F(WindowFramesTest, FrameIsDrawnFromTheSystemFontInTheFrameColour) {
    SetElementColour(3, 1);     // frameColour: blue
    UseFont(0, PutCellFont());  // the frame does not read the font slots
    Mark(10, 30);
    Call(Function::DrawWindowFrame, Corners(5, 10, 15, 50));
    // Rows 5 and 6 form the title bar, rows 7 to 14 have sides from bank 1, and row 15 is the
    // bottom. The table takes both ends of each run, so a side that stops a row early is noticed.
    const Expected cells[] = {
        {5, 10, 0, 0xB0},  {5, 11, 0, 0xB1},  {5, 49, 0, 0xB1},  {5, 50, 0, 0xB2},
        {6, 10, 0, 0xB3},  {6, 30, 0, 0xB4},  {6, 50, 0, 0xB5},  {7, 10, 1, 0x54},
        {14, 10, 1, 0x54}, {7, 50, 1, 0x55},  {14, 50, 1, 0x55}, {15, 10, 0, 0xBC},
        {15, 11, 0, 0x5F}, {15, 49, 0, 0x5F}, {15, 50, 0, 0xBD},
    };
    for (const Expected& e : cells)
        EXPECT_TRUE(ShowsSystemGlyph(e.row, e.column, e.bank, e.code, 1));
    EXPECT_TRUE(Marked(10, 30)) << "the inside is not touched";
    EXPECT_EQ(MapMaskAtRest(), State().contextBlock.run.drawColour);
}

TEST_F(WindowFramesTest, TitleBarStylesDifferOnlyInTheirGlyphs) {
    struct Case {
        std::uint8_t selector;
        std::uint8_t firstCode;  // upper left; the others follow it
        bool fullFrame;
    };
    // FEh draws the same glyphs as 01h, while FFh returns to the first style and adds the sides
    // and the bottom.
    const Case cases[] = {
        {0x00, 0xB0, false}, {0x01, 0xB6, false}, {0xFE, 0xB6, false}, {0xFF, 0xB0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "AL = " << int{c.selector});
        WhiteScreen();
        // The marks lie where a full frame would put its left side and its lower right corner;
        // with FFh those glyphs replace them.
        Mark(7, 10);
        Mark(12, 20);
        Registers r = Corners(5, 10, 12, 20);
        r.SetAL(c.selector);
        Registers out = Call(Function::DrawTitleBar, r);
        // The increment covers the whole of AX, not AL alone: selector 00h gives 4F01h, and FFh
        // carries into AH and gives 5000h.
        EXPECT_EQ(out.ax, (0x4F << 8 | c.selector) + 1);
        EXPECT_TRUE(ShowsSystemGlyph(5, 10, 0, c.firstCode, 0));
        EXPECT_TRUE(ShowsSystemGlyph(5, 15, 0, c.firstCode + 1, 0));
        EXPECT_TRUE(ShowsSystemGlyph(5, 20, 0, c.firstCode + 2, 0));
        EXPECT_TRUE(ShowsSystemGlyph(6, 10, 0, c.firstCode + 3, 0));
        EXPECT_TRUE(ShowsSystemGlyph(6, 15, 0, c.firstCode + 4, 0));
        EXPECT_TRUE(ShowsSystemGlyph(6, 20, 0, c.firstCode + 5, 0));
        if (c.fullFrame) {
            EXPECT_TRUE(ShowsSystemGlyph(7, 10, 1, 0x54, 0));
            EXPECT_TRUE(ShowsSystemGlyph(12, 20, 0, 0xBD, 0));
        } else {
            EXPECT_TRUE(Marked(7, 10)) << "no sides";
            EXPECT_TRUE(Marked(12, 20)) << "no bottom";
        }
    }
}

TEST_F(WindowFramesTest, TitleBarRowsAreClearedFirst) {
    FillPlanes(0);
    Call(Function::DrawWindowFrame, Corners(5, 10, 15, 50));
    // Black before: the frame's own background bits show the rows were cleared.
    EXPECT_TRUE(ShowsSystemGlyph(5, 30, 0, 0xB1, 0));
    EXPECT_TRUE(ShowsSystemGlyph(6, 30, 0, 0xB4, 0));
}

// The black background separates the cleared band from its surroundings: untouched bytes stay 0,
// whereas cleared ones turn white apart from the ink. Colour 4 is expected without being set, so
// it is the title colour in force at the start.
TEST_F(WindowFramesTest, TitleIsCentredAcrossTheTitleBarInTheTitleColour) {
    FarPtr font = PutCellFont();
    UseFont(1, font);
    FarPtr title = arena->PutString("Hello");
    FillPlanes(0);
    Registers r = Corners(5, 10, 15, 50);
    // Slot 1 is 1 * 20h, and the low bit picks the bank.
    r.SetAL(0x20 | 0x01);  // slot 1, bank 1
    r.es = title.segment;
    r.si = title.offset;
    Call(Function::DrawWindowTitle, r);
    // (50 - 10) / 2 - (5 - 1) / 2 = 18: the title starts at column 28, its
    // glyphs 4 scan lines above row 6.
    const char* text = "Hello";
    for (int i = 0; i < 5; ++i) {
        auto cell =
            static_cast<std::uint16_t>(CellAddress(6, static_cast<std::uint8_t>(28 + i)) - 4 * 80);
        EXPECT_TRUE(CellShows(cell, Rows(1, text[i]), 4)) << "character " << i;
    }
    // The band was cleared: its plane bytes are white where no ink is.
    auto left = static_cast<std::uint16_t>(CellAddress(6, 27) - 4 * 80);
    auto right = static_cast<std::uint16_t>(CellAddress(6, 33) - 4 * 80);
    EXPECT_EQ(CellBytes(0, left), 0u) << "column 27 lies outside the band";
    EXPECT_EQ(CellBytes(0, right), 0u) << "column 33 lies outside the band";
    // One scan line up and one byte right of column 27 is column 28, directly above the first
    // letter.
    EXPECT_EQ(Plane(0, static_cast<std::uint16_t>(left - 80 + 1)), 0) << "the line above the band";
    EXPECT_EQ(State().textRow, 6);
    // The text position ends up behind the last letter, 28 + 5 = 33, and stringEnd likewise points
    // 5 bytes past the start of the string.
    EXPECT_EQ(State().textColumn, 33);
    EXPECT_EQ(State().stringEnd, title.offset + 5);
    EXPECT_EQ(MapMaskAtRest(), State().contextBlock.run.drawColour);
}

TEST_F(WindowFramesTest, OpenAndCloseWithSaveUnderLeaveTheScreenAsItWas) {
    // The window covers 41 by 11 cells. Its four planes come to 41 * 88 * 4 = 14432 bytes, which
    // fit into the default 8000h bytes.
    LendSaveBuffer();
    CallAL(Function::SetSaveUnder, 1);
    // The noise has to be in place before the snapshot, and the snapshot before opening, since the
    // final comparison covers every plane word.
    NoisyScreen();
    const auto before = Planes();
    Call(Function::OpenWindow, Corners(5, 10, 15, 50));
    EXPECT_TRUE(ShowsSystemGlyph(5, 10, 0, 0xB0, 0));
    EXPECT_TRUE(CellShows(CellAddress(10, 30), 0, 0)) << "the inside is cleared";
    EXPECT_NE(Planes(), before);
    Call(Function::CloseWindow, Corners(5, 10, 15, 50));
    EXPECT_EQ(Planes(), before);
    EXPECT_EQ(Status(), 0);
}

TEST_F(WindowFramesTest, CloseWithoutSaveUnderPaintsTheDesktop) {
    SetElementColour(1, 2);  // desktopColour: green
    Call(Function::OpenWindow, Corners(5, 10, 15, 50));
    Call(Function::CloseWindow, Corners(5, 10, 15, 50));
    // The default desktop: the client pattern AAh, 55h in green on white.
    // Green (2) has a 0 bit in planes 0, 2 and 3.
    for (int line = 0; line < 2; ++line) {
        // The corner cell (15, 50) belongs to the window, so it must be painted. Its first scan
        // line is 15 * 8 = 120, an even line, and therefore starts with AAh.
        auto at = static_cast<std::uint16_t>(CellAddress(15, 50) + line * 80);
        std::uint8_t pattern = line == 0 ? 0xAA : 0x55;
        EXPECT_EQ(Plane(0, at), pattern);
        EXPECT_EQ(Plane(1, at), 0xFF);
        EXPECT_EQ(Plane(2, at), pattern);
        EXPECT_EQ(Plane(3, at), pattern);
    }
    EXPECT_EQ(Plane(0, CellAddress(15, 51)), 0xFF) << "the desktop stops at the corner";
    EXPECT_EQ(MapMaskAtRest(), State().contextBlock.run.drawColour);
}

TEST_F(WindowFramesTest, SaveUnderWithoutABufferReportsAndStillDraws) {
    CallAL(Function::SetSaveUnder, 1);
    Call(Function::OpenWindow, Corners(5, 10, 15, 50));
    EXPECT_EQ(Status(), 0x03);
    EXPECT_TRUE(ShowsSystemGlyph(15, 50, 0, 0xBD, 0));
    // With the switch on, closing does not fall back to the desktop when there is no buffer: it
    // reports 03h and the frame stays visible.
    Call(Function::CloseWindow, Corners(5, 10, 15, 50));
    EXPECT_EQ(Status(), 0x03);
    EXPECT_TRUE(ShowsSystemGlyph(15, 50, 0, 0xBD, 0)) << "nothing to restore from";
}

// The glyph size set for text must not enlarge the frame, but the first glyph code still counts:
// B0h is looked up as B0h - 10h = A0h, and the right side 55h as 45h, even though both come from
// the SystemFont.
TEST_F(WindowFramesTest, FrameIgnoresTheBlitterChoiceAndTheFirstGlyphCodeIsTakenOff) {
    Registers size;
    size.bx = 0x0202;
    Call(Function::SetGlyphSize, size);         // scaled glyphs for text
    CallAL(Function::SetFirstGlyphCode, 0x10);  // every CellFont starts at code 10h
    Call(Function::DrawWindowFrame, Corners(5, 10, 15, 50));
    EXPECT_TRUE(ShowsSystemGlyph(5, 10, 0, 0xB0 - 0x10, 0));
    EXPECT_TRUE(ShowsSystemGlyph(7, 50, 1, 0x55 - 0x10, 0));
}

TEST_F(WindowFramesTest, InversePolarityDrawsTheFrameAsStored) {
    Call(Function::SetInversePolarity);
    FillPlanes(0);
    Call(Function::DrawWindowFrame, Corners(5, 10, 15, 50));
    // CellShows expects complemented rows, so it cannot serve here; the plane bytes are compared
    // directly with the stored glyph.
    EXPECT_EQ(CellBytes(0, CellAddress(7, 10)), SystemRows(1, 0x54));
}

// The counter is read before the first call and after the last, so whatever the five functions do
// to it in between must balance out by the end.
TEST_F(WindowFramesTest, TheFunctionsKeepThePointerCount) {
    LendSaveBuffer();
    CallAL(Function::SetSaveUnder, 1);
    FarPtr title = arena->PutString("T");
    const std::uint8_t before = State().contextBlock.input.pointerCounter;
    Call(Function::OpenWindow, Corners(5, 10, 15, 50));
    Call(Function::DrawWindowFrame, Corners(5, 10, 15, 50));
    Registers t = Corners(5, 10, 15, 50);
    t.es = title.segment;
    t.si = title.offset;
    Call(Function::DrawWindowTitle, t);
    CallAL(Function::DrawTitleBar, 1, Corners(5, 10, 15, 50));
    Call(Function::CloseWindow, Corners(5, 10, 15, 50));
    EXPECT_EQ(State().contextBlock.input.pointerCounter, before);
}

}  // namespace
}  // namespace velmor::test
