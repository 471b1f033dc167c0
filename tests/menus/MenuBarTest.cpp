// The menu bar: the titles it records, its hit test, its picture on both
// screens, and the menu switches.

#include "MenuTest.h"
#include "menus/Menus.h"

namespace velmor::test {
namespace {

// Draws menu bars and checks what comes of them: the recorded title spans, the hit test that uses
// these spans, and the picture in graphics and in text mode. Spans are cell columns counted from
// 0, with end just past the last letter. HitTestMenuBar takes pixels and returns title numbers
// from 1, or 0 for no title. The last test needs no bar; it stores the menu switches and the
// memory settings, reads them back and checks what a service reset keeps.
class MenuBarTest : public MenuTest {};

TEST_F(MenuBarTest, TitlesAreRunsOfNonSpacesAndOwnTheSpaceAfterThem) {
    Open();
    const MenuTitleTable& t = State().contextBlock.run.menuTitles;
    ASSERT_EQ(t.menuTitleCount, 2);
    // File fills columns 0 to 3, so its end is 4, the space after it. The hit test counts that
    // column as well: x 32 / 8 = 4 is title 1, and x 40 / 8 = 5 is none.
    EXPECT_EQ(t.menuTitleSpans[0].first, 0);
    EXPECT_EQ(t.menuTitleSpans[0].end, 4);
    EXPECT_EQ(t.menuTitleSpans[1].first, 6);
    EXPECT_EQ(t.menuTitleSpans[1].end, 10);
    EXPECT_EQ(HitTestMenuBar(State(), 32, 0), 1) << "column 4, the space after File";
    EXPECT_EQ(HitTestMenuBar(State(), 40, 0), 0) << "column 5";
    // 80 / 8 = 10 is the end column of the second title, and y 7 is the last pixel line of row 0.
    EXPECT_EQ(HitTestMenuBar(State(), 80, 7), 2);
    EXPECT_EQ(HitTestMenuBar(State(), 8, 8), 0) << "row 1 is no title";
    EXPECT_EQ(Run().menuBarOffset, 0);
    EXPECT_NE(Run().menuBarSegment, 0);
}

TEST_F(MenuBarTest, LeadingSpacesAndATitleAtTheEnd) {
    // Leading spaces make no title, and one space is enough to separate two: A is column 2, BB
    // begins at 4.
    Open(false, "  A BB");
    const MenuTitleTable& t = State().contextBlock.run.menuTitles;
    ASSERT_EQ(t.menuTitleCount, 2);
    EXPECT_EQ(t.menuTitleSpans[0].first, 2);
    EXPECT_EQ(t.menuTitleSpans[0].end, 3);
    EXPECT_EQ(t.menuTitleSpans[1].first, 4);
    EXPECT_EQ(t.menuTitleSpans[1].end, 6) << "the 00h ends the last title";
}

TEST_F(MenuBarTest, OnlyFortyTitlesAreRecorded) {
    std::string bar;
    // Two columns for each title, so the fortieth, index 39, begins at 2 * 39 = 78 and ends at 79.
    // The last five of the 45 are dropped.
    for (int i = 0; i < 45; ++i) bar += "x ";
    Open(false, bar);
    const MenuTitleTable& t = State().contextBlock.run.menuTitles;
    EXPECT_EQ(t.menuTitleCount, MaxMenuTitles);
    EXPECT_EQ(t.menuTitleSpans[39].first, 78);
    EXPECT_EQ(t.menuTitleSpans[39].end, 79);
}

TEST_F(MenuBarTest, GraphicsBarIsSystemFontTextOverAnEdgeLine) {
    OpenGraphics();
    Call(Function::ClearScreen);
    // Something under the bar that the clear must take away.
    Registers r;
    r.bx = 0x0000;
    r.cx = 80;
    r.dx = 3;
    Call(Function::DarkenCells, r);
    // The bar clears and redraws rows 0 and 1. Row 2 keeps the black cells from DarkenCells, which
    // shows where the clear must stop.
    DrawBar("File  Edit");
    for (int line = 0; line < 8; ++line) {
        EXPECT_EQ(CellLine(0, 0, line), GlyphLine(0, 'F', line)) << line;
        EXPECT_EQ(CellLine(0, 6, line), GlyphLine(0, 'E', line)) << line;
        EXPECT_EQ(CellLine(0, 5, line), GlyphLine(0, ' ', line)) << line;
        EXPECT_EQ(CellLine(1, 0, line), GlyphLine(0, 0x5F, line)) << line;
        EXPECT_EQ(CellLine(1, 79, line), GlyphLine(0, 0x5F, line)) << line;
        EXPECT_EQ(CellLine(2, 0, line), "00000000") << "row 2 is left alone";
    }
    EXPECT_EQ(CellLine(0, 50, 3), "FFFFFFFF") << "cleared to white";
}

TEST_F(MenuBarTest, GraphicsBarDrawsInTheMenuColour) {
    OpenGraphics();
    Call(Function::ClearScreen);
    // The scheme entry holds the complement of the colour: 0Fh ^ 04h = 0Bh is stored, and the
    // letters are expected in colour 4.
    State().colourScheme[4] = 0x0F ^ 0x04;  // red
    DrawBar("F");
    std::string line = GlyphLine(0, 'F', 2);
    // Changes the black pixels of the glyph to 4 and keeps the white ground, since the colour
    // applies to the letters alone.
    for (char& c : line) c = c == '0' ? '4' : c;
    EXPECT_EQ(CellLine(0, 0, 2), line);
}

TEST_F(MenuBarTest, TextBarIsTheStringOverALineInTheBarAttribute) {
    OpenText();
    // Stored as 0Eh, the complement of 1. The bar then has attribute 71h: foreground 1 in the low
    // four bits, background 7 above them.
    State().colourScheme[4] = 0x0F ^ 0x01;
    DrawBar("File  Edit");
    EXPECT_EQ(TextCell(0, 0), std::make_pair('F', std::uint8_t{0x71}));
    EXPECT_EQ(TextCell(0, 4), std::make_pair(' ', std::uint8_t{0x71}));
    EXPECT_EQ(TextCell(0, 79), std::make_pair(' ', std::uint8_t{0x71}));
    // C4h is the horizontal line of the PC character set. Columns 0 and 79 are both checked
    // because the line runs across the whole row.
    EXPECT_EQ(TextCell(1, 0), std::make_pair('\xC4', std::uint8_t{0x71}));
    EXPECT_EQ(TextCell(1, 79), std::make_pair('\xC4', std::uint8_t{0x71}));

    Call(Function::ElementColoursOff);  // element colours off: the text attribute
    State().contextBlock.run.textModeAttribute = 0x1E;
    DrawBar("Go");
    EXPECT_EQ(TextCell(0, 1), std::make_pair('o', std::uint8_t{0x1E}));
    // Column 2 held the l of File. The shorter second bar must clear the rest of the row, and in
    // the new attribute.
    EXPECT_EQ(TextCell(0, 2), std::make_pair(' ', std::uint8_t{0x1E}));
    EXPECT_EQ(TextCell(1, 5), std::make_pair('\xC4', std::uint8_t{0x1E}));
}

TEST_F(MenuBarTest, SwitchesAndTheMenuMemoryPointerReadBack) {
    Call(Function::WrapMenuTitlesOn);
    Call(Function::WrapMenuItemsOn);
    EXPECT_EQ(Run().menuWrapTitles, 1);
    EXPECT_EQ(Run().menuWrapItems, 1);
    Call(Function::WrapMenuTitlesOff);
    Call(Function::WrapMenuItemsOff);
    EXPECT_EQ(Run().menuWrapTitles, 0);
    EXPECT_EQ(Run().menuWrapItems, 0);

    Call(Function::MenuMemoryOn);
    EXPECT_EQ(State().contextBlock.menus.menuMemoryOn, 1);
    Call(Function::MenuMemoryOff);
    EXPECT_EQ(State().contextBlock.menus.menuMemoryOn, 0);

    Registers r;
    // BX takes the segment and CX the offset of the menu records. The values are arbitrary, as
    // this test runs no menu that would use them.
    r.bx = 0x1234;
    r.cx = 0x5678;
    Call(Function::SetMenuMemory, r);
    Registers out = Call(Function::GetMenuMemory);
    EXPECT_EQ(out.bx, 0x1234);
    EXPECT_EQ(out.cx, 0x5678);
    r.bx = 7;
    Call(Function::SetMenuMemoryIndex, r);
    EXPECT_EQ(Call(Function::GetMenuMemoryIndex).bx, 7);
    CallAL(Function::SetMenuMemoryRestore, 0x42);
    EXPECT_EQ(Call(Function::GetMenuMemoryRestore).AL(), 0x42);

    // Turned on so that the reset has something to clear. The restore byte is still 42h and the
    // index 7 from the calls above.
    Call(Function::MenuMemoryOn);
    Call(Function::ResetService);
    EXPECT_EQ(State().contextBlock.menus.menuMemoryOn, 0) << "the reset clears both switches";
    EXPECT_EQ(State().contextBlock.menus.menuMemoryRestore, 0);
    EXPECT_EQ(State().contextBlock.menus.menuMemoryIndex, 7) << "but keeps the record";
}

}  // namespace
}  // namespace velmor::test
