#pragma once
// Assembles the host's system font block (layout in BlockFormat.h) from two
// cell-font banks and the rendered proportional fonts, and reads a built block
// back for the sample picture.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "GlyphArt.h"
#include "ProportionalRenderer.h"

namespace velmor::fontc {

// Bank 0 glyphs 00h and 01h share their bytes with the block header.
inline constexpr std::array<ReservedGlyph, 2> HeaderGlyphs{{
    {0x00, "bank 0 glyphs 00h and 01h hold the block header"},
    {0x01, "bank 0 glyphs 00h and 01h hold the block header"},
}};

// `defaultFont` is the catalogue number (from 1) of the font for ordinary
// text, 0 for none.
std::vector<std::uint8_t> BuildSystemFontBlock(const CellBank& bank0, const CellBank& bank1,
                                               const std::vector<RenderedFont>& fonts,
                                               int defaultFont);

// A glyph record inside a built block.
struct GlyphRecordView {
    int widthPx = 0;
    int rows = 0;
    int top = 0;
    std::span<const std::uint8_t> bitmap;  // rows x bytes per row, 0 bits ink
};

// A proportional font inside a built block (standard index).
class FontView {
public:
    explicit FontView(std::span<const std::uint8_t> font) : font_(font) {}

    std::string Name() const;  // the catalogue entry without its padding
    int LineHeightPx() const;
    int BaselinePx() const;
    int CharSpacingPx() const;
    int LineGapPx() const;
    std::optional<GlyphRecordView> Glyph(int code) const;

private:
    std::span<const std::uint8_t> font_;
};

// The fonts of the block's list in catalogue order; throws Error when the list
// does not lie inside the block.
std::vector<FontView> FontsOfBlock(std::span<const std::uint8_t> block);

}  // namespace velmor::fontc
