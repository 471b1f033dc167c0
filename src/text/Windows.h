#pragma once
// Windows, boxes and glyph decorations: the framed shapes clients build their
// screens from. On the graphics screen they are drawn from glyphs of the
// SystemFont (the block at `systemFont`, read as a CellFont), on the text
// screen from box-drawing characters. Positions are character cells; rows and
// columns are bytes and wrap, and nothing is clipped.
//
// Window (corners top, left, bottom, right, all inclusive; W = right - left + 1):
//
//   graphics                              text
//   row top       B0h B1h.. B2h  (bank 0)  D5h CDh.. B8h
//   row top + 1   B3h B4h.. B5h  (bank 0)  C6h CDh.. B5h
//   sides         54h ...   55h  (bank 1)  B3h ...   B3h
//   row bottom    BCh 5Fh.. BDh  (bank 0)  C0h C4h.. D9h
//
// The title bar's second style (DrawTitleBar with a selector 01h-FEh) is
// B6h B7h B8h over B9h BAh BBh. The frame is drawn in `frameColour` by the
// PlainBlitter straight from the SystemFont, whatever `glyphBlitter` and the
// font slots say; the title-bar rows are cleared first, the inside is never
// touched. On the text screen the attribute is 70h + the client colour of
// `frameColour` while element colours are on, else `textModeAttribute`.
//
// Box (top-left cell, width and height in cells):
//
//   graphics (bank 0)      text
//   D8h D9h.. DAh          DAh C4h.. BFh
//   DBh ...   DCh          B3h ...   B3h
//   DDh DEh.. DFh          C0h C4h.. D9h
//
// A box always saves the area it covers into the save buffer first, then
// clears it and draws its frame through `glyphBlitter`, with slot 0 lent to
// the SystemFont for the duration and `textAttribute` 0, in the drawing
// colour (boxes select no element colour). The two icon boxes then draw a
// glyph block of 7 x 4 cells at (top + 1, left + 2) from bank 1 of the
// client's slot 0: codes 00h-1Bh in colour 4 (the first icon), codes 1Ch-37h
// in the drawing colour (the second).
//
// Button label (graphics, `iconColour`): two rows, BEh BFh.. C0h over
// C1h C2h.. C3h, with the inner width's columns between the ends; the label
// is drawn 4 scan lines raised from the lower row's second cell, so that it
// sits across the middle of the two rows.
//
// Window title: centred between the corners' columns, start column
// left + (right - left) / 2 - (length - 1) / 2 (bytes). Graphics: an 8-line
// band across the middle of the title bar is cleared and the title drawn
// through the client's font, 4 scan lines raised from row top + 1, in
// `titleColour`. Text: written on row top in the given attribute.
//
// Save-under (`saveUnderOn` 1): OpenWindow saves its whole area into the
// save buffer and CloseWindow puts it back; otherwise CloseWindow repaints
// the area with the desktop pattern in `desktopColour`. The buffer holds one
// area at a time, so nested windows need save-under off or a buffer each.
// Saves and restores leave status 03h when no buffer is set; the shapes are
// drawn all the same.
//
// Minimum sizes: frames and boxes at least 3 columns; graphics windows and
// boxes at least 3 rows, text windows 4. Smaller shapes draw what fits:
// the left end, then the right end over it; a middle run only from 3
// columns; sides only from 3 rows; a bottom only below the title bar; a box
// of 0 columns or rows draws no glyphs at all.

#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"
#include "graphics/CellRects.h"
#include "platform/FarPtr.h"

