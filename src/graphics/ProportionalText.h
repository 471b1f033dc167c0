#pragma once
// Text in the ProportionalFont of font slot 0 at any pixel position of the
// graphics screen.
//
// Three renderers share the font access: transparent (only the ink pixels
// change, to the ink colour), XOR (the ink pixels are XORed, so a second
// drawing removes the text) and opaque (the whole character cell, the glyph's
// width plus `charSpacing` by the line height, is painted: ink in the ink
// colour, everything else colour 15). The ink colour is the text element
// colour, or the map mask's colour while element colours are off.
//
// Strings end at 00h; 0Ah is skipped; 0Dh starts a new line under the first,
// line gap + line height lower, unless that line would end below
// `clipBottom`, which ends the string. Characters that the font does not hold
// are skipped without moving the pen. A character that would reach
// `clipRight` is not drawn (the right clip edge is exclusive here); the left
// and top edges of the clip window are not looked at.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

enum class TextStyle { Transparent, Xor, Opaque };

// Where the pen ended: x after the last character, y the top of the last line used.
struct PenPosition {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};

PenPosition DrawTextAt(ServiceContext& ctx, FarPtr text, std::uint16_t x, std::uint16_t y,
                       TextStyle style);
PenPosition DrawCharAt(ServiceContext& ctx, std::uint8_t code, std::uint16_t x, std::uint16_t y,
                       TextStyle style);

}  // namespace velmor
