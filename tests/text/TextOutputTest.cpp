/*
 * Exercises the calls that draw characters, strings, numbers and glyph blocks, first on a graphics
 * screen and then on a text screen. A test places its text in client memory, passes position,
 * attribute and text address in registers, then inspects the planes or text cells together with
 * the cursor, string end and colour masks kept in the service state. Graphics tests depend on a
 * test font in slot 0 whose glyphs can be told apart, while text screen tests compare character
 * and attribute pairs. Settings such as tab mode or glyph size must be made before the call that
 * uses them.
 */
#include "TextFixture.h"
#include "text/TextOutput.h"

namespace velmor::test {
namespace {

using namespace std::string_view_literals;

class TextOutputTest : public TextTest {
protected:
    void SetUp() override {
        OpenGraphicsScreen();
        UseFont(0, PutCellFont());
    }
    // Records where the text was placed, because tests compare the reported string end with
    // last.offset plus the bytes consumed. The next call overwrites last, so such checks must come
    // before it.
    Registers String(Function function, int row, int column, std::string_view text,
                     std::uint8_t attribute = 0) {
        FarPtr at = arena->PutString(text);
        last = at;
        return Call(function, StringRegs(row, column, attribute, at));
    }
    // The high byte is the height and the low byte the width, in cells: 0102h is one high and two
    // wide, 0201h two high and one wide.
    void GlyphSize(std::uint16_t bx) {
        Registers r;
        r.bx = bx;
        Call(Function::SetGlyphSize, r);
    }
    FarPtr last;
};

TEST_F(TextOutputTest, DrawStringAdvancesByTheGlyphWidthAndCountsBytes) {
    GlyphSize(0x0102);
    String(Function::DrawString, 3, 10, "ABCDEFGHIJKL");
    for (int i = 0; i < 12; ++i) {
        // A glyph two tiles wide takes two consecutive font entries, so 'A' (65) uses entries 130
        // and 131, and the next character starts two cells further on.
        EXPECT_TRUE(ShowsGlyph(3, 10 + 2 * i, 0, 2 * ('A' + i))) << i;
        EXPECT_TRUE(ShowsGlyph(3, 11 + 2 * i, 0, 2 * ('A' + i) + 1)) << i;
    }
    EXPECT_TRUE(Blank(3, 34));
    // The cursor counts characters, not cells: 10 + 12 = 22, although the drawing reaches column
    // 33.
    EXPECT_EQ(State().textColumn, 22);
    EXPECT_EQ(State().textRow, 3);
    EXPECT_EQ(State().stringEnd, last.offset + 12);
    Registers cursor = Call(Function::GetTextCursor);
    EXPECT_EQ(cursor.bx, last.offset + 12);
    EXPECT_EQ(cursor.AH(), 3);
    EXPECT_EQ(cursor.AL(), 22);
}

TEST_F(TextOutputTest, LongStringsAreDrawnWhole) {
    std::string text;
    // The codes run from 20h to 79h, so no zero byte ends the string early.
    for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>(0x20 + i % 90));
    String(Function::DrawString, 0, 0, text);
    // Cells from 220 on are not overdrawn by a later cell 80 bytes on.
    for (int cell : {220, 255, 256, 299})
        EXPECT_TRUE(ShowsGlyphAt(static_cast<std::uint16_t>(cell), 0, 0x20 + cell % 90));
    // The column is kept in one byte, so 300 comes out as 44, while the string end below counts
    // all 300 bytes.
    EXPECT_EQ(State().textColumn, 300 % 256);
    EXPECT_EQ(State().stringEnd, last.offset + 300);
}

TEST_F(TextOutputTest, DrawStringIsNotClippedAtTheRightEdge) {
    String(Function::DrawString, 0, 79, "AB");
    EXPECT_TRUE(ShowsGlyph(0, 79, 0, 'A'));
    EXPECT_TRUE(ShowsGlyphAt(80, 0, 'B'));  // the same cell row, one scan line lower
    EXPECT_EQ(State().textColumn, 81);
}

TEST_F(TextOutputTest, DrawStringInTheTextColourThenBackToTheDrawingColour) {
    // The scheme holds the planes to write, the complement of the colour: 4 gives 0Bh, planes 0, 1
    // and 3.
    State().colourScheme[2] = 0x04 ^ 0x0F;
    String(Function::DrawString, 0, 0, "A");
    EXPECT_EQ(Plane(2, 0), 0);  // colour 4 on black: plane 2 keeps its 0 where the ink is
    EXPECT_EQ(Plane(0, 0), static_cast<std::uint8_t>(~Row(0, 'A', 0)));
    // Both the map mask register and its shadow must be back at all four planes, or later drawing
    // would leave some out.
    EXPECT_EQ(vga().MapMask(), 0x0F);
    EXPECT_EQ(State().mapMaskShadow, 0x0F);
}

TEST_F(TextOutputTest, FontSelectorPicksSlotAndBankAndIgnoresBitSeven) {
    // Selector E5h asks for bank 5, so the font needs six banks, 0 to 5.
    UseFont(3, PutCellFont(6));
    String(Function::DrawString, 2, 0, "AB", 0xE5);
    EXPECT_TRUE(ShowsGlyph(2, 0, 5, 'A'));
    EXPECT_TRUE(ShowsGlyph(2, 1, 5, 'B'));
    EXPECT_EQ(State().textAttribute, 0xE5);
    EXPECT_EQ(State().glyphSegment, State().contextBlock.run.fontSlots[3].segment);
}

TEST_F(TextOutputTest, PlainStringsTakeTheFontSegmentEvenWhenNothingIsDrawn) {
    UseFont(3, PutCellFont(1));
    const struct {
        Function function;
        std::string_view text;
    } cases[] = {{Function::DrawString, ""sv},
                 {Function::DrawStringToControl, ""sv},
                 {Function::DrawStringToControl, "\rA"sv}};
    for (const auto& c : cases) {
        // A marker value set before each call shows that the call itself stored the segment, not
        // an earlier one. Selector 60h means slot 3, bank 0.
        State().glyphSegment = 0x1234;
        String(c.function, 0, 0, c.text, 0x60);
        EXPECT_EQ(State().glyphSegment, State().contextBlock.run.fontSlots[3].segment)
            << "function " << int{Number(c.function)} << " on " << c.text.size() << " bytes";
        EXPECT_EQ(State().stringEnd, last.offset);
    }
}

TEST_F(TextOutputTest, FirstGlyphCodeWrapsBelowIt) {
    CallAL(Function::SetFirstGlyphCode, 0x20);
    Registers r;
    r.SetBH(1);
    r.SetBL(1);
    r.SetCL(0x1F);
    Call(Function::DrawCharacter, r);
    // 1Fh - 20h is -1, which wraps to glyph 255 in a byte.
    EXPECT_TRUE(ShowsGlyph(1, 1, 0, 255));
    r.SetCL(0x21);
    Call(Function::DrawCharacter, r);
    EXPECT_TRUE(ShowsGlyph(1, 1, 0, 1));
    EXPECT_EQ(State().textColumn, 1);  // a character does not move the cursor
    // The state keeps the code as the caller passed it, not the glyph number 1 derived from it.
    EXPECT_EQ(State().glyphCode, 0x21);
}

TEST_F(TextOutputTest, DrawStringToControlStopsAtControlsAndFF) {
    Registers out = String(Function::DrawStringToControl, 0, 10, "AB\rC");
    // BX points at the byte that stopped the drawing, not past it, and AL is the column after the
    // last glyph drawn.
    EXPECT_EQ(out.bx, last.offset + 2);
    EXPECT_EQ(out.AL(), 12);
    EXPECT_TRUE(Blank(0, 12));
    // The flag must be clear again after the call, or the plain string drawn further down would
    // stop at its carriage return.
    EXPECT_EQ(State().text.stopAtControls, 0);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // escape.
    out = String(Function::DrawStringToControl, 1, 0,
                 "A\xFF"
                 "B");
    EXPECT_EQ(out.bx, last.offset + 1);
    EXPECT_EQ(out.AL(), 1);
    String(Function::DrawString, 2, 0, "A\rB");  // the plain string draws controls as glyphs
    EXPECT_TRUE(ShowsGlyph(2, 1, 0, '\r'));
}

TEST_F(TextOutputTest, FormattedStringTabsAndCarriageReturns) {
    struct Case {
        const char* name;
        std::uint8_t tabMode;
        std::string_view text;
        int row, column;  // where the last character lands
        int glyph;
    };
    // Text starts at column 10. In mode 2 tab stops are five columns apart, and a tab met on a
    // stop moves to the next: ABCDE ends at column 15, so F lands at 20. In mode 1 the byte after
    // the tab is a count: 11 + 3 = 14. Mode 0 draws the tab as a glyph. A carriage return goes
    // down one glyph height and back to the starting column.
    const Case cases[] = {
        {"stop after one character", 2, "A\tB"sv, 0, 15, 'B'},
        {"stop from a stop", 2, "ABCDE\tF"sv, 0, 20, 'F'},
        {"two stops", 2, "A\t\tB"sv, 0, 20, 'B'},
        {"counted tab", 1,
         "A\t\x03"
         "B"sv,
         0, 14, 'B'},
        {"tab as a glyph", 0, "A\tB"sv, 0, 12, 'B'},
        {"line feed and 0Bh 0Ch skipped", 0,
         "A\n\x0B\x0C"
         "B"sv,
         0, 11, 'B'},
        {"carriage return", 0, "AB\rC"sv, 1, 10, 'C'},
        {"01h drawn", 0, "A\x01"sv, 0, 11, 1},
    };
    for (const Case& c : cases) {
        // The cases share the same cells, so a glyph left by an earlier one could satisfy a later
        // check.
        ClearPlanes();
        CallAL(Function::SetTabMode, c.tabMode);
        String(Function::DrawFormattedString, 0, 10, c.text);
        EXPECT_TRUE(ShowsGlyph(c.row, c.column, 0, c.glyph)) << c.name;
        EXPECT_EQ(State().textRow, c.row) << c.name;
        EXPECT_EQ(State().textColumn, static_cast<std::uint8_t>(c.column + 1)) << c.name;
        EXPECT_EQ(State().stringEnd, last.offset + c.text.size()) << c.name;
    }
}

TEST_F(TextOutputTest, FormattedCarriageReturnStepsByTheGlyphHeight) {
    GlyphSize(0x0201);
    String(Function::DrawFormattedString, 5, 10, "A\rB");
    // With glyphs two cells high the return moves from row 5 to row 7, and 'B' (66) uses entries
    // 132 and 133, one above the other.
    EXPECT_TRUE(ShowsGlyph(7, 10, 0, 2 * 'B'));
    EXPECT_TRUE(ShowsGlyph(8, 10, 0, 2 * 'B' + 1));
    EXPECT_EQ(State().textRow, 7);
    EXPECT_EQ(State().textColumn, 11);
}

TEST_F(TextOutputTest, TabCountOfZeroEndsTheString) {
    CallAL(Function::SetTabMode, 1);
    // The sv suffix keeps the bytes after the embedded zero, which a plain C string would lose.
    // The zero is taken as the end of the string rather than as a count, so the string end points
    // at it and B is not drawn.
    String(Function::DrawFormattedString, 0, 0, "A\t\0B"sv);
    EXPECT_TRUE(ShowsGlyph(0, 0, 0, 'A'));
    EXPECT_EQ(State().stringEnd, last.offset + 2);
    EXPECT_EQ(GlyphIn(0, 1), -1);
}

TEST_F(TextOutputTest, ColouredStringTakesAColourPerCharacter) {
    CallAL(Function::SetTabMode, 1);
    // A character is followed by its colour, but a tab by its count and a carriage return by
    // nothing. A stands at column 0, the tab moves from 1 to 3, B is drawn there, and C opens row
    // 1.
    FarPtr text = arena->PutString(
        "A\x04\t\x02"
        "B\x02\rC\x0F"sv);
    Registers r = StringRegs(0, 0, 0, text);
    CallAL(Function::DrawColouredString, 1, r);  // AL not 0: nothing
    EXPECT_TRUE(Blank(0, 0));
    Call(Function::ElementColoursOff);  // the colours apply with element colours off too
    CallAL(Function::DrawColouredString, 0, r);
    std::uint8_t a = static_cast<std::uint8_t>(~Row(0, 'A', 0));
    EXPECT_EQ(Plane(0, 0), a);  // colour 4: planes 0, 1, 3 written
    EXPECT_EQ(Plane(2, 0), 0);
    EXPECT_EQ(Plane(0, 3), static_cast<std::uint8_t>(~Row(0, 'B', 0)));  // colour 2 at column 3
    EXPECT_EQ(Plane(1, 3), 0);
    EXPECT_EQ(Plane(0, 640), 0);  // colour 15 writes no plane
    EXPECT_EQ(State().textRow, 1);
    EXPECT_EQ(State().textColumn, 1);
    EXPECT_EQ(State().mapMaskShadow, 0x0F);
}

TEST_F(TextOutputTest, TransparentColouredStringInkTakesEachCharactersOwnColour) {
    // Transparent text leaves the background alone, so the planes must be zero for the exact
    // comparison below.
    ClearPlanes();
    CallAL(Function::SetTransparentText, 1);
    FarPtr text = arena->PutString(
        "A\x04"
        "B\x02"
        "C\x09"sv);
    CallAL(Function::DrawColouredString, 0, StringRegs(0, 0, 0, text));
    const struct {
        int column, glyph;
        std::uint8_t colour;
    } cells[] = {{0, 'A', 4}, {1, 'B', 2}, {2, 'C', 9}};
    for (const auto& c : cells) {
        for (int p = 0; p < 4; ++p) {
            // Ink appears uncomplemented, and only in planes whose bit is set in the colour: 9
            // fills planes 0 and 3 and leaves 1 and 2 empty.
            const std::uint64_t ink = (c.colour >> p) & 1 ? Rows(0, c.glyph) : 0;
            EXPECT_EQ(CellBytes(p, static_cast<std::uint16_t>(c.column)), ink)
                << "column " << c.column << " plane " << p;
        }
    }
    EXPECT_EQ(State().mapMaskShadow, 0x0F);
    EXPECT_EQ(vga().MapMask(), 0x0F);
}

TEST_F(TextOutputTest, NumberFormats) {
    struct Case {
        std::uint32_t value;
        std::uint8_t format;
        std::string_view shown;
        int start;
    };
    // Formats 0 and 2 start at column 20, formats 1 and 3 end there; 2, 3 and 4 add commas. With
    // format 3, 123,456 has seven characters and starts at 20 - 7 + 1 = 14. Format 4 starts at 15,
    // where the six digits alone would, and so ends at 21.
    const Case cases[] = {
        {123456, 3, "123,456", 14},
        {123456, 1, "123456", 15},
        {0, 3, "0", 20},
        {123456, 0, "123456", 20},
        {123456, 2, "123,456", 20},
        {123456, 4, "123,456", 15},
        {1234567, 3, "1,234,567", 12},
        {999, 3, "999", 18},
        {4294967295u, 1, "4294967295", 11},
        {1000, 2, "1,000", 20},
    };
    int row = 0;
    for (const Case& c : cases) {
        Registers r;
        // DI holds the high word and SI the low one: 123456 is 1E240h, so DI = 1 and SI = E240h.
        r.di = static_cast<std::uint16_t>(c.value >> 16);
        r.si = static_cast<std::uint16_t>(c.value);
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(20);
        r.SetDL(c.format);
        Registers out = Call(Function::DrawNumber, r);
        EXPECT_EQ(out.ax, c.shown.size()) << c.value << " format " << int(c.format);
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(GlyphIn(row, c.start + static_cast<int>(i)), c.shown[i])
                << c.value << " format " << int(c.format) << " character " << i;
        EXPECT_TRUE(Blank(row, c.start - 1)) << c.value;
        EXPECT_TRUE(Blank(row, c.start + static_cast<int>(c.shown.size()))) << c.value;
        EXPECT_EQ(State().textColumn, static_cast<std::uint8_t>(c.start + c.shown.size()));
        // A row of its own for each case keeps the blank checks on either side free of earlier
        // output.
        ++row;
    }
}

TEST_F(TextOutputTest, GlyphBlockAdvancesToTheNextBankAfterFF) {
    Registers r;
    // Codes run on from row to row: FEh, FFh and then 00h of bank 1 fill row 4, and 01h to 03h of
    // bank 1 fill row 5.
    r.SetAL(0xFE);
    r.SetBH(4);
    r.SetBL(6);
    r.SetCH(3);
    r.SetCL(2);
    r.SetDH(0);
    // A value unlike the block's row 4 shows whether the call touches the cursor.
    State().textRow = 9;
    Call(Function::DrawGlyphBlock, r);
    EXPECT_TRUE(ShowsGlyph(4, 6, 0, 0xFE));
    EXPECT_TRUE(ShowsGlyph(4, 7, 0, 0xFF));
    EXPECT_TRUE(ShowsGlyph(4, 8, 1, 0x00));
    EXPECT_TRUE(ShowsGlyph(5, 6, 1, 0x01));
    EXPECT_TRUE(ShowsGlyph(5, 8, 1, 0x03));
    EXPECT_TRUE(Blank(4, 9));
    EXPECT_TRUE(Blank(6, 6));
    EXPECT_EQ(State().textRow, 9);  // blocks leave the cursor alone
    EXPECT_EQ(State().text.blockWidth, 3);
    EXPECT_EQ(State().text.blockFirstCode, 0xFE);
}

TEST_F(TextOutputTest, GlyphBlockBankWrapsInsideTheSegment) {
    // Slot offset 800h: bank 31 lies at offset 0 of the segment, and the
    // bank after it is bank 0 again.
    std::vector<std::uint8_t> banks = CellFontBytes(2);
    // The banks are written straight to linear 60000h, which is segment 6000h, offset 0, because
    // the wrap needs them at exact offsets: 800h + 31 x 800h = 10000h, which becomes 0.
    for (std::size_t i = 0; i < banks.size(); ++i)
        memory().Write8(0x60000 + static_cast<std::uint32_t>(i), banks[i]);
    UseFont(1, FarPtr{0x0800, 0x6000});
    Registers r;
    r.SetAL(0xFF);
    r.SetCH(2);
    r.SetCL(1);
    r.SetDH(0x3F);  // slot 1, bank 31
    Call(Function::DrawGlyphBlock, r);
    EXPECT_TRUE(ShowsGlyph(0, 0, 0, 0xFF));
    EXPECT_TRUE(ShowsGlyph(0, 1, 1, 0x00));
}

TEST_F(TextOutputTest, GlyphBlockOfWidthZeroIsTwoHundredFiftySixWide) {
    Registers r;
    r.SetAL(0x00);
    r.SetCH(0);
    r.SetCL(1);
    Call(Function::DrawGlyphBlock, r);
    // Cell 255 is the last one drawn, so nothing 80 bytes further on has overwritten its lower
    // lines.
    EXPECT_TRUE(ShowsGlyphAt(255, 0, 0xFF));
    EXPECT_EQ(State().glyphCode, 0x00);  // 256 codes later
}

TEST_F(TextOutputTest, GlyphBlockUsesTheIconColourAndXorBlockThePlaneMaskInForce) {
    State().colourScheme[0] = 0x0E;  // client colour 1: planes 1, 2, 3
    Registers r;
    r.SetAL('A');
    r.SetCH(1);
    r.SetCL(1);
    Call(Function::DrawGlyphBlock, r);
    EXPECT_EQ(Plane(0, 0), 0);
    EXPECT_EQ(Plane(1, 0), static_cast<std::uint8_t>(~Row(0, 'A', 0)));

    // The XOR block toggles the ink bits themselves, so on blank cells the planes hold
    // uncomplemented rows, and a second call at the same place erases them.
    r.SetBL(5);
    Call(Function::XorGlyphBlock, r);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(CellBytes(p, 5), Rows(0, 'A')) << p;
    Call(Function::XorGlyphBlock, r);
    EXPECT_TRUE(Blank(0, 5));
}

TEST_F(TextOutputTest, RaisedOutputsLiftTheGlyph) {
    Registers r = StringRegs(10, 4, 0, arena->PutString("AB"));
    // DI is divided by 80: the quotient 4 is the raise in scan lines, and the remainder 3 comes
    // back in AH without shifting the glyph. The output therefore lies 4 x 80 = 320 bytes above
    // the cell.
    r.di = 4 * 80 + 3;
    Registers out = Call(Function::DrawRaisedString, r);
    EXPECT_EQ(out.AL(), 4);
    EXPECT_EQ(out.AH(), 3);
    EXPECT_EQ(out.CL(), 0x50);
    std::uint16_t cell = CellAddress(10, 4);
    EXPECT_TRUE(ShowsGlyphAt(static_cast<std::uint16_t>(cell - 320), 0, 'A'));
    EXPECT_TRUE(ShowsGlyphAt(static_cast<std::uint16_t>(cell - 319), 0, 'B'));
    EXPECT_EQ(State().textColumn, 6);
    EXPECT_EQ(State().glyphRaise, 4);

    Registers c;
    c.SetBH(20);
    c.SetBL(1);
    c.SetCL('C');
    c.di = 2 * 80;
    Call(Function::DrawRaisedCharacter, c);
    EXPECT_TRUE(ShowsGlyphAt(static_cast<std::uint16_t>(CellAddress(20, 1) - 160), 0, 'C'));
}

class TextScreenOutputTest : public TextTest {
protected:
    // No font is loaded here, as the tests compare character codes and attributes rather than
    // glyph shapes.
    void SetUp() override { OpenTextScreen(); }
};

TEST_F(TextScreenOutputTest, StringsAndCharactersWriteCells) {
    FarPtr text = arena->PutString("Hi");
    Call(Function::DrawString, StringRegs(2, 78, 0x1E, text));  // the text variant of 0Ah
    EXPECT_EQ(TextCell(2, 78), (std::pair<char, std::uint8_t>{'H', 0x1E}));
    EXPECT_EQ(TextCell(2, 79), (std::pair<char, std::uint8_t>{'i', 0x1E}));
    // The column runs on to 80 instead of moving to the next row.
    EXPECT_EQ(State().textColumn, 80);
    EXPECT_EQ(State().stringEnd, text.offset + 2);

    Registers r;
    r.SetBH(24);
    r.SetBL(0);
    r.SetCL('Q');
    // On a text screen CH is the colour attribute, not a font selector.
    r.SetCH(0x4F);
    Call(Function::DrawCharacter, r);
    EXPECT_EQ(TextCell(24, 0), (std::pair<char, std::uint8_t>{'Q', 0x4F}));
}

TEST_F(TextScreenOutputTest, FormattedTextString) {
    CallAL(Function::SetTabMode, 2);
    // The tab takes C from column 7 to 10, and the return puts D at column 5 of row 4. The line
    // feed is skipped, but 0Bh is written as a character here, unlike on the graphics screen, so E
    // lands at column 7.
    FarPtr text = arena->PutString(
        "AB\tC\rD\n\x0B"
        "E"sv);
    Call(Function::DrawFormattedString, StringRegs(3, 5, 0x07, text));  // the text variant of 47h
    EXPECT_EQ(TextCell(3, 5).first, 'A');
    EXPECT_EQ(TextCell(3, 10).first, 'C');
    EXPECT_EQ(TextCell(4, 5).first, 'D');
    EXPECT_EQ(TextCell(4, 6).first, '\x0B');
    EXPECT_EQ(TextCell(4, 7).first, 'E');
    EXPECT_EQ(State().textRow, 4);
    EXPECT_EQ(State().textColumn, 8);

    CallAL(Function::SetTabMode, 1);
    text = arena->PutString(
        "A\t\x04"
        "B"sv);
    Call(Function::WriteFormattedTextString, StringRegs(6, 0, 0x07, text));
    // One column for A plus the count of 4 puts B at column 5. In mode 0 the same text writes the
    // tab as a character.
    EXPECT_EQ(TextCell(6, 5).first, 'B');
    CallAL(Function::SetTabMode, 0);
    Call(Function::WriteFormattedTextString, StringRegs(7, 0, 0x07, text));
    EXPECT_EQ(TextCell(7, 1).first, '\t');
}

TEST_F(TextScreenOutputTest, NumbersWriteCells) {
    Registers r;
    r.si = 5000;
    r.SetBH(1);
    r.SetBL(10);
    r.SetDL(3);
    r.SetDH(0x70);
    // 5,000 is five characters long, comma included, and ends at column 10, so it starts at column
    // 6.
    EXPECT_EQ(Call(Function::DrawNumber, r).ax, 5);
    EXPECT_EQ(TextCell(1, 6), (std::pair<char, std::uint8_t>{'5', 0x70}));
    EXPECT_EQ(TextCell(1, 7).first, ',');
    EXPECT_EQ(TextCell(1, 10).first, '0');
}

TEST_F(TextScreenOutputTest, AStringWithoutTerminatorEndsAfterOneSegment) {
    // With no zero byte anywhere in the segment, only a limit of 65536 bytes can stop the call.
    // The offset then wraps round to the start, which is why the string end equals 0010h.
    for (std::uint32_t i = 0; i < 0x10000; ++i) memory().Write8(0x60000 + i, 'x');
    Call(Function::WriteTextString, StringRegs(0, 0, 0x07, FarPtr{0x0010, 0x6000}));
    EXPECT_EQ(State().stringEnd, 0x0010);
    EXPECT_EQ(State().textColumn, 0);  // 65536 columns, modulo 256
}

}  // namespace
}  // namespace velmor::test
