#pragma once
// Axis-aligned ellipses by a midpoint traversal in 32-bit integer arithmetic.
// One traversal of the outline, from the rightmost point up to the top in a
// steep region and a flat region, drives one of seven shape operations, each
// step serving the four symmetric plotting positions (upper and lower right,
// upper and lower left) at horizontal distance x and vertical distance y from
// the centre. Any operation may also record the step's (x, y) as a
// ShapeRecord, which gives the client the exact shape.
//
// ShapeRecord (4 bytes, one per step, one after the other in the client's
// buffer): word x, the half-width; word y, the line index (0 on the centre
// line, 1 on the lines just above and below it, ...). A buffer must hold at
// most a + b + 1 records.
//
// Nothing is clipped: plotting positions that leave the screen move on
// through the plane, their addresses wrapping within 64 KiB.

#include <cstdint>
#include <optional>

#include "core/ServiceContext.h"

namespace velmor {

enum class ShapeOperation : std::uint8_t {
    Outline = 0,       // the drawing colour, each step's four pixels
    XorOutline = 1,    // XOR with `drawColour`, each outline pixel once
    FilledBlack = 2,   // spans in colour 0
    FilledWhite = 3,   // spans in colour 15
    XorFilled = 4,     // spans XORed with `drawColour`, each pixel once
    Filled = 5,        // spans in the drawing colour
    ThickOutline = 6,  // brush stamps in the drawing colour, thickened inwards
};
inline constexpr int ShapeOperationCount = 7;

// Draws the ellipse of centre (centreX, centreY) and radii a (horizontal) and
// b (vertical); with a record buffer, writes one ShapeRecord per step there.
// Returns the number of steps. Radii of 0 are drawn as given (a point or a
// horizontal line); the service functions refuse them where they must.
std::uint16_t DrawEllipse(ServiceContext& ctx, ShapeOperation operation, std::uint16_t centreX,
                          std::uint16_t centreY, std::uint16_t a, std::uint16_t b,
                          std::optional<FarPtr> records = std::nullopt);

// The brush of ShapeOperation 6: height 1 to 23 lines, width 1 to 23 pixels;
// other values are ignored.
void SetBrush(ServiceContext& ctx, std::uint8_t heightLines, std::uint8_t widthPx);

}  // namespace velmor
