// The picture in docs/glyphs.png: every glyph of both banks of the default
// system font, drawn through DrawCharacter in black on white at twice the
// size, each bank as a table of 16 x 16 codes with the high digit of the code
// down the left and the low digit across the top, one blank cell between
// neighbours. Glyphs 00h and 01h of bank 0 share their bytes with the font
// block's header and are left blank. The test draws it and compares it with
// the file exactly; with VELMOR_WRITE_DOCS=1 it writes the file anew.

#include <cstdlib>
#include <string>

#include "DefaultFont.h"
#include "TextFixture.h"
#include "platform/Png.h"
#include "support/DocPicture.h"

namespace velmor::test {
namespace {

constexpr int Codes = 16;                    // codes per line of a table
constexpr int TableColumns = 4 + 2 * Codes;  // the labels, then a glyph and a gap each
constexpr int BankGap = 4;
constexpr int FirstGlyphRow = 4;  // below the bank's name and the column labels
constexpr int SheetColumns = 2 * TableColumns + BankGap;
constexpr int SheetRows = FirstGlyphRow + 2 * Codes;
constexpr int Scale = 2;
constexpr int HeaderGlyphs = 2;  // bank 0's first glyphs hold the block header

class GlyphSheetTest : public TextTest {
protected:
    void Glyph(int row, int column, int code, int bank) {
        Registers r;
        r.SetBH(static_cast<std::uint8_t>(row));
        r.SetBL(static_cast<std::uint8_t>(column));
        r.SetCL(static_cast<std::uint8_t>(code));
        r.SetCH(static_cast<std::uint8_t>(bank));
        Call(Function::DrawCharacter, r);
    }
    void Label(int row, int column, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            Glyph(row, column + static_cast<int>(i), static_cast<unsigned char>(text[i]), 0);
    }

    Rgba DrawSheet() {
        OpenGraphicsScreen();
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            vga().SetPlaneWord(static_cast<std::uint16_t>(i), ~0u);
        static const char Hex[] = "0123456789ABCDEF";
        for (int bank = 0; bank < 2; ++bank) {
            const int left = bank * (TableColumns + BankGap);
            Label(0, left, "bank " + std::to_string(bank));
            for (int i = 0; i < Codes; ++i) {
                Label(2, left + 4 + 2 * i, std::string(1, Hex[i]));
                Label(FirstGlyphRow + 2 * i, left, std::string{Hex[i], '0'});
            }
            for (int code = bank == 0 ? HeaderGlyphs : 0; code < 256; ++code)
                Glyph(FirstGlyphRow + 2 * (code / Codes), left + 4 + 2 * (code % Codes), code,
                      bank);
        }
        Rgba screen;
        vga().Render(screen);
        Rgba sheet;
        sheet.width = SheetColumns * 8 * Scale;
        sheet.height = SheetRows * 8 * Scale;
        sheet.pixels.resize(static_cast<std::size_t>(sheet.width) * sheet.height);
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x)
                sheet.pixels[static_cast<std::size_t>(y) * sheet.width + x] =
                    screen.pixels[static_cast<std::size_t>(y / Scale) * screen.width + x / Scale];
        return sheet;
    }
};

TEST_F(GlyphSheetTest, BothBanksOfTheSystemFontAsInTheDocs) {
    ASSERT_GE(DefaultSystemFontData().size(), 4096u) << "no system font built";
    Rgba sheet = DrawSheet();
    EXPECT_TRUE(MatchesDocPicture(sheet, "glyphs.png", "test_text"));
}

}  // namespace
}  // namespace velmor::test
