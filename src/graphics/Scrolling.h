#pragma once
// Moving the contents of a window of the screen up, down, left or right and
// filling the vacated part.
//
// Graphics screen: whole bytes are copied through the latches in write mode 1,
// so all four planes move at once. Vertical scrolls fill the vacated scan
// lines with a byte in every plane (a 1 bit gives colour 15, a 0 bit colour 0);
// horizontal ones fill the vacated bytes with a colour. With `scrollNoFill` 1
// the vacated part keeps what it held. Text screen: vertical scrolls are the
// BIOS's window scrolls (INT 10h 06h and 07h); horizontal ones move cells and
// always fill with blanks in the given attribute.
//
// All bounds are inclusive. A window turned inside out moves nothing; an
// amount larger than the window vacates it whole.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

// A window of character cells (rows of 8 scan lines and byte columns on the
// graphics screen).
struct CellWindow {
    std::uint8_t top = 0, left = 0, bottom = 0, right = 0;
};

// A window of scan lines and byte columns (0 to 79) of the graphics screen.
struct LineWindow {
    std::uint16_t top = 0, bottom = 0;
    std::uint8_t left = 0, right = 0;
};

// Graphics only (they do not look at `textMode`).
void ScrollDownPixels(ServiceContext& ctx, LineWindow window, std::uint16_t lines,
                      std::uint8_t fill);
void ScrollUpPixels(ServiceContext& ctx, LineWindow window, std::uint16_t lines, std::uint8_t fill);

// Both screen kinds. fill: the attribute on the text screen; on the graphics
// screen the fill byte (vertical) or the colour (horizontal).
void ScrollDown(ServiceContext& ctx, CellWindow window, std::uint8_t rows, std::uint8_t fill);
void ScrollUp(ServiceContext& ctx, CellWindow window, std::uint8_t rows, std::uint8_t fill);
void ScrollLeft(ServiceContext& ctx, CellWindow window, std::uint8_t columns, std::uint8_t fill);
void ScrollRight(ServiceContext& ctx, CellWindow window, std::uint8_t columns, std::uint8_t fill);

}  // namespace velmor
