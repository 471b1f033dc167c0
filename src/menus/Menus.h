#pragma once
// The menu bar across the top two rows and the pull-down menus under its titles.
//
// MenuBar (client memory, function 04h): a zero-terminated string; character
// i is drawn in row 0, column i. A title is a run of characters other than
// space; its TitleSpan is its first column and the column of the space or 00h
// after it. At most 40 titles are recorded (further ones are drawn, not
// recorded). Row 1 is the bar's lower edge (graphics: SystemFont glyph 5Fh,
// bank 0, in all 80 columns; text: C4h).
//
// PullDownList (client memory, function 05h): one PullDown per title, in
// title order, back to back:
//   byte  FFh marker (no other byte of a PullDown may be FFh)
//   byte  item count n, 1 to 254
//   n zero-terminated strings, the items top to bottom, each under 1000 bytes.
// An item whose first byte is 2Eh is a separator (its length is all that
// counts), 08h a disabled item whose text follows; neither can be chosen. The
// box is W = (length of the first item that is no separator) + 2 columns wide
// and covers rows 1 to n + 2 under the title's first column; item k is on row
// k + 1. Every item should be W - 2 bytes long (a disabled one counting its
// 08h): its right border follows its text.
//
// Pull-down decorations, graphics (SystemFont, the pointer hidden, slot 0
// lent to the SystemFont): item rows 5Ah (bank 1) on both sides, separators
// W - 2 glyphs 2Eh (bank 0), disabled text through the GreyedBlitter, normal
// text through the plain string loop; bottom row 5Bh, 5Ch..., 5Dh (bank 1).
// Text screen, `textModeAttribute`: C2h at both ends of row 1, B3h on both
// sides, disabled text with the attribute's bit 3 flipped, bottom row C0h,
// C4h..., D9h. The area under the box is kept in the save buffer while it is
// open (status 03h without one, and then the box stays on the screen).
//
// MenuMemoryRecord (client memory; record i at menuMemorySegment:
// menuMemoryOffset + 16 x i, 8 of its 16 bytes used):
//   0 byte title from 0     1 byte item     2 word skip-list position
//   4 word PullDown offset  6 word offset of the current item's string
//
// RunMenu returns AH = title from 1 and AL = item, both 0 when cancelled (Esc,
// F10, the Alt tap, or a mouse button released outside the items). A hot key
// (see HotKeys.h) ends it as Enter does; exitReason and exitCode tell. While it
// runs, the low byte of exitCode is the pointer-follow flag: FFh until a key
// is read after the pull-down opened (the highlight then waits for the
// pointer), 00h afterwards.

#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"
#include "platform/FarPtr.h"

namespace velmor {

inline constexpr std::uint32_t MaxMenuItemBytes = 1000;  // an item string is shorter

// Draws the bar in `menuColour` and records the titles.
void DrawMenuBarAt(ServiceContext& ctx, FarPtr bar);

// The menu run on the PullDownList at list; the result as (title from 1, item).
struct MenuChoice {
    std::uint8_t title = 0;
    std::uint8_t item = 0;
};
MenuChoice RunMenuOn(ServiceContext& ctx, FarPtr list, std::uint16_t clientDS);

// The MenuMemoryRecord that menuMemoryIndex selects; the grid chooser keeps
// its position in the same records.
FarPtr MenuMemoryRecord(const ServiceState& state);

// The title (from 1) under a pixel of row 0, or 0.
std::uint8_t HitTestMenuBar(const ServiceState& state, std::uint16_t x, std::uint16_t y);

}  // namespace velmor
