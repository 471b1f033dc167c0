/*
 * Draws rows of a left end, a repeated middle and a right end, as glyphs through a GlyphPainter or
 * as 16-bit cells written straight to text memory. The caller supplies both end columns and the
 * number of middles, and the row functions do not check that they agree. Two helpers find a
 * SystemFont bank and measure a client string.
 */
#include "text/Decorations.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "text/Fonts.h"
#include "text/TextOutput.h"

namespace velmor {

FarPtr SystemFontBank(const ServiceState& state, int bank) {
    return state.systemFont.Advanced(bank * CellFontBankBytes);
}

void PaintRepeated(GlyphPainter& painter, FarPtr fontBase, std::uint8_t code,
                   std::uint16_t cellOffset, std::uint32_t count) {
    // Glyphs of several tiles overlap when placed one cell apart, so the painter gets them as one
    // list.
    if (painter.TilesPerGlyph() > 1) {
        std::vector<GlyphPainter::PlacedGlyph> glyphs(count);
        for (std::uint32_t i = 0; i < count; ++i)
            glyphs[i] = {static_cast<std::uint16_t>(cellOffset + i), code, fontBase};
        painter.PaintGlyphs(glyphs);
        return;
    }
    std::array<std::uint8_t, 256> codes;
    codes.fill(code);
    while (count > 0) {
        auto run = std::min<std::uint32_t>(count, codes.size());
        // The returned offset starts the next run; a count of 600 goes out as 256, 256 and 88.
        cellOffset = painter.PaintRun(cellOffset, 1, fontBase, std::span(codes.data(), run));
        count -= run;
    }
}

void PaintGlyphRow(GlyphPainter& painter, FarPtr fontBase, const GlyphRow& glyphs, std::uint8_t row,
                   std::uint8_t left, std::uint8_t right, std::uint32_t middles) {
    painter.PaintGlyph(CellAddress(row, left), fontBase, glyphs.left);
    PaintRepeated(painter, fontBase, glyphs.middle,
                  CellAddress(row, static_cast<std::uint8_t>(left + 1)), middles);
    painter.PaintGlyph(CellAddress(row, right), fontBase, glyphs.right);
}

void WriteTextChar(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                   std::uint8_t character, std::uint8_t attribute) {
    // Character in the low byte, attribute in the high: 41h with 1Fh gives 1F41h.
    ctx.memory.Write16(FarPtr{TextCellAddress(row, column), TextSegment},
                       static_cast<std::uint16_t>(character | attribute << 8));
}

void WriteTextRow(ServiceContext& ctx, const GlyphRow& glyphs, std::uint8_t row, std::uint8_t left,
                  std::uint8_t right, std::uint32_t middles, std::uint8_t attribute) {
    WriteTextChar(ctx, row, left, glyphs.left, attribute);
    const auto cell = static_cast<std::uint16_t>(glyphs.middle | attribute << 8);
    FarPtr at{TextCellAddress(row, static_cast<std::uint8_t>(left + 1)), TextSegment};
    for (std::uint32_t i = 0; i < middles; ++i, at = at.Advanced(2)) ctx.memory.Write16(at, cell);
    // Written last, so in a row one cell wide the right end replaces the left.
    WriteTextChar(ctx, row, right, glyphs.right, attribute);
}

std::uint32_t StringLength(Memory& memory, FarPtr text) {
    std::uint32_t length = 0;
    // The bound is tested before the read, so an unterminated string gives MaxStringBytes.
    while (length < MaxStringBytes && memory.Read8(text.Advanced(static_cast<int>(length))) != 0)
        ++length;
    return length;
}

}  // namespace velmor
