#pragma once
// Drawing and erasing the pointer image in the planar frame buffer. Both run
// with the graphics controller at rest on entry (write mode 0, replace, bit
// mask FFh, set/reset off) and leave it so, with the read map select at
// plane 0 and the map mask back at the drawing state's mask.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

// Saves the background and draws the image with its hot spot at (x, y),
// clipped to the screen; a request while a drawing is in progress is dropped.
void DrawPointerImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y);

// Writes the saved background back when the image is drawn.
void ErasePointerImage(ServiceContext& ctx);

}  // namespace velmor
