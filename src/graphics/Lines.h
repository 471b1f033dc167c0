#pragma once
// Straight lines and rectangle outlines on the graphics screen, each also in
// an XOR form that a second drawing undoes (rubber-band feedback).
//
// A line whose ends share a column or a scan line is drawn as a one-pixel
// rectangle (see PixelRects.h); any other line by Bresenham's rule from the
// first end: d = 2 x minor - major, one pixel per step along the major axis,
// and a step along the minor axis whenever d is not below 0 (a d of 0 steps).
// Polarity: slanted lines take the client colour (normal) or colour 15
// (inverse); horizontal and vertical ones the client colour or the stored one.
// Nothing is clipped.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

// Both end pixels included.
void DrawLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
              std::uint16_t y2);
void XorLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
             std::uint16_t y2);
void XorHorizontalLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t x2, std::uint16_t y);
void XorVerticalLine(ServiceContext& ctx, std::uint16_t x, std::uint16_t y1, std::uint16_t y2);

// The outline through two opposite corners; the corners are drawn twice.
void DrawBox(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
             std::uint16_t y2);
// The outline XORed, each outline pixel once when the corners differ in both coordinates.
void XorBox(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
            std::uint16_t y2);

}  // namespace velmor
