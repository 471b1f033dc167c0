// The cell glyphs of the system font: text, decorations and icons, and how
// the decorations meet when the windows, boxes, menus and scroll bars put
// them side by side.

#include <gtest/gtest.h>

#include <vector>

#include "FontBytes.h"

namespace velmor::fonttest {
namespace {

struct Glyph {
    int bank;
    int code;
};

TEST(SystemFont, TextGlyphsHaveInkAndTheSpaceIsBlank) {
    EXPECT_TRUE(Blank(0, 0x20));
    for (int code = 0x21; code <= 0x7E; ++code) EXPECT_FALSE(Blank(0, code)) << code;
}

TEST(SystemFont, EveryDecorationGlyphIsDrawn) {
    std::vector<Glyph> used = {{0, 0x2E}, {0, 0x5F}, {1, 0x54}, {1, 0x55}};
    for (int code = 0xB0; code <= 0xDF; ++code) {
        if (code != 0xC6 && code != 0xC7) used.push_back({0, code});  // C6h, C7h are not used
    }
    for (int code = 0xF6; code <= 0xFD; ++code) used.push_back({0, code});
    for (int code = 0x5A; code <= 0x5D; ++code) used.push_back({1, code});
    for (const Glyph& g : used) EXPECT_FALSE(Blank(g.bank, g.code)) << g.bank << ":" << g.code;
}

// A line that reaches the right edge of `left` (a run of three ink pixels
// ending there; the grey of a track never makes one) goes on in the first
// column of `right`, and the other way round.
void ExpectJoinsSideBySide(Glyph left, Glyph right) {
    auto run = [](Glyph g, int row, int from, int step) {
        for (int i = 0; i < 3; ++i) {
            if (!Ink(g.bank, g.code, row, from + i * step)) return false;
        }
        return true;
    };
    for (int row = 0; row < 8; ++row) {
        if (run(left, row, 7, -1)) {
            EXPECT_TRUE(Ink(right.bank, right.code, row, 0)) << "row " << row;
        }
        if (run(right, row, 0, 1)) {
            EXPECT_TRUE(Ink(left.bank, left.code, row, 7)) << "row " << row;
        }
    }
}

// The same for a glyph drawn in the cell below another.
void ExpectJoinsAbove(Glyph top, Glyph bottom) {
    auto run = [](Glyph g, int column, int from, int step) {
        for (int i = 0; i < 3; ++i) {
            if (!Ink(g.bank, g.code, from + i * step, column)) return false;
        }
        return true;
    };
    for (int column = 0; column < 8; ++column) {
        if (run(top, column, 7, -1)) {
            EXPECT_TRUE(Ink(bottom.bank, bottom.code, 0, column)) << "column " << column;
        }
        if (run(bottom, column, 0, 1)) {
            EXPECT_TRUE(Ink(top.bank, top.code, 7, column)) << "column " << column;
        }
    }
}

TEST(SystemFont, DecorationsJoinSideBySide) {
    const std::vector<std::pair<Glyph, Glyph>> pairs = {
        // title bars, both styles, both rows; window bottom
        {{0, 0xB0}, {0, 0xB1}},
        {{0, 0xB1}, {0, 0xB1}},
        {{0, 0xB1}, {0, 0xB2}},
        {{0, 0xB3}, {0, 0xB4}},
        {{0, 0xB4}, {0, 0xB4}},
        {{0, 0xB4}, {0, 0xB5}},
        {{0, 0xB6}, {0, 0xB7}},
        {{0, 0xB7}, {0, 0xB7}},
        {{0, 0xB7}, {0, 0xB8}},
        {{0, 0xB9}, {0, 0xBA}},
        {{0, 0xBA}, {0, 0xBA}},
        {{0, 0xBA}, {0, 0xBB}},
        {{0, 0xBC}, {0, 0x5F}},
        {{0, 0x5F}, {0, 0x5F}},
        {{0, 0x5F}, {0, 0xBD}},
        // button label
        {{0, 0xBE}, {0, 0xBF}},
        {{0, 0xBF}, {0, 0xBF}},
        {{0, 0xBF}, {0, 0xC0}},
        {{0, 0xC1}, {0, 0xC2}},
        {{0, 0xC2}, {0, 0xC2}},
        {{0, 0xC2}, {0, 0xC3}},
        // box
        {{0, 0xD8}, {0, 0xD9}},
        {{0, 0xD9}, {0, 0xD9}},
        {{0, 0xD9}, {0, 0xDA}},
        {{0, 0xDD}, {0, 0xDE}},
        {{0, 0xDE}, {0, 0xDE}},
        {{0, 0xDE}, {0, 0xDF}},
        // vertical bar pairs, thumb, arrows
        {{0, 0xC4}, {0, 0xC5}},
        {{0, 0xC8}, {0, 0xC9}},
        {{0, 0xCA}, {0, 0xCB}},
        {{0, 0xCC}, {0, 0xCD}},
        {{0, 0xCE}, {0, 0xCF}},
        {{0, 0xD0}, {0, 0xD1}},
        {{0, 0xFA}, {0, 0xFB}},
        {{0, 0xFC}, {0, 0xFD}},
        // horizontal track in every order the bar draws it, thumb and end pieces
        {{0, 0xD2}, {0, 0xD3}},
        {{0, 0xD3}, {0, 0xD3}},
        {{0, 0xD3}, {0, 0xD4}},
        {{0, 0xD4}, {0, 0xD3}},
        {{0, 0xD4}, {0, 0xD6}},
        {{0, 0xD4}, {0, 0xD7}},
        {{0, 0xD6}, {0, 0xD7}},
        {{0, 0xC5}, {0, 0xD3}},
        {{0, 0xD4}, {0, 0xC4}},
        {{0, 0xC4}, {0, 0xD5}},
        {{0, 0xD5}, {0, 0xD5}},
        {{0, 0xD5}, {0, 0xC5}},
        {{0, 0xF6}, {0, 0xF7}},
        {{0, 0xF7}, {0, 0xD2}},
        {{0, 0xF7}, {0, 0xC4}},
        {{0, 0xD7}, {0, 0xF8}},
        {{0, 0xC5}, {0, 0xF8}},
        {{0, 0xF8}, {0, 0xF9}},
        // pull-down bottom
        {{1, 0x5B}, {1, 0x5C}},
        {{1, 0x5C}, {1, 0x5C}},
        {{1, 0x5C}, {1, 0x5D}},
    };
    for (const auto& [left, right] : pairs) {
        SCOPED_TRACE(testing::Message() << std::hex << left.bank << ":" << left.code << " | "
                                        << right.bank << ":" << right.code);
        ExpectJoinsSideBySide(left, right);
    }
}

TEST(SystemFont, DecorationsJoinAboveAndBelow) {
    const std::vector<std::pair<Glyph, Glyph>> pairs = {
        // window: title bar rows, sides, bottom corners
        {{0, 0xB0}, {0, 0xB3}},
        {{0, 0xB2}, {0, 0xB5}},
        {{0, 0xB6}, {0, 0xB9}},
        {{0, 0xB8}, {0, 0xBB}},
        {{0, 0xB3}, {1, 0x54}},
        {{0, 0xB5}, {1, 0x55}},
        {{0, 0xB9}, {1, 0x54}},
        {{0, 0xBB}, {1, 0x55}},
        {{1, 0x54}, {1, 0x54}},
        {{1, 0x55}, {1, 0x55}},
        {{1, 0x54}, {0, 0xBC}},
        {{1, 0x55}, {0, 0xBD}},
        {{0, 0xB3}, {0, 0xBC}},
        {{0, 0xB5}, {0, 0xBD}},
        // button ends, box sides
        {{0, 0xBE}, {0, 0xC1}},
        {{0, 0xC0}, {0, 0xC3}},
        {{0, 0xD8}, {0, 0xDB}},
        {{0, 0xDB}, {0, 0xDB}},
        {{0, 0xDB}, {0, 0xDD}},
        {{0, 0xDA}, {0, 0xDC}},
        {{0, 0xDC}, {0, 0xDC}},
        {{0, 0xDC}, {0, 0xDF}},
        {{0, 0xD8}, {0, 0xDD}},
        {{0, 0xDA}, {0, 0xDF}},
        // vertical bar, left and right halves: arrows, track, thumb, disabled track
        {{0, 0xFC}, {0, 0xC8}},
        {{0, 0xFD}, {0, 0xC9}},
        {{0, 0xC8}, {0, 0xC8}},
        {{0, 0xC9}, {0, 0xC9}},
        {{0, 0xC8}, {0, 0xCA}},
        {{0, 0xC9}, {0, 0xCB}},
        {{0, 0xCA}, {0, 0xFA}},
        {{0, 0xCB}, {0, 0xFB}},
        {{0, 0xC8}, {0, 0xC4}},
        {{0, 0xC9}, {0, 0xC5}},
        {{0, 0xC4}, {0, 0xC8}},
        {{0, 0xC5}, {0, 0xC9}},
        {{0, 0xC4}, {0, 0xCA}},
        {{0, 0xC5}, {0, 0xCB}},
        {{0, 0xC4}, {0, 0xFA}},
        {{0, 0xC5}, {0, 0xFB}},
        {{0, 0xFC}, {0, 0xC4}},
        {{0, 0xFD}, {0, 0xC5}},
        {{0, 0xFC}, {0, 0xCC}},
        {{0, 0xFD}, {0, 0xCD}},
        {{0, 0xCC}, {0, 0xCE}},
        {{0, 0xCD}, {0, 0xCF}},
        {{0, 0xCE}, {0, 0xCE}},
        {{0, 0xCF}, {0, 0xCF}},
        {{0, 0xCE}, {0, 0xD0}},
        {{0, 0xCF}, {0, 0xD1}},
        {{0, 0xD0}, {0, 0xFA}},
        {{0, 0xD1}, {0, 0xFB}},
        {{0, 0xCC}, {0, 0xD0}},
        {{0, 0xCD}, {0, 0xD1}},
        // pull-down: under the menu bar's edge, item borders, bottom corners
        {{0, 0x5F}, {1, 0x5A}},
        {{1, 0x5A}, {1, 0x5A}},
        {{1, 0x5A}, {1, 0x5B}},
        {{1, 0x5A}, {1, 0x5D}},
    };
    for (const auto& [top, bottom] : pairs) {
        SCOPED_TRACE(testing::Message() << std::hex << top.bank << ":" << top.code << " over "
                                        << bottom.bank << ":" << bottom.code);
        ExpectJoinsAbove(top, bottom);
    }
}

// The window sides and the menu's item border line up with the corners and
// edges they meet: the same column of ink all the way down.
TEST(SystemFont, FrameSidesAreStraightLines) {
    const struct {
        Glyph glyph;
        int column;
    } sides[] = {{{1, 0x54}, 0}, {{1, 0x55}, 7}, {{1, 0x5A}, 3}, {{0, 0xDB}, 0}, {{0, 0xDC}, 7}};
    for (const auto& side : sides) {
        for (int row = 0; row < 8; ++row) {
            EXPECT_TRUE(Ink(side.glyph.bank, side.glyph.code, row, side.column))
                << side.glyph.bank << ":" << side.glyph.code << " row " << row;
        }
    }
}

// Both icons are 7 x 4 tiles stored row of tiles by row of tiles; put back in
// that order they give pictures that are symmetric about their middle, which
// a wrong tile order would not.
TEST(SystemFont, IconsReassembleRowByRow) {
    for (int first : {0x00, 0x1C}) {
        SCOPED_TRACE(first);
        int ink = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 56; ++x) {
                const bool here = Ink(1, first + (y / 8) * 7 + x / 8, y % 8, x % 8);
                const int mx = 55 - x;
                EXPECT_EQ(here, Ink(1, first + (y / 8) * 7 + mx / 8, y % 8, mx % 8))
                    << "x " << x << " y " << y;
                ink += here;
            }
        }
        EXPECT_GT(ink, 200);
    }
}

}  // namespace
}  // namespace velmor::fonttest
