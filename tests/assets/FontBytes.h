#pragma once
// Readers of the built font data for the tests: words, cell-font pixels and
// the entries of the system font block's font list.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "DefaultFont.h"

namespace velmor::fonttest {

constexpr std::size_t BankSize = 2048;
constexpr std::size_t GlyphDataOffset = 0xD5;
constexpr int FirstCode = 0x20;
constexpr int LastCode = 0x7F;

inline int Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

// Pixel (column, row) of a system font glyph: true where the glyph has ink.
inline bool Ink(int bank, int code, int row, int column) {
    const auto block = DefaultSystemFontData();
    return (block[bank * BankSize + code * 8 + row] >> (7 - column)) & 1;
}

inline bool Blank(int bank, int code) {
    const auto block = DefaultSystemFontData();
    for (int row = 0; row < 8; ++row) {
        if (block[bank * BankSize + code * 8 + row] != 0) return false;
    }
    return true;
}

struct ListEntry {
    std::size_t offset;                  // of the length word, in the block
    std::span<const std::uint8_t> font;  // the proportional font after it
};

// Walks the font list by its length words; stops (and fails the caller's
// checks by giving fewer entries) at an entry that would leave the block.
inline std::vector<ListEntry> FontList() {
    const auto block = DefaultSystemFontData();
    std::vector<ListEntry> entries;
    std::size_t at = Word(block, 0x05) + 0x10;
    for (int n = 0; n < block[0x04]; ++n) {
        if (at + 2 > block.size()) break;
        const std::size_t length = Word(block, at);
        if (length < 2 || at + length > block.size()) break;
        entries.push_back({at, block.subspan(at + 2, length - 2)});
        at += length;
    }
    return entries;
}

inline std::string CatalogueName(std::span<const std::uint8_t> font) {
    return std::string(font.begin(), font.begin() + 16);
}

}  // namespace velmor::fonttest
