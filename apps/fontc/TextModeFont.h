#pragma once
// The adapter's 8 x 16 character generator: 256 glyphs of 16 bytes in code
// page 437 order (bit 7 the leftmost pixel, a 1 bit lit), converted from a
// bitmap font that has an 8 x 16 strike and a Unicode character map.

#include <array>
#include <cstdint>
#include <string>

#include "FreeType.h"

namespace velmor::fontc {

constexpr int TextGlyphWidthPx = 8;
constexpr int TextGlyphHeightPx = 16;
constexpr int TextFontSize = 256 * TextGlyphHeightPx;

// The Unicode character shown for each code of code page 437 (0 for code 00h,
// which is blank).
extern const std::array<char32_t, 256> Cp437ToUnicode;

std::array<std::uint8_t, TextFontSize> ConvertTextModeFont(const FtLibrary& library,
                                                           const std::string& path);

}  // namespace velmor::fontc
