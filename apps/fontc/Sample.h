#pragma once
// The picture of velmor's fonts for the documentation: every proportional
// font of the block, drawn from the glyph records that were built; windows,
// a menu, buttons, boxes and scroll bars put together from the system font as
// the service draws them; both banks of the system font; and the text-mode
// character generator.

#include <cstdint>
#include <span>
#include <string>

namespace velmor::fontc {

void WriteSamplePicture(const std::string& path, std::span<const std::uint8_t> block,
                        std::span<const std::uint8_t> textModeFont);

}  // namespace velmor::fontc
