#pragma once
// Capturing a rectangle of the graphics screen into the save buffer as a
// PlaneImage (the counterpart of PutImage, graphics/Images.h).
//
// The image always has the full size asked for: four planes of
// bytesPerLine x height bytes, bytesPerLine = width / 8 rounded up, line by
// line, byte k of a line holding the screen pixels x + 8k to x + 8k + 7 (so
// the image is left-aligned whatever x is). Of a rectangle that crosses the
// right or bottom edge of the pixel clip window only the visible part is
// copied: the buffer bytes of cut-off columns and lines keep what they held,
// and every plane still starts at a multiple of the full plane size. Pixels
// beyond the visible width inside the last copied byte come from the screen
// as they are. The left and top edges of the clip window are not applied.
// The buffer runs on across 64 KiB boundaries, so an image may exceed 64 KiB
// in total; nothing compares its size with the client's buffer.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

// No save buffer gives status 03h; an empty rectangle or one that starts
// right of or below the clip window copies nothing.
void GetImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
              std::uint16_t height);

}  // namespace velmor
