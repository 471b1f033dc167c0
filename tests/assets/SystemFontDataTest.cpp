// The system font block as the host hands it over: header, font list and the
// glyph records of every catalogue font.

#include <gtest/gtest.h>

#include <set>

#include "FontBytes.h"

namespace velmor::fonttest {
namespace {

// The header's words are read low byte first. Those that give positions or lengths are checked
// against the block's real size, because FontList finds its way by them.
TEST(SystemFontData, HeaderDescribesTheBlock) {
    const auto block = DefaultSystemFontData();
    // Stops the test here if the block is too short, before the fixed offsets below are read.
    ASSERT_GE(block.size(), 2 * BankSize);
    EXPECT_LE(block.size(), 0xFFFFu) << "the block must fit one segment";
    // The word holds the list's offset less 16: for two banks of 2048 bytes it must be 4096 - 16 =
    // 4080.
    EXPECT_EQ(Word(block, 0x05) + 0x10, 2 * BankSize) << "the list follows the two banks";
    EXPECT_GE(block[0x04], 3) << "font count";
    EXPECT_EQ(Word(block, 0x07), 0x0100) << "format version 1.0";
    EXPECT_EQ(Word(block, 0x09), 0x0808) << "cell glyphs of 8 x 8";
    EXPECT_EQ(Word(block, 0x0B), 2) << "banks";
    EXPECT_EQ(static_cast<std::size_t>(Word(block, 0x0D)), block.size()) << "block length";
    // Fonts are numbered from 1, so the highest valid number equals the font count.
    EXPECT_GE(block[0x0F], 1) << "default font";
    EXPECT_LE(block[0x0F], block[0x04]) << "default font";
}

TEST(SystemFontData, FontListWalksByItsLengthsToTheEndOfTheBlock) {
    const auto block = DefaultSystemFontData();
    const auto entries = FontList();
    // FontList stops early at a length that is below 2 or leaves the block, so a broken length
    // word shows up here as a missing entry.
    ASSERT_EQ(entries.size(), block[0x04]);
    std::size_t expected = 2 * BankSize;
    for (const ListEntry& entry : entries) {
        EXPECT_EQ(entry.offset, expected);
        // The length word takes two bytes before the font: a font of 1000 bytes in the entry at
        // 4096 puts the next entry at 5098.
        expected = entry.offset + 2 + entry.font.size();
        // The smallest possible font: 96 codes with three header bytes each after the offset
        // table, 213 + 288 = 501 bytes.
        EXPECT_GE(entry.font.size(), GlyphDataOffset + 96 * 3) << CatalogueName(entry.font);
    }
    EXPECT_EQ(expected, block.size()) << "the last entry ends the block";
}

TEST(SystemFontData, CatalogueEntriesAreDistinctNamesPaddedWithBlanks) {
    std::set<std::string> names;
    for (const ListEntry& entry : FontList()) {
        const std::string name = CatalogueName(entry.font);
        SCOPED_TRACE(name);
        EXPECT_NE(name[0], ' ');
        const auto end = name.find_last_not_of(' ') + 1;
        for (std::size_t i = 0; i < name.size(); ++i) {
            EXPECT_TRUE(name[i] >= 0x20 && name[i] <= 0x7E) << "byte " << i;
            if (i >= end) {
                EXPECT_EQ(name[i], ' ');
            }
        }
        // The whole 16 bytes are compared, blanks included; insert reports false for a name
        // already in the set.
        EXPECT_TRUE(names.insert(name).second) << "name used twice";
    }
}

// Every record of codes 20h-7Fh lies inside its font and keeps the rules the
// renderers rely on: width at least 1, bits right of the width 1, top + rows
// within the line height; printable characters have ink, the space has none.
TEST(SystemFontData, EveryGlyphRecordKeepsTheRulesOfTheFormat) {
    for (const ListEntry& entry : FontList()) {
        const auto font = entry.font;
        SCOPED_TRACE(CatalogueName(font));
        // This word has its high byte first, unlike those read by Word. With that byte 0, the low
        // byte alone is the line height.
        EXPECT_EQ(font[0x10], 0) << "line height, high byte";
        const int lineHeight = font[0x11];
        EXPECT_GE(lineHeight, 6);
        EXPECT_LE(font[0x12], lineHeight) << "baseline";
        EXPECT_EQ(font[0x15], 0) << "standard index: the space's entry has a low byte of 0";
        for (int code = FirstCode; code <= LastCode; ++code) {
            SCOPED_TRACE(code);
            // The table at 15h has one word per code, counted from the start of the glyph data.
            // For 41h the word is at 21 + 2 * 33 = 87.
            const std::size_t at = GlyphDataOffset + Word(font, 0x15 + 2 * (code - FirstCode));
            // The three header bytes must be inside the font before they are read. Ending exactly
            // at the font's end is allowed, as a record may have no rows.
            ASSERT_LE(at + 3, font.size());
            const int width = font[at], rows = font[at + 1], top = font[at + 2];
            // Rounds up to whole bytes: width 8 takes one byte a row, width 9 takes two.
            const int bytesPerRow = (width - 1) / 8 + 1;
            ASSERT_GE(width, 1);
            ASSERT_LE(at + 3 + static_cast<std::size_t>(rows * bytesPerRow), font.size());
            EXPECT_LE(top + rows, lineHeight);
            bool ink = false;
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < bytesPerRow * 8; ++x) {
                    // Bit 7 is the leftmost pixel, so x = 10 is bit 5 of the row's second byte.
                    const bool bit = (font[at + 3 + y * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
                    if (x >= width) {
                        EXPECT_TRUE(bit) << "padding bit " << x << " of row " << y;
                    } else {
                        // Ink is a 0 bit here, the reverse of the cell glyphs, which is why
                        // padding bits of 1 stay paper.
                        ink = ink || !bit;
                    }
                }
            }
            EXPECT_EQ(ink, code != 0x20) << "ink";
        }
    }
}

TEST(SystemFontData, MonoFontKeepsOnePitch) {
    int monoFonts = 0;
    for (const ListEntry& entry : FontList()) {
        // Matches only names that begin with "Mono".
        if (CatalogueName(entry.font).rfind("Mono", 0) != 0) continue;
        ++monoFonts;
        const auto font = entry.font;
        // The first table entry belongs to the space, and a record's first byte is its width, so
        // the space sets the pitch for the rest.
        const int spaceWidth = font[GlyphDataOffset + Word(font, 0x15)];
        for (int code = FirstCode; code <= LastCode; ++code) {
            EXPECT_EQ(font[GlyphDataOffset + Word(font, 0x15 + 2 * (code - FirstCode))], spaceWidth)
                << CatalogueName(font) << " code " << code;
        }
    }
    // Without a Mono font the loop would check nothing and the test would pass.
    EXPECT_GE(monoFonts, 1);
}

}  // namespace
}  // namespace velmor::fonttest
