/*
 * Draws text with a hand-built three-glyph font and checks the screen pixels and the registers
 * that come back. CountedFont encodes the glyph pictures, the fixture's constructor puts them in
 * font slot 0, and Text and Char fill the registers for the drawing calls. Transparent, opaque and
 * XOR text are covered, together with spacing, clipping and carriage returns. The expected
 * positions follow from the glyph widths, tops and line metrics, so changing a glyph moves the
 * numbers in the tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "PixelFixture.h"

namespace velmor::test {
namespace {

struct TestGlyph {
    int width, top;
    std::vector<std::string> rows;  // 'X' is ink
};

// A counted ProportionalFont of consecutive codes from `first`: line height 8,
// character spacing byte 1, line gap 2.
std::vector<std::uint8_t> CountedFont(std::uint8_t first, const std::vector<TestGlyph>& glyphs) {
    // The header stores the index of the last glyph, 2 for three glyphs, so the list must hold at
    // least one.
    const auto count = static_cast<std::uint8_t>(glyphs.size() - 1);
    std::vector<std::uint8_t> font(0x17 + 2 * count, 0);
    font[0x11] = 8;
    font[0x13] = 1;
    font[0x14] = 2;
    font[0x15] = count;
    font[0x16] = first;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0) {
            // The first glyph has no entry because its data starts at offset 0. The others store
            // their offset in the glyph data, low byte first: A takes 3 bytes of metrics and 3
            // rows of one byte, so B is at 6; B takes 3 and 2 rows of two bytes, so C is at 13.
            font[0x15 + 2 * i] = static_cast<std::uint8_t>(data.size());
            font[0x16 + 2 * i] = static_cast<std::uint8_t>(data.size() >> 8);
        }
        const TestGlyph& g = glyphs[i];
        data.push_back(static_cast<std::uint8_t>(g.width));
        data.push_back(static_cast<std::uint8_t>(g.rows.size()));
        data.push_back(static_cast<std::uint8_t>(g.top));
        int rowBytes = (g.width - 1) / 8 + 1;
        for (const std::string& row : g.rows)
            for (int k = 0; k < rowBytes; ++k) {
                // Ink is a cleared bit, so the unused bits at the right of a row stay blank. The
                // row X..X becomes 0x6F.
                std::uint8_t byte = 0xFF;
                for (int b = 0; b < 8; ++b) {
                    // This i is a pixel column and hides the glyph index of the outer loop.
                    std::size_t i = static_cast<std::size_t>(8 * k + b);
                    if (i < row.size() && row[i] == 'X')
                        byte = static_cast<std::uint8_t>(byte & ~(0x80 >> b));
                }
                data.push_back(byte);
            }
    }
    font.insert(font.end(), data.begin(), data.end());
    return font;
}

class ProportionalTextTest : public PixelTest {
protected:
    ProportionalTextTest() {
        std::vector<std::uint8_t> font =
            CountedFont('A', {
                                 {4, 2, {"X..X", ".XX.", "XXXX"}},       // A
                                 {10, 0, {"X........X", ".XXXXXXXX."}},  // B
                                 {3, 4, {}},                             // C: no rows
                             });
        State().contextBlock.run.fontSlots[0] = arena->Put(font);
        // The scheme holds a colour XORed with 0x0F, so colour 4 is stored as 11.
        State().colourScheme[2] = 4 ^ 0x0F;  // text in colour 4
    }
    Registers Text(const std::string& text, int x, int y) {
        Registers regs;
        FarPtr at = arena->PutString(text);
        regs.es = at.segment;
        regs.si = at.offset;
        regs.dx = static_cast<std::uint16_t>(x);
        regs.cx = static_cast<std::uint16_t>(y);
        return regs;
    }
    static Registers Char(char c, int x, int y) {
        Registers regs;
        regs.SetAL(static_cast<std::uint8_t>(c));
        regs.dx = static_cast<std::uint16_t>(x);
        regs.cx = static_cast<std::uint16_t>(y);
        return regs;
    }
    void Background(int colour) {
        Registers regs = Rect(0, 0, 640, 480);
        regs.SetAL(static_cast<std::uint8_t>(colour));
        Call(Function::FillPixels, regs);
    }
};

TEST_F(ProportionalTextTest, TransparentGlyphsChangeOnlyTheirInk) {
    Background(2);
    Registers out = Call(Function::DrawCharAt, Char('A', 13, 20));
    EXPECT_EQ(out.di, 13 + 4);  // the spacing is 0 until set
    EXPECT_EQ(out.cx, 20);
    EXPECT_EQ(PixelRow(12, 21, 6), "222222");
    EXPECT_EQ(PixelRow(12, 22, 6), "242242");
    EXPECT_EQ(PixelRow(12, 23, 6), "224422");
    EXPECT_EQ(PixelRow(12, 24, 6), "244442");
    EXPECT_EQ(PixelRow(12, 25, 6), "222222");
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
}

TEST_F(ProportionalTextTest, StringsSkipUnknownCharactersAndAddTheSpacing) {
    Registers out = Call(Function::DrawTextAt, Text("AZ\nB", 100, 50));  // Z is not in the font
    // Neither Z nor the line feed moves x, so B starts at 104 and the string ends at 114.
    EXPECT_EQ(out.di, 100 + 4 + 10);
    EXPECT_EQ(PixelRow(103, 50, 12), "F4FFFFFFFF4F");  // B right after A
    CallAL(Function::SetCharSpacing, 2);
    out = Call(Function::DrawTextAt, Text("AA", 100, 100));
    EXPECT_EQ(out.di, 100 + 2 * (4 + 2));
    EXPECT_EQ(PixelRow(100, 104, 12), "4444FF4444FF");
}

TEST_F(ProportionalTextTest, TheRightClipEdgeHidesTheRestOfTheLine) {
    State().contextBlock.run.clipRight = 100;
    Registers out = Call(Function::DrawTextAt, Text("AAA\rA", 90, 20));
    EXPECT_EQ(PixelRow(90, 24, 11), "44444444FFF");  // two drawn; the third would reach 102
    // The carriage return adds the line gap 2 and the line height 8 to y and goes back to x 90,
    // where one more A ends at 94.
    EXPECT_EQ(out.cx, 20 + 2 + 8);
    EXPECT_EQ(out.di, 94);
    EXPECT_EQ(PixelRow(90, 34, 5), "4444F");              // resumed at the start x
    out = Call(Function::DrawCharAt, Char('A', 97, 60));  // at clipRight - 3, 4 wide: not drawn
    // A character that is not drawn still advances x: 97 + 4 = 101.
    EXPECT_EQ(out.di, 101);
    EXPECT_EQ(PixelRow(96, 64, 5), "FFFFF");
}

TEST_F(ProportionalTextTest, ACarriageReturnBelowTheClipWindowEndsTheString) {
    State().contextBlock.run.clipBottom = 40;
    Registers out = Call(Function::DrawTextAt, Text("A\rA\rA", 10, 20));
    // The first return moves y from 20 to 30. The second would reach 40, the clip bottom, so y and
    // x stay as the second A left them.
    EXPECT_EQ(out.cx, 30);
    EXPECT_EQ(out.di, 14);
    EXPECT_EQ(PixelRow(10, 34, 4), "4444");
    EXPECT_EQ(PixelRow(10, 44, 4), "FFFF");
}

TEST_F(ProportionalTextTest, OpaqueCellsPaintTheirBackgroundWhite) {
    Background(2);
    CallAL(Function::SetCharSpacing, 1);
    Registers out = Call(Function::DrawOpaqueCharAt, Char('A', 13, 20));
    // The cell is the glyph width 4 plus the spacing 1 wide and 8 lines high, so it covers x 13 to
    // 17 and y 20 to 27.
    EXPECT_EQ(out.di, 13 + 4 + 1);
    EXPECT_EQ(PixelRow(12, 19, 7), "2222222");
    EXPECT_EQ(PixelRow(12, 20, 7), "2FFFFF2");
    EXPECT_EQ(PixelRow(12, 22, 7), "24FF4F2");
    EXPECT_EQ(PixelRow(12, 24, 7), "24444F2");
    EXPECT_EQ(PixelRow(12, 27, 7), "2FFFFF2");
    EXPECT_EQ(PixelRow(12, 28, 7), "2222222");
    // No rows: only the lines above are painted.
    Call(Function::DrawOpaqueCharAt, Char('C', 40, 20));
    EXPECT_EQ(PixelRow(39, 23, 6), "2FFFF2");
    EXPECT_EQ(PixelRow(39, 24, 6), "222222");
    EXPECT_TRUE(vga().AtRest());
    EXPECT_EQ(vga().Gc(GcRegister::EnableSetReset), 0);
}

TEST_F(ProportionalTextTest, OpaqueCellsAreCutAtTheRightEdgeOrSkipped) {
    Background(2);
    CallAL(Function::SetCharSpacing, 1);
    State().contextBlock.run.clipRight = 14;
    Registers out = Call(Function::DrawOpaqueTextAt, Text("AA", 10, 20));
    EXPECT_EQ(out.di, 14);  // the cell cut at the edge; the second A skipped there
    EXPECT_EQ(PixelRow(9, 20, 7), "2FFFF22");
    EXPECT_EQ(PixelRow(9, 22, 7), "24FF422");
}

TEST_F(ProportionalTextTest, XorTextTwiceRestoresAndShowsTheTextColourOnWhite) {
    Call(Function::XorTextAt, Text("AB", 200, 40));
    // The stored 11 is XORed into the screen, so white gives 15 ^ 11 = 4, the text colour.
    EXPECT_EQ(PixelRow(200, 44, 4), "4444");
    FillRandom(9);
    auto before = Planes();
    Call(Function::XorTextAt, Text("ABA\rBA", 200, 40));
    EXPECT_NE(Planes(), before);
    Call(Function::XorTextAt, Text("ABA\rBA", 200, 40));
    EXPECT_EQ(Planes(), before);
    Call(Function::XorCharAt, Char('B', 3, 3));
    Call(Function::XorCharAt, Char('B', 3, 3));
    EXPECT_EQ(Planes(), before);
    EXPECT_EQ(State().colourScheme[2], 4 ^ 0x0F);
}

TEST_F(ProportionalTextTest, WithElementColoursOffTheInkIsTheMapMasksColour) {
    State().contextBlock.elementColoursOn = 0;
    UseColour(9);
    Call(Function::DrawCharAt, Char('A', 0, 0));
    // The scheme still asks for colour 4, so the nines show that the client colour was used
    // instead.
    EXPECT_EQ(PixelRow(0, 4, 4), "9999");
}

}  // namespace
}  // namespace velmor::test
