#pragma once
// State of text output that only the text subsystem uses.

#include <cstdint>

namespace velmor {

struct TextState {
    // 1 only while DrawStringToControl runs: the plain string loop then also
    // stops at codes below 20h and at FFh.
    std::uint8_t stopAtControls = 0;
    // Arguments of the glyph block being drawn (DrawGlyphBlock, XorGlyphBlock).
    std::uint8_t blockFirstCode = 0;
    std::uint8_t blockRow = 0;
    std::uint8_t blockColumn = 0;
    std::uint8_t blockWidth = 0;
    std::uint8_t blockHeight = 0;
};

}  // namespace velmor
