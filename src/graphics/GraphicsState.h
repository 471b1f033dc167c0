#pragma once
// State of the graphics engine that only it uses.

#include <cstdint>

namespace velmor {

// The brush of shape operation 6 (saved with the ContextBlock and by command lists).
struct Brush {
    std::uint8_t brushHeight = 1;
    std::uint32_t brushMaskLow = 0x00000001;
    std::uint32_t brushMaskHigh = 0x80000000;
};

// The ellipse in progress, and the XOR drawing flag of lines and shapes.
struct ShapeState {
    std::uint16_t shapeCentreX = 320;
    std::uint16_t shapeCentreY = 100;
    std::uint16_t shapeRadiusX = 300;
    std::uint16_t shapeRadiusY = 94;
    // 1 while an XOR line, box, pixel or shape is drawn (the function select is
    // XOR for the same time); 0 between calls.
    std::uint8_t xorDrawing = 0;
};

}  // namespace velmor
