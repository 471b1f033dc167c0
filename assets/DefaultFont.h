#pragma once
// Font data built from the sources in assets/ when the project is built.

#include <cstdint>
#include <span>

namespace velmor {

// The host's system font block (a SystemFontData), as the host program puts
// it in machine memory behind vector F4h.
std::span<const std::uint8_t> DefaultSystemFontData();

// The adapter's 8 x 16 character generator: 256 glyphs of 16 bytes, code page
// 437 order, bit 7 the leftmost pixel.
std::span<const std::uint8_t> TextModeFont8x16();

}  // namespace velmor
