#pragma once
// The two address maps of the frame buffers.
//
// Graphics screen (segment A000h): 80 bytes per scan line, bit 7 of a byte the
// leftmost of its eight pixels. A character cell is 8 scan lines high and one
// byte (8 pixels) wide, so cell (row, column) has its top byte at
// row x 640 + column and its scan line k at that + k x 80.
//
// Text screen (segment B800h): 80 x 25 cells of two bytes, character then
// attribute, 160 bytes per row.
//
// All offsets are 16-bit: a sum that passes FFFFh wraps within the plane, as
// the adapter's addressing does.

#include <cstdint>

namespace velmor {

inline constexpr std::uint16_t GraphicsSegment = 0xA000;
inline constexpr std::uint16_t TextSegment = 0xB800;

inline constexpr unsigned CellLines = 8;          // scan lines of a character row
inline constexpr unsigned BytesPerScanLine = 80;  // one graphics scan line
inline constexpr unsigned BytesPerCellRow = CellLines * BytesPerScanLine;  // 640
inline constexpr unsigned TextColumns = 80;
inline constexpr unsigned TextRows = 25;
inline constexpr unsigned BytesPerTextRow = TextColumns * 2;  // 160

// Top byte of character cell (row, column) on the graphics screen.
constexpr std::uint16_t CellAddress(unsigned row, unsigned column) {
    return static_cast<std::uint16_t>(row * BytesPerCellRow + column);
}

// Character byte of cell (row, column) on the text screen; the attribute follows it.
constexpr std::uint16_t TextCellAddress(unsigned row, unsigned column) {
    return static_cast<std::uint16_t>(row * BytesPerTextRow + column * 2);
}

// First byte of scan line y on the graphics screen.
constexpr std::uint16_t PixelLineAddress(unsigned y) {
    return static_cast<std::uint16_t>(y * BytesPerScanLine);
}

static_assert(CellAddress(59, 79) == 59 * 640 + 79);
static_assert(CellAddress(103, 0) == static_cast<std::uint16_t>(103 * 640));  // wraps
static_assert(TextCellAddress(24, 79) == 3998);
static_assert(PixelLineAddress(820) == static_cast<std::uint16_t>(65600));

}  // namespace velmor
