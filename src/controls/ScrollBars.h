#pragma once
// The two scroll bars: one vertical and one horizontal at a time, each a
// strip of SystemFont glyph cells with a thumb that shows a position among N
// (the mapping is ScrollBarMapping.h; the block is ScrollBarState). The bars
// only show a position: nothing of them reacts to the pointer, except the
// vertical bar's arrow cells while a list box runs (its arrow region).
//
// Pieces, glyphs of bank 0 of the SystemFont; a pair is two consecutive
// codes side by side (the code named and the next):
//   vertical track          C8h C9h on every thumb row but the last, CAh CBh
//                           on the last
//   vertical, disabled      CCh CDh first row, CEh CFh between, D0h D1h last
//                           (when it is not also the first)
//   up / down arrow         FCh FDh above the first row, FAh FBh below the last
//   separator               a line 16 pixels wide on the scan line above the
//                           bar's top cell
//   horizontal track        D2h D3h at the first column, D3h D4h every second
//                           column after it, then D6h D7h at the last thumb
//                           column or D7h alone one column further
//   horizontal, disabled    C4h, D5h in every column after it up to the last
//                           thumb column, C5h one column further (single cells)
//   end pieces              F6h F7h left of the track, F8h F9h right of it
//   thumb                   C4h C5h (both bars)
// The thumb is drawn in `scrollThumbColour`, everything else in
// `scrollBarColour` (colour scheme slots 7 and 6). Cells under the track and
// the thumb are cleared to the background first, as ClearCells clears.
//
// While a bar is drawn, slot 0 of `fontSlots` names the SystemFont and
// `textAttribute` is 0; slot 0 is given back afterwards and `textAttribute`
// stays 0, `fillBytes` FFh FFh. Glyphs go through `glyphBlitter` as glyph
// blocks do. The bars are drawn on the graphics screen only: on the text
// screen the operations keep their state and draw nothing.

#include <cstdint>

#include "controls/ScrollBarMapping.h"
#include "core/ServiceContext.h"
#include "platform/FarPtr.h"

namespace velmor {

enum class ArrowCells : std::uint8_t { No, Yes };
enum class EndPieces : std::uint8_t { No, Yes };

// Defines and draws the vertical bar in columns `column` and `column` + 1,
// rows top to bottom (arrows, when asked for, in the top and bottom rows;
// they also set the list box's arrow region), with `positions` positions and
// the thumb on the first. 0 or 1 positions: the bar is drawn disabled.
void InitVerticalBar(ServiceContext& ctx, ArrowCells arrows, std::uint8_t column, std::uint8_t top,
                     std::uint8_t bottom, std::uint32_t positions);
// Defines and draws the horizontal bar on `row`, columns first to last (end
// pieces, when asked for, in the two columns at either end).
void InitHorizontalBar(ServiceContext& ctx, EndPieces ends, std::uint8_t row, std::uint8_t first,
                       std::uint8_t last, std::uint32_t positions);

// Moves a thumb back or forward by a number of units of value, or to a
// position 1 to N (0 is taken as 1), redrawing the track under the old thumb
// cell and the thumb where it now stands. Inactive bars do nothing.
void MoveThumbBack(ServiceContext& ctx, ScrollBar bar, std::uint16_t units);
void MoveThumbForward(ServiceContext& ctx, ScrollBar bar, std::uint16_t units);
void SetThumb(ServiceContext& ctx, ScrollBar bar, std::uint32_t position);

// Draws a bar whole from its state (track, arrows or end pieces, thumb).
void DrawScrollBar(ServiceContext& ctx, ScrollBar bar);

// The 40-byte block to and from client memory. The restore draws nothing;
// when the vertical bar has arrows it sets the arrow region again.
void SaveScrollBarsTo(ServiceContext& ctx, FarPtr buffer);
void RestoreScrollBarsFrom(ServiceContext& ctx, FarPtr buffer);

}  // namespace velmor
