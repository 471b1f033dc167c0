#pragma once
// Font slots and the two font formats the service reads from client memory.
//
// FontSlot: four far pointers (`fontSlots`, slot 0 to 3). The service never
// copies, checks or frees a font: a client keeps it in place while a slot
// names it. After a reset slot 0 names the SystemFont.
//
// FontSelector (`textAttribute` in graphics modes):
//   bit 7     ignored by every glyph output
//   bits 6-5  slot number 0 to 3
//   bits 4-0  bank number 0 to 31
//
// CellFont: banks of 2048 bytes. Glyph number k = (code - `firstGlyphCode`)
// mod 256 occupies 8 x T bytes at bank offset k x 8 x T (T tiles per glyph:
// 1 for cell output, `glyphTileCount` for scaled output). A tile is 8 row
// bytes, top row first, bit 7 the leftmost pixel; under normal Polarity a 1
// bit is ink. A scaled glyph of W x H tiles stores its tiles row by row.
// Every address is computed in 16-bit arithmetic inside the slot's segment:
// slot offset + bank x 2048 + k x 8 x T, so bank 31 + 1 wraps to the slot
// offset again.
//
// ProportionalFont (offsets from its first byte):
//   00h 16 bytes  catalogue entry (only copied out by the font catalogue)
//   10h word      line height, high byte first; 11h alone is the pixel height
//   12h byte      metric A
//   13h byte      character spacing
//   14h byte      line gap (added at a carriage return)
//   15h byte      count N: 0 = standard index, 1 to 255 = counted index
//   16h byte      first code F (counted index only)
//   Counted: characters F to F + N. F is at glyph-data offset 0; F + i at the
//     offset in the word at 15h + 2i. Glyph data begin at 17h + 2N.
//   Standard: characters 20h to 7Fh; the word at 15h + 2 x (code - 20h) is
//     the glyph-data offset (the space's word shares its low byte with N, so
//     it must be 0). Glyph data begin at D5h.
//
// GlyphRecord: width (at least 1), rows, top (blank rows above the bitmap),
// then rows x ((width - 1) / 8 + 1) bitmap bytes, top row first, bit 7
// leftmost, 0 = ink, 1 = background (padding bits 1).

#include <cstdint>

#include "core/ServiceContext.h"
#include "platform/FarPtr.h"

namespace velmor {

inline constexpr std::uint16_t CellFontBankBytes = 2048;
inline constexpr int FontSlotCount = 4;

struct FontSelector {
    std::uint8_t value = 0;

    constexpr int Slot() const { return (value >> 5) & 0x03; }
    constexpr int Bank() const { return value & 0x1F; }
};

// The slot's pointer advanced to the selector's bank: the base every glyph
// of that bank is found from.
FarPtr CellFontBase(const ServiceState& state, FontSelector selector);

// First byte of the glyph of `code` in the bank at `fontBase`, for glyphs of
// `tileCount` tiles.
constexpr FarPtr CellGlyphAddress(FarPtr fontBase, std::uint8_t code, std::uint8_t firstGlyphCode,
                                  std::uint16_t tileCount = 1) {
    auto glyphNumber = static_cast<std::uint8_t>(code - firstGlyphCode);
    auto offset = static_cast<std::uint16_t>(glyphNumber * 8u * tileCount);
    return FarPtr{static_cast<std::uint16_t>(fontBase.offset + offset), fontBase.segment};
}

// The next bank after the one at `fontBase` (16-bit wrap in the segment).
constexpr FarPtr NextCellFontBank(FarPtr fontBase) {
    return fontBase.Advanced(CellFontBankBytes);
}

// ProportionalFont header fields.
namespace ProportionalFontField {
inline constexpr std::uint16_t LineHeight = 0x10;
inline constexpr std::uint16_t MetricA = 0x12;
inline constexpr std::uint16_t CharSpacing = 0x13;
inline constexpr std::uint16_t LineGap = 0x14;
inline constexpr std::uint16_t Count = 0x15;
inline constexpr std::uint16_t FirstCode = 0x16;
inline constexpr std::uint16_t StandardGlyphData = 0xD5;
}  // namespace ProportionalFontField

struct GlyphLookUp {
    FarPtr record;  // the GlyphRecord, or the not-found address 17h + 2N
    bool found = false;
};

// Finds the GlyphRecord of `code` in the ProportionalFont at `font`.
GlyphLookUp LookUpGlyph(Memory& memory, FarPtr font, std::uint8_t code);

struct GlyphRecordHead {
    std::uint8_t width = 0;
    std::uint8_t rows = 0;
    std::uint8_t top = 0;
};

GlyphRecordHead ReadGlyphRecordHead(Memory& memory, FarPtr record);

}  // namespace velmor
