#pragma once
// Renders a scalable font at one pixel size into a proportional font with the
// standard index (codes 20h-7Fh), monochrome and hinted, without any grey.

#include <cstdint>
#include <string>
#include <vector>

#include "FontList.h"
#include "FreeType.h"

namespace velmor::fontc {

struct RenderedFont {
    std::vector<std::uint8_t> bytes;  // the proportional font, catalogue entry first
    int lineHeightPx = 0;
    int baselinePx = 0;
    int widenedGlyphs = 0;  // glyphs made wider than their advance to hold their ink
};

// `fontDir` is the directory the entry's file name is taken from.
RenderedFont RenderProportionalFont(const FtLibrary& library, const FontSpec& entry,
                                    const std::string& fontDir);

}  // namespace velmor::fontc
