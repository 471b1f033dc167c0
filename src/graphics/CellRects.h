#pragma once
// Cell rectangles: clearing, painting, inverting and hatching whole
// character cells on either screen.
//
// A CellRect is a top row, a left column and a width and height in cells. On
// the graphics screen a row is 8 scan lines and a column one byte (8 pixels);
// on the text screen both are one cell. The operation in progress keeps its
// CellRect in the state (`rectRow`, `rectColumn`, `rectWidth`, `rectHeight`).
//
// Validation, before anything is drawn or the pointer hidden: width 0 leaves
// status 01h, height 0 status 02h; while `rectClipping` is 1 (only during a
// save or restore) a top row below `bottomRow` leaves status 04h and sets the
// height to 0, a left column right of `rightColumn` status 04h and width 0.
// Nothing else checks the rectangle: rows below the screen land in the
// off-screen part of the planes, and every offset wraps at 64 KiB.
//
// The graphics fill with colour argument a: m = a in normal Polarity, NOT a
// in inverse. Every plane whose bit in m is 0 becomes all ones; every plane
// whose bit in m is 1 takes the pattern byte (the written byte is NOT the
// stored fill byte, `fillBytes` [0] on the rectangle's even scan lines, [1]
// on its odd ones). So a = 0 gives white in normal Polarity whatever the
// pattern, a = 0Fh the pattern in black and white, a = `drawColour` the client
// colour where the pattern has 0 bits and white where it has 1 bits. The fill
// runs with set/reset, map mask 0Fh (AND `planeEnableMask`), and ends with
// set/reset off and the map mask back at `drawColour`.
//
// ClearScreen clears the light screen in normal Polarity (white planes, text
// attribute 70h) and the dark screen in inverse Polarity: black planes, the
// graphics match to the text screen's attribute 07h.
//
// The graphics operations hide the pointer around their drawing; the
// text-screen forms do not.

#include <array>
#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"

namespace velmor {

struct CellRect {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    std::uint16_t width = 0;   // columns
    std::uint16_t height = 0;  // rows
};

// Stores rect as the CellRect in progress and validates it; false (with the
// status left) when the operation must stop.
bool ValidateCellRect(ServiceContext& ctx, const CellRect& rect);

// Internal operations for the other subsystems. Each stores its CellRect in
// the state and validates it as its function does; false when it stopped.

// Graphics fill; fillBytes in the stored (complemented) form.
bool CellFill(ServiceContext& ctx, const CellRect& rect, std::array<std::uint8_t, 2> fillBytes,
              std::uint8_t colour);
// Text screen: every cell becomes character and attribute, which the fill
// keeps as its `fillBytes`.
bool TextFill(ServiceContext& ctx, const CellRect& rect, std::uint8_t character,
              std::uint8_t attribute);
// Text screen: every cell takes the attribute; characters stay.
bool TextColour(ServiceContext& ctx, const CellRect& rect, std::uint8_t attribute);

// The functions of the same names, on the screen `textMode` selects.
bool ClearCells(ServiceContext& ctx, const CellRect& rect);
bool DarkenCells(ServiceContext& ctx, const CellRect& rect);
// pattern: high byte for even scan lines, low byte for odd (as the client gives it).
bool PatternCells(ServiceContext& ctx, const CellRect& rect, std::uint16_t pattern);
bool ColourCells(ServiceContext& ctx, const CellRect& rect, std::uint8_t colour);
// Graphics: every byte XORed with FFh in the planes of the current map mask;
// text: the two nibbles of every attribute exchanged.
bool InvertCells(ServiceContext& ctx, const CellRect& rect);
// Graphics only: scan line k of the rectangle XORed with `xorPattern`[k mod 8].
bool XorPatternCells(ServiceContext& ctx, const CellRect& rect);
void ClearScreen(ServiceContext& ctx);
// The desktop from firstRow to the last row (graphics: `textRows`, one row
// beyond the screen's last; text: row 24).
void PaintDesktop(ServiceContext& ctx, std::uint8_t firstRow);
// The text screen's 80 x 25 cells in `textModeAttribute` = background << 4 +
// foreground; characters stay. Does not look at `textMode`.
void PaintTextScreen(ServiceContext& ctx, std::uint8_t foreground, std::uint8_t background);

}  // namespace velmor
