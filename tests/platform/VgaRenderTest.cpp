// What Render shows: planar screens pixel for pixel in the standard colours,
// text cells from the character generator with attributes, blink and cursor.

#include <gtest/gtest.h>

#include <string>

#include "DefaultFont.h"
#include "platform/Vga.h"
#include "support/PlaneReader.h"

namespace velmor {
namespace {

std::uint32_t At(const Rgba& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

TEST(VgaRender, PlanarScreensShowEveryPixelInItsStandardColour) {
    const std::pair<std::uint8_t, int> modes[] = {{0x12, 480}, {0x10, 350}, {0x0E, 200}};
    for (auto [mode, lines] : modes) {
        Vga vga;
        vga.SetMode(mode);
        std::uint32_t seed = 31;
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i) {
            seed = seed * 1664525u + 1013904223u;
            vga.SetPlaneWord(static_cast<std::uint16_t>(i), seed);
        }
        Rgba image;
        vga.Render(image);
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, lines);
        ASSERT_EQ(image.pixels.size(), 640u * lines);
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(At(image, x, y), Vga::Palette()[vga.PixelColour(x, y)])
                    << "mode " << int{mode} << " pixel (" << x << ", " << y << ")";
    }
}

TEST(VgaRender, StandardColoursInMemoryOrderRgba) {
    auto bytes = [](std::uint32_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF,
                      (c >> 16) & 0xFF, c >> 24);
        return std::string(text);
    };
    const auto& palette = Vga::Palette();
    EXPECT_EQ(bytes(palette[0]), "000000FF");
    EXPECT_EQ(bytes(palette[1]), "0000AAFF");  // blue
    EXPECT_EQ(bytes(palette[4]), "AA0000FF");  // red
    EXPECT_EQ(bytes(palette[6]), "AA5500FF");  // brown, not dark yellow
    EXPECT_EQ(bytes(palette[8]), "555555FF");
    EXPECT_EQ(bytes(palette[14]), "FFFF55FF");
    EXPECT_EQ(bytes(palette[15]), "FFFFFFFF");
}

// The eight pixels of line `line` of a text cell, from the character generator.
std::string ExpectedCellLine(std::uint8_t character, std::uint8_t attribute, int line, bool glyph) {
    const auto font = TextModeFont8x16();
    std::uint8_t bits = glyph ? font[character * 16 + line] : 0;
    std::string row;
    for (int j = 0; j < 8; ++j) {
        int colour = (bits & (0x80 >> j)) ? attribute & 0x0F : (attribute >> 4) & 0x07;
        row.push_back("0123456789ABCDEF"[colour]);
    }
    return row;
}

class VgaText : public ::testing::Test {
protected:
    VgaText() { vga_.SetMode(0x03); }
    void Put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
        vga_.SetTextByte(row * 160 + column * 2, character);
        vga_.SetTextByte(row * 160 + column * 2 + 1, attribute);
    }
    std::string CellLine(const Rgba& image, int row, int column, int line) {
        return test::RenderedRow(image, column * 8, row * 16 + line, 8);
    }
    Vga vga_;
};

TEST_F(VgaText, CellsShowGlyphBitsInForegroundOverBackground) {
    ASSERT_GE(TextModeFont8x16().size(), 4096u);
    // Every character once, with attributes that vary both colours (no blink).
    for (int i = 0; i < 256; ++i)
        Put(i / 80, i % 80, static_cast<std::uint8_t>(i),
            static_cast<std::uint8_t>((i * 37) & 0x7F));
    vga_.SetCursorPosition(25, 0);  // off the screen
    Rgba image;
    vga_.Render(image, false);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    for (int i = 0; i < 256; ++i)
        for (int line = 0; line < 16; ++line)
            ASSERT_EQ(CellLine(image, i / 80, i % 80, line),
                      ExpectedCellLine(static_cast<std::uint8_t>(i),
                                       static_cast<std::uint8_t>((i * 37) & 0x7F), line, true))
                << "character " << i << " line " << line;
    // The rest of the screen is the mode set's blank on attribute 07h.
    EXPECT_EQ(CellLine(image, 24, 79, 0), ExpectedCellLine(0x20, 0x07, 0, true));
}

