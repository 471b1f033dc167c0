#pragma once
// Glyph art: the reviewable text form of one 2048-byte bank of a cell font.
//
// A bank file is a sequence of glyphs. Each glyph starts with a header line
//     CODE NAME [WxH]
// CODE is the glyph code as two hex digits, NAME one word for the reader
// (title-left, A, ...), and the optional WxH a picture size in cells (W
// columns by H rows of 8 x 8 tiles; without it 1x1). The header is followed by
// H x 8 art rows of exactly W x 8 characters, '#' for ink and '.' for
// background, top row first. A picture is cut into tiles stored the way a
// scaled glyph is read: the W tiles of the top tile row left to right, then
// the next tile row, at codes CODE, CODE + 1, ... Lines starting with ';' are
// comments; blank lines may stand between glyphs. Glyphs that the file does
// not draw stay blank (all background). Trailing blanks are ignored.
//
// In the bank bytes, glyph k is 8 bytes at k x 8, one per pixel row from the
// top, bit 7 the leftmost pixel, a 1 bit ink.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace velmor::fontc {

constexpr int GlyphsPerBank = 256;
constexpr int BytesPerTile = 8;
constexpr int BankSize = GlyphsPerBank * BytesPerTile;

struct CellBank {
    std::array<std::uint8_t, BankSize> bytes{};
    std::array<std::string, GlyphsPerBank> names;  // empty where no art was given
};

// A glyph code that a bank may not draw, and why (shown in the error).
struct ReservedGlyph {
    int code;
    const char* reason;
};

// Reads a bank file; throws Error naming the file and line of the first fault.
CellBank ReadBankArt(const std::string& path, std::span<const ReservedGlyph> reserved = {});

// The same from text already in memory; `path` only names it in messages.
CellBank ParseBankArt(const std::string& text, const std::string& path,
                      std::span<const ReservedGlyph> reserved = {});

}  // namespace velmor::fontc