namespace velmor {

// A left end, a repeated middle and a right end.
struct GlyphRow {
    std::uint8_t left;
    std::uint8_t middle;
    std::uint8_t right;
};

// SystemFont glyph codes (before `firstGlyphCode` is taken off).
namespace SystemGlyph {
inline constexpr GlyphRow TitleUpper{0xB0, 0xB1, 0xB2};
inline constexpr GlyphRow TitleLower{0xB3, 0xB4, 0xB5};
inline constexpr GlyphRow PlainTitleUpper{0xB6, 0xB7, 0xB8};
inline constexpr GlyphRow PlainTitleLower{0xB9, 0xBA, 0xBB};
inline constexpr GlyphRow WindowBottom{0xBC, 0x5F, 0xBD};
inline constexpr std::uint8_t WindowLeftSide = 0x54;   // bank 1
inline constexpr std::uint8_t WindowRightSide = 0x55;  // bank 1
inline constexpr GlyphRow BoxTop{0xD8, 0xD9, 0xDA};
inline constexpr GlyphRow BoxSides{0xDB, 0x00, 0xDC};
inline constexpr GlyphRow BoxBottom{0xDD, 0xDE, 0xDF};
inline constexpr GlyphRow ButtonUpper{0xBE, 0xBF, 0xC0};
inline constexpr GlyphRow ButtonLower{0xC1, 0xC2, 0xC3};
}  // namespace SystemGlyph

// Text-screen characters.
namespace TextGlyph {
inline constexpr GlyphRow WindowTop{0xD5, 0xCD, 0xB8};
inline constexpr GlyphRow WindowSecond{0xC6, 0xCD, 0xB5};
inline constexpr GlyphRow BoxTop{0xDA, 0xC4, 0xBF};
inline constexpr GlyphRow Bottom{0xC0, 0xC4, 0xD9};
inline constexpr std::uint8_t Side = 0xB3;
inline constexpr std::uint8_t Blank = 0x20;
}  // namespace TextGlyph

// The icons of the icon boxes: 7 x 4 glyph blocks in bank 1 of slot 0.
inline constexpr std::uint8_t IconColumns = 7;
inline constexpr std::uint8_t IconRows = 4;
inline constexpr std::uint8_t IconBank = 1;
inline constexpr std::uint8_t FirstIconCode = 0x00;
inline constexpr std::uint8_t SecondIconCode = 0x1C;
// The first icon's plane mask: client colour 4, stored.
inline constexpr std::uint8_t FirstIconPlaneMask = 0x0B;

// Scan lines by which titles and button labels are raised from their row.
inline constexpr std::uint8_t DecorationRaiseLines = 4;

// Window corners, all inclusive.
struct WindowCorners {
    std::uint8_t top = 0;
    std::uint8_t left = 0;
    std::uint8_t bottom = 0;
    std::uint8_t right = 0;
};

// The cells a window covers (width and height taken in 8 bits).
CellRect WindowArea(const WindowCorners& corners);

enum class WindowShape : std::uint8_t { Frame, TitleBar, SecondTitleBar };
enum class BoxIcon : std::uint8_t { None, First, Second };

// The frame of DrawWindowFrame, OpenWindow and DrawTitleBar on the screen
// `textMode` selects, with the colours named above; the map mask ends at
// `drawColour`.
void DrawWindowShape(ServiceContext& ctx, const WindowCorners& corners, WindowShape shape);
void OpenWindowAt(ServiceContext& ctx, const WindowCorners& corners);
void CloseWindowAt(ServiceContext& ctx, const WindowCorners& corners);
// top, left and right are the window's; attribute is the `textAttribute` of
// the title (a FontSelector on the graphics screen).
void DrawWindowTitleAt(ServiceContext& ctx, std::uint8_t top, std::uint8_t left, std::uint8_t right,
                       std::uint8_t attribute, FarPtr title);

// The box of DrawGlyphBox and DrawPlainGlyphBox, with the icon of
// DrawBoxWithIcon1 or DrawBoxWithIcon2 on the graphics screen.
void DrawBoxShape(ServiceContext& ctx, const CellRect& box, BoxIcon icon = BoxIcon::None);
void RemoveBoxShape(ServiceContext& ctx, const CellRect& box);
// innerColumns between the two ends; attribute is the label's `textAttribute`.
void DrawButtonLabelAt(ServiceContext& ctx, std::uint8_t top, std::uint8_t left,
                       std::uint8_t innerColumns, std::uint8_t attribute, FarPtr label);

}  // namespace velmor
