#pragma once
// Byte layout of the host's system font block and of the proportional fonts
// it carries, as the service reads them.
//
// System font block (all offsets from its first byte):
//   0000h  two 2048-byte banks of 8 x 8 cell glyphs (the system font);
//          bytes 04h-0Fh below overlay glyphs 00h and 01h of bank 0
//   04h    byte: number of proportional fonts in the font list
//   05h    word: list offset; the first entry starts at list offset + 10h
//   07h-0Fh host values, returned to clients by the host-values function:
//          07h word  block format version, major in the high byte
//          09h word  cell glyph size: low byte width, high byte height (pixels)
//          0Bh word  number of cell-font banks in the system font
//          0Dh word  length of the whole block in bytes
//          0Fh byte  number (from 1) of the font for ordinary text, 0 for none
//   1000h  the font list: each entry is a word (the entry's length, from its
//          first byte to the next entry's) followed by a proportional font
//
// Proportional font (offsets from its first byte; words little-endian unless
// said):
//   00h  16 bytes  catalogue entry: the name, ASCII, padded with blanks (20h)
//   10h  word      line height, HIGH byte first (so 11h is the height)
//   12h  byte      baseline: pixel rows from the top of a line to the baseline
//   13h  byte      character spacing added after each glyph
//   14h  byte      line gap added between lines
//   15h  byte      0: standard index (the space's index entry starts here)
//   15h  96 words  standard index: glyph-data offset of codes 20h-7Fh
//   D5h            glyph data; the space is the first record (offset 0)
// Glyph record: width, rows, top (bytes), then rows x ((width - 1) / 8 + 1)
// bytes, top row first, bit 7 leftmost; a 0 bit is ink, a 1 bit background,
// and the bits right of the width are 1.

#include <cstdint>

namespace velmor::fontc::format {

constexpr int FontCountOffset = 0x04;
constexpr int ListOffsetOffset = 0x05;
constexpr int HostValuesOffset = 0x07;
constexpr int VersionOffset = 0x07;
constexpr int CellSizeOffset = 0x09;
constexpr int BankCountOffset = 0x0B;
constexpr int BlockLengthOffset = 0x0D;
constexpr int DefaultFontOffset = 0x0F;
constexpr int HeaderEnd = 0x10;
constexpr int ListBias = 0x10;  // the list offset counts from here

constexpr std::uint16_t FormatVersion = 0x0100;
constexpr int BankCount = 2;
constexpr int CellWidthPx = 8;
constexpr int CellHeightPx = 8;
constexpr int MaxBlockSize = 0xFFFF;  // one segment, offsets are 16-bit

constexpr int NameOffset = 0x00;
constexpr int LineHeightOffset = 0x10;
constexpr int BaselineOffset = 0x12;
constexpr int CharSpacingOffset = 0x13;
constexpr int LineGapOffset = 0x14;
constexpr int IndexCountOffset = 0x15;
constexpr int IndexOffset = 0x15;
constexpr int FirstCode = 0x20;
constexpr int LastCode = 0x7F;
constexpr int CodeCount = LastCode - FirstCode + 1;
constexpr int GlyphDataOffset = IndexOffset + 2 * CodeCount;  // D5h

constexpr int BytesPerRow(int widthPx) {
    return (widthPx - 1) / 8 + 1;
}

}  // namespace velmor::fontc::format