TEST_F(VgaText, BlinkingCharactersShowOnlyInTheirPhaseOverEightBackgrounds) {
    Put(2, 3, 0xDB, 0x9E);  // blink, background 1, foreground 14
    Put(2, 4, 0xDB, 0xF0);  // blink, background 7 (bit 7 is blink, not bright)
    vga_.SetCursorPosition(25, 0);
    Rgba on, off;
    vga_.Render(on, true);
    vga_.Render(off, false);
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(CellLine(on, 2, 3, line), ExpectedCellLine(0xDB, 0x1E, line, true)) << line;
        EXPECT_EQ(CellLine(off, 2, 3, line), "11111111") << line;
        EXPECT_EQ(CellLine(on, 2, 4, line), ExpectedCellLine(0xDB, 0x70, line, true)) << line;
        EXPECT_EQ(CellLine(off, 2, 4, line), "77777777") << line;
    }
}

TEST_F(VgaText, CursorCoversItsScanLinesInTheCellsForeground) {
    struct Shape {
        std::uint8_t start, end;
        int first, last;  // lines of the 16-line cell; none when first > last
    };
    const Shape shapes[] = {
        {6, 7, 12, 15},                          // the BIOS underline, in 8-line terms
        {0, 7, 0, 15},                           // full block, 8-line terms
        {3, 3, 6, 7},     {0x0D, 0x0E, 13, 14},  // 16-line terms
        {4, 0x0F, 4, 15}, {0, 0x1F, 0, 15},      // clipped to the cell
        {0x26, 7, 1, 0},                         // start bit 5: hidden
        {7, 3, 1, 0},                            // start after end: none
    };
    Put(3, 10, 0x20, 0x4A);  // a blank: foreground 10 on background 4
    vga_.SetCursorPosition(25, 0);
    Rgba without;
    vga_.Render(without, true);
    vga_.SetCursorPosition(3, 10);
    for (const Shape& shape : shapes) {
        vga_.SetCursorShape(shape.start, shape.end);
        Rgba image, hidden;
        vga_.Render(image, true);
        vga_.Render(hidden, false);
        for (int line = 0; line < 16; ++line) {
            bool covered = line >= shape.first && line <= shape.last;
            EXPECT_EQ(CellLine(image, 3, 10, line),
                      covered ? "AAAAAAAA" : CellLine(without, 3, 10, line))
                << "shape " << int{shape.start} << "-" << int{shape.end} << " line " << line;
            EXPECT_EQ(CellLine(hidden, 3, 10, line), CellLine(without, 3, 10, line))
                << "cursor in the dark phase, line " << line;
        }
        // Only the cursor's cell changes.
        EXPECT_EQ(CellLine(image, 3, 11, 15), CellLine(without, 3, 11, 15));
        EXPECT_EQ(CellLine(image, 4, 10, 0), CellLine(without, 4, 10, 0));
    }
}

TEST(VgaRender, FollowsTheModeAndBlanksUnmodelledModes) {
    Vga vga;
    Rgba image;
    vga.SetMode(0x03);
    vga.Render(image);
    EXPECT_EQ(image.height, 400);
    vga.SetMode(0x12);
    vga.SetPlaneWord(0, 0xFFFFFFFF);
    vga.Render(image);
    EXPECT_EQ(image.height, 480);
    EXPECT_EQ(test::RenderedRow(image, 0, 0, 10), "FFFFFFFF00");
    vga.SetMode(0x13);
    vga.SetPlaneWord(0, 0xFFFFFFFF);
    vga.Render(image);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(test::RenderedRow(image, 0, 0, 10), "0000000000");
}

}  // namespace
}  // namespace velmor
