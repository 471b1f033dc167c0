#pragma once
// The pieces windows, boxes and buttons are drawn with: rows of glyphs (a
// left end, a repeated middle, a right end) on either screen, and slot 0 lent
// to the SystemFont for the length of a drawing.

#include <cstdint>

#include "core/ServiceContext.h"
#include "platform/FarPtr.h"
#include "text/Blitters.h"
#include "text/Windows.h"

namespace velmor {

// Middle cells of a row `width` cells wide: none below 3.
constexpr std::uint32_t MiddleCells(std::uint32_t width) {
    return width >= 3 ? width - 2 : 0;
}

// The bank of the SystemFont, read straight from the block at `systemFont`.
FarPtr SystemFontBank(const ServiceState& state, int bank);

// Graphics: glyphs.left at (row, left), `middles` glyphs.middle from
// (row, left + 1) on, one cell apart (past column 79 they run on one scan
// line lower, as text does), and glyphs.right at (row, right).
void PaintGlyphRow(GlyphPainter& painter, FarPtr fontBase, const GlyphRow& glyphs, std::uint8_t row,
                   std::uint8_t left, std::uint8_t right, std::uint32_t middles);
// `count` copies of one glyph from a cell offset on, one cell apart.
void PaintRepeated(GlyphPainter& painter, FarPtr fontBase, std::uint8_t code,
                   std::uint16_t cellOffset, std::uint32_t count);

// Text screen: the same row of characters in one attribute.
void WriteTextRow(ServiceContext& ctx, const GlyphRow& glyphs, std::uint8_t row, std::uint8_t left,
                  std::uint8_t right, std::uint32_t middles, std::uint8_t attribute);
// One character and attribute into the text cell (row, column).
void WriteTextChar(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                   std::uint8_t character, std::uint8_t attribute);

// Slot 0 names the SystemFont while the scope lasts; the client's slot 0
// comes back at its end, on every path.
class SystemFontInSlot0 {
public:
    explicit SystemFontInSlot0(ServiceState& state)
        : state_(state), clientFont_(state.contextBlock.run.fontSlots[0]) {
        state_.contextBlock.run.fontSlots[0] = state_.systemFont;
    }
    ~SystemFontInSlot0() { state_.contextBlock.run.fontSlots[0] = clientFont_; }
    SystemFontInSlot0(const SystemFontInSlot0&) = delete;
    SystemFontInSlot0& operator=(const SystemFontInSlot0&) = delete;

private:
    ServiceState& state_;
    FarPtr clientFont_;
};

// Length of a zero-terminated string, read for at most one segment.
std::uint32_t StringLength(Memory& memory, FarPtr text);

}  // namespace velmor
