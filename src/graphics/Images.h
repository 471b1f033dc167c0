#pragma once
// Drawing a PlaneImage from the save buffer at any pixel position, clipped to
// the pixel clip window.
//
// PlaneImage of width w and height h: four planes one after the other, plane
// 0 first, each P = bytesPerLine x h bytes, bytesPerLine = (w - 1) / 8 + 1;
// within a plane the lines run top to bottom, bit 7 of each byte the leftmost
// pixel. Image pixel (i, j) is drawn at (x + i, y + j) whatever the clipping,
// so a clipped image keeps its place. A mono image uses plane 0 for all four
// planes: colour 15 where its bits are 1, colour 0 where they are 0.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

enum class ImagePlanes { Four, Mono };

// Nothing happens for an empty image, one wholly outside the clip window or
// one of more than 65,535 bytes per plane; no save buffer gives status 03h.
void PutImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
              std::uint16_t height, ImagePlanes planes);

// 61h, C4h.
void RegisterImageHandlers(ApiTable& table);

}  // namespace velmor
