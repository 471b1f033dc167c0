#pragma once
// The list box run and the grid chooser: the keyboard and the mouse belong to
// the list box until an item is chosen or something else ends the run (a hot
// key, an arrow key at an edge whose exit is on, a client region, a menu-bar
// title); and the edge exits, which let an arrow key at an edge of the grid
// end the run instead of stopping there.
//
// The run's mode byte, listBoxMode, is the owner byte of the grid region:
//   01h  leave the current item highlighted on return
//   10h  a click on a menu-bar title ends the run
//   20h  pointer mode: the pointer stays where it is when the item is first
//        shown (cleared once the run has started)
//   40h  bar mode; a click on another item only makes it current
//   80h  bar mode; a click on any item chooses it
// Pointer mode (40h and 80h clear) shows no bar: the pointer is placed on
// the centre of the current item after each move. Without the pointer shown
// every run is in bar mode.
//
// exitReason on return: 0 an item was chosen (exitCode 1C0Dh after a mouse
// choice), 1 a hot key, 2 an edge exit (edgeHit 1 top, 2 bottom, 3 left,
// 4 right; high byte of exitCode the key's scan code), 3 a client region
// (exitCode its value), 4 a menu-bar title (exitCode its code).
//
// The grid chooser keeps its position in a MenuMemoryRecord: word 0 item
// index, byte 2 screen row, byte 3 screen column, word 4 grid row, byte 6
// grid column.

#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"

namespace velmor {

// The run itself: keepCurrent false starts at the first item; `mode` as BL,
// `modeHigh` as BH of RunListBox. Fills AX, BX and DX of `regs`.
void RunListBoxIn(ServiceContext& ctx, bool keepCurrent, std::uint8_t mode, std::uint8_t modeHigh,
                  Registers& regs);

}  // namespace velmor
