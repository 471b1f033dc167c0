// The adapter's 8 x 16 character generator in code page 437 order.

#include <gtest/gtest.h>

#include <bit>

#include "DefaultFont.h"

namespace velmor {
namespace {

std::span<const std::uint8_t> Glyph(int code) {
    return TextModeFont8x16().subspan(code * 16, 16);
}

int InkCount(int code) {
    int count = 0;
    for (std::uint8_t row : Glyph(code)) count += std::popcount(row);
    return count;
}

TEST(TextModeFont, HoldsAllCharactersOfTheCodePage) {
    ASSERT_EQ(TextModeFont8x16().size(), 256u * 16u);
    EXPECT_EQ(InkCount(0x00), 0);
    EXPECT_EQ(InkCount(0x20), 0);
    EXPECT_EQ(InkCount(0xFF), 0) << "no-break space";
    for (int code = 0x01; code <= 0xFE; ++code) {
        if (code != 0x20) {
            EXPECT_GT(InkCount(code), 0) << code;
        }
    }
}

TEST(TextModeFont, BlocksFillTheirPartOfTheCell) {
    const struct {
        int code;
        std::uint8_t upper;  // rows 0-7
        std::uint8_t lower;  // rows 8-15
    } blocks[] = {
        {0xDB, 0xFF, 0xFF},  // full block
        {0xDC, 0x00, 0xFF},  // lower half
        {0xDF, 0xFF, 0x00},  // upper half
        {0xDD, 0xF0, 0xF0},  // left half
        {0xDE, 0x0F, 0x0F},  // right half
    };
    for (const auto& block : blocks) {
        for (int row = 0; row < 16; ++row) {
            EXPECT_EQ(Glyph(block.code)[row], row < 8 ? block.upper : block.lower)
                << "code " << block.code << " row " << row;
        }
    }
}

// Line-drawing characters reach the edges of the cell, so that boxes of them
// join without gaps.
TEST(TextModeFont, LinesRunThroughTheWholeCell) {
    const auto vertical = Glyph(0xB3);
    for (int row = 1; row < 16; ++row) EXPECT_EQ(vertical[row], vertical[0]) << row;
    EXPECT_NE(vertical[0], 0);
    int fullRows = 0;
    for (std::uint8_t row : Glyph(0xC4)) fullRows += row == 0xFF;
    EXPECT_GE(fullRows, 1);
    for (std::uint8_t row : Glyph(0xC5)) EXPECT_NE(row, 0) << "the cross's vertical line";
    EXPECT_LT(InkCount(0xB0), InkCount(0xB1));  // light, medium, dark shade
    EXPECT_LT(InkCount(0xB1), InkCount(0xB2));
}

}  // namespace
}  // namespace velmor
