// The picture in docs/glyphs.png: every glyph of both banks of the default
// system font, drawn through DrawCharacter in black on white, one blank cell
// between neighbours, at twice the size. The test draws it and compares it
// with the file exactly; with VELMOR_WRITE_DOCS=1 it writes the file anew.

#include <cstdlib>
#include <string>

#include "DefaultFont.h"
#include "TextFixture.h"
#include "platform/Png.h"
#include "support/DocPicture.h"

namespace velmor::test {
namespace {

constexpr int GlyphsPerLine = 32;
constexpr int BankRows = 2 * 256 / GlyphsPerLine + 1;  // glyph lines, gaps and the gap below
constexpr int SheetColumns = 2 * GlyphsPerLine + 1;
constexpr int SheetRows = 2 * BankRows;
constexpr int Scale = 2;

class GlyphSheetTest : public TextTest {
protected:
    Rgba DrawSheet() {
        OpenGraphicsScreen();
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            vga().SetPlaneWord(static_cast<std::uint16_t>(i), ~0u);
        for (int bank = 0; bank < 2; ++bank) {
            for (int code = 0; code < 256; ++code) {
                Registers r;
                r.SetBH(
                    static_cast<std::uint8_t>(bank * BankRows + 1 + 2 * (code / GlyphsPerLine)));
                r.SetBL(static_cast<std::uint8_t>(1 + 2 * (code % GlyphsPerLine)));
                r.SetCL(static_cast<std::uint8_t>(code));
                r.SetCH(static_cast<std::uint8_t>(bank));
                Call(0x08, r);
            }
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
