// The grid chooser: a plain grid defined from the registers, run as a list
// box, with its position kept in the menu memory when that is on.

#include <cstdint>

#include "controls/ListBox.h"
#include "controls/ListBoxRun.h"
#include "controls/Narrowing.h"
#include "core/HandlerList.h"
#include "core/Service.h"
#include "core/ServiceContext.h"
#include "menus/Menus.h"

namespace velmor {

namespace {

// The stored position, when it fits the grid; otherwise status 08h and the
// first cell.
void RestorePosition(ServiceContext& ctx) {
    // The limits checked here belong to the grid just defined, so DefinePlainGrid has to run
    // first.
    ListBoxState& b = ctx.state.contextBlock.listBox;
    Memory& memory = ctx.memory;
    const FarPtr record = MenuMemoryRecord(ctx.state);
    const std::uint16_t item = memory.Read16(record);
    const std::uint8_t row = memory.Read8(record.Advanced(2));
    const std::uint8_t column = memory.Read8(record.Advanced(3));
    const std::uint16_t gridRow = memory.Read16(record.Advanced(4));
    const std::uint8_t gridColumn = memory.Read8(record.Advanced(6));
    // The window edges are inclusive, while the item, grid row and grid column count from 0 and
    // must stay below their totals.
    const bool fits = item < b.itemCount && row >= b.listTop && row <= b.listBottom &&
                      column >= b.listLeft && column <= b.listRight && gridRow < b.gridRows &&
                      gridColumn < b.gridColumns;
    // Nothing has been written to the list box yet, so a mismatch leaves the first cell current as
    // a whole, and ChooseGrid still runs the grid after the status is set.
    if (!fits) {
        ctx.Fail(StatusCode::GridPositionMismatch);
        return;
    }
    b.currentItem = item;
    b.currentCellRow = row;
    b.currentCellColumn = column;
    b.currentRow = gridRow;
    b.currentColumn = gridColumn;
}

// Writes the seven bytes that RestorePosition reads: item word, screen row, screen column, grid
// row word, grid column. The two layouts must change together.
void SavePosition(ServiceContext& ctx) {
    const ListBoxState& b = ctx.state.contextBlock.listBox;
    Memory& memory = ctx.memory;
    const FarPtr record = MenuMemoryRecord(ctx.state);
    memory.Write16(record, b.currentItem);
    memory.Write8(record.Advanced(2), b.currentCellRow);
    memory.Write8(record.Advanced(3), b.currentCellColumn);
    memory.Write16(record.Advanced(4), b.currentRow);
    memory.Write8(record.Advanced(6), b.currentColumn);
}

void ChooseGrid(ServiceContext& ctx, Registers& regs, std::uint8_t startCell, std::uint16_t mode) {
    ServiceState& s = ctx.state;
    ListBoxState& b = s.contextBlock.listBox;
    const MenuSettings& memo = s.contextBlock.menus;
    s.contextBlock.input.clientDS = regs.ds;
    b.listSegment = ctx.service.Segment();
    DefinePlainGrid(ctx, PlainGrid{.count = regs.AL(),
                                   .columns = regs.BH(),
                                   .top = regs.DH(),
                                   .left = regs.DL(),
                                   .itemHeight = Byte(regs.si),
                                   .itemWidth = Byte(regs.di),
                                   .rowGap = regs.CH(),
                                   .columnGap = regs.CL()});
    // Start cells count from 1, and 0 means none. One beyond the grid is ignored, so a stored
    // position may still apply. The column test also guards the division below.
    if (startCell >= 1 && startCell <= b.itemCount && b.gridColumns != 0) {
        // With 4 columns, start cell 6 is index 5, which gives grid row 1 and grid column 1; the
        // screen cell is then worked out from those two.
        const auto index = Word(startCell - 1u);
        b.currentItem = index;
        b.currentRow = Word(index / b.gridColumns);
        b.currentColumn = Byte(index % b.gridColumns);
        b.currentCellRow = ItemCellRow(s, b.currentRow);
        b.currentCellColumn = ItemCellColumn(s, b.currentColumn);
    } else if (memo.menuMemoryOn != 0 && memo.menuMemoryRestore == 1) {
        RestorePosition(ctx);
    }
    // DefinePlainGrid left the first cell current; a start cell or a stored
    // position replaced it.
    RunListBoxIn(ctx, true, Byte(mode), Byte(mode >> 8), regs);
    // Saving needs only the memory to be on, while restoring also needs menuMemoryRestore to be 1.
    // The position is stored however the run ended.
    if (memo.menuMemoryOn != 0) SavePosition(ctx);
}

}  // namespace

// Start cell 0 selects none, so the grid opens at the stored position or the first cell, with both
// mode bytes 0.
void ChooseGridCellHandler(ServiceContext& ctx, Registers& regs) {
    ChooseGrid(ctx, regs, 0, 0);
}

// BL is the start cell, and BP holds two mode bytes that ChooseGrid passes on separately, low byte
// first.
void ChooseGridCellFromHandler(ServiceContext& ctx, Registers& regs) {
    ChooseGrid(ctx, regs, regs.BL(), regs.bp);
}

}  // namespace velmor
