#pragma once
// Pixel rectangles and single pixels of the graphics screen: clear, paint,
// invert and fill a rectangle given in pixels, plot or XOR one pixel, and the
// horizontal and vertical lines that lines and boxes are made of.
//
// A PixelRect covers, on each of its scan lines, a first byte (pixels from
// x mod 8 on), whole middle bytes and a last byte (pixels up to
// (x + width - 1) mod 8); first and last are one byte when the rectangle lies
// within a byte. Nothing is clipped: a rectangle that leaves the screen writes
// into the following lines or off-screen memory, offsets wrapping within the
// 64 KiB plane. A width or height of 0 draws nothing. These operations work on
// the graphics screen only and do not look at `textMode`.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

struct PixelRect {
    std::uint16_t x = 0;       // left pixel column
    std::uint16_t y = 0;       // top scan line
    std::uint32_t width = 0;   // pixels (a line across the whole 16-bit range has 65,536)
    std::uint32_t height = 0;  // scan lines
};

// Normal Polarity: the rectangle becomes colour 15. Inverse: as PaintPixels.
void ClearPixels(ServiceContext& ctx, PixelRect rect);
// Normal Polarity: the rectangle's bits are cleared in the planes of the map
// mask in force (on white this leaves the drawing colour). Inverse: as ClearPixels.
void PaintPixels(ServiceContext& ctx, PixelRect rect);
// The rectangle's bits are inverted in the planes of the map mask in force.
void InvertPixels(ServiceContext& ctx, PixelRect rect);
// The rectangle's pixels become the client colour `colour` (0 to 15).
void FillPixels(ServiceContext& ctx, PixelRect rect, std::uint8_t colour);

// The pixel becomes the client drawing colour; the pointer is not hidden.
void PlotPixel(ServiceContext& ctx, std::uint16_t x, std::uint16_t y);
// The pixel is XORed with `drawColour` (the client colour XOR 0Fh).
void XorPixel(ServiceContext& ctx, std::uint16_t x, std::uint16_t y);

// The lines of DrawLine, DrawBox and the XOR line functions, both ends
// included, in either order: inverted in the planes of the map mask while
// `xorDrawing` is 1, otherwise filled with the client colour (normal Polarity)
// or the stored colour (inverse Polarity).
void HorizontalLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t x2, std::uint16_t y);
void VerticalLine(ServiceContext& ctx, std::uint16_t x, std::uint16_t y1, std::uint16_t y2);

// XOR drawing on (function select XOR, `xorDrawing` 1) and off again.
void BeginXorDrawing(ServiceContext& ctx);
void EndXorDrawing(ServiceContext& ctx);

}  // namespace velmor
