#pragma once
// The drawing state: the drawing colour, the Polarity, the desktop pattern,
// the plane enable mask and the two clip windows.
//
// Colours are stored complemented. A client names colours 0 (black) to 15
// (white); `drawColour` and the element colours of `colourScheme` hold the
// client colour XOR 0Fh (only the low four bits are complemented). Used as a
// map mask, the stored colour selects the planes in which the client colour
// has a 0 bit: clearing those planes of a white pixel leaves the client colour.
//
// The map mask is only ever written through ServiceContext::SetPlaneMask
// (value AND `planeEnableMask`, the value kept in `mapMaskShadow`) and
// ApplyElementColour (the same, only while `elementColoursOn` is 1); between
// operations it rests at `drawColour` AND `planeEnableMask`.

#include "core/ApiTable.h"
#include "core/ServiceContext.h"

namespace velmor {

// The one switch of the Polarity. Every Polarity-dependent operation (the
// glyph blitters, the cell fills, ClearScreen, the pixel rectangles and the
// lines) asks IsNormalPolarity when it draws, so switching stores the flag and
// a restored ContextBlock is in force as soon as it is back.
void SetPolarity(ServiceContext& ctx, bool normal);
inline bool IsNormalPolarity(const ServiceState& state) {
    return state.contextBlock.run.normalPolarity != 0;
}

// The element colours: the slots of `colourScheme` (6 and 7 serve the dialog controls).
namespace ColourSlot {
inline constexpr int Icon = 0;
inline constexpr int Desktop = 1;
inline constexpr int Text = 2;
inline constexpr int Frame = 3;
inline constexpr int Menu = 4;
inline constexpr int Title = 5;
}  // namespace ColourSlot

// The stored form of a client colour and back.
constexpr std::uint8_t StoredColour(std::uint8_t clientColour) {
    return clientColour ^ 0x0F;
}
constexpr std::uint8_t ClientColour(std::uint8_t storedColour) {
    return storedColour ^ 0x0F;
}

}  // namespace velmor
