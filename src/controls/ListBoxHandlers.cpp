// The list box functions and DrawIconGrid: registers in, the list box
// operations, nothing out.

#include "controls/ListBox.h"
#include "core/HandlerList.h"
#include "graphics/DrawingState.h"
#include "input/PointerGuard.h"

namespace velmor {

void SetListBoxTextHandler(ServiceContext& ctx, Registers& regs) {
    ServiceState& s = ctx.state;
    ListBoxState& b = s.contextBlock.listBox;
    // listSegment is one field that the label text and the item table share, so the last setter to
    // run decides the segment for both, whichever of the two it was called for.
    b.labelLines = regs.AL();
    b.listSegment = regs.bx;
    b.labelTextOffset = regs.si;
    b.labelFont = SegmentFirstPtr::From(s.contextBlock.run.fontSlots[0]);
    b.labelSelector = 0;
    b.labelAlignment = 0;
}

void SetListBoxIconsHandler(ServiceContext& ctx, Registers& regs) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    b.iconWidth = regs.BL();
    b.iconHeight = regs.BH();
    // The two offsets are kept apart from the icon size, so the icon need not start at the top
    // left corner of its item.
    b.iconColumnOffset = regs.CL();
    b.iconRowOffset = regs.CH();
    b.listSegment = regs.es;
    b.itemTableOffset = regs.dx;
    b.iconFont = SegmentFirstPtr{regs.si, regs.di};
}

void SetListBoxLabelsHandler(ServiceContext& ctx, Registers& regs) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    b.labelSelector = regs.AL();
    b.labelRowOffset = regs.BH();
    b.labelColumnOffset = regs.BL();
    b.labelLines = regs.CH();
    b.labelAlignment = regs.CL();
    b.listSegment = regs.es;
    b.labelTextOffset = regs.dx;
    b.labelFont = SegmentFirstPtr{regs.si, regs.di};
}

void SetListBoxItemsHandler(ServiceContext& ctx, Registers& regs) {
    SetListBoxItemsTo(ctx, regs.BH(), regs.cx, regs.DL(), regs.DH(), regs.si, regs.es);
}

void ShowListBoxHandler(ServiceContext& ctx, Registers& regs) {
    ShowListBoxArgs args;
    args.top = regs.BL();
    args.left = regs.BH();
    args.bottom = regs.CL();
    args.right = regs.CH();
    args.itemWidth = regs.DL();
    args.itemHeight = regs.DH();
    // DI packs both gaps, the column gap in its low byte and the row gap in its high byte: 0201h
    // gives a columnGap of 1 and a rowGap of 2.
    args.columnGap = static_cast<std::uint8_t>(regs.di);
    args.rowGap = static_cast<std::uint8_t>(regs.di >> 8);
    args.listSegment = regs.si;
    ShowListBoxIn(ctx, args);
}

void SaveListBoxHandler(ServiceContext& ctx, Registers& regs) {
    SaveListBoxTo(ctx, FarPtr{regs.di, regs.es});
}

void RestoreListBoxHandler(ServiceContext& ctx, Registers& regs) {
    // Any nonzero AL asks for the redraw, not just 1.
    RestoreListBoxFrom(ctx, FarPtr{regs.di, regs.es}, regs.AL() != 0 ? Redraw::Yes : Redraw::No);
}

void DrawIconGridHandler(ServiceContext& ctx, Registers& regs) {
    PlainGrid grid;
    grid.count = regs.DL();
    grid.columns = regs.DH();
    grid.top = regs.BH();
    grid.left = regs.BL();
    // The cast keeps the low byte of SI, and the next one that of DI; what the caller left in the
    // high bytes has no effect.
    grid.itemWidth = static_cast<std::uint8_t>(regs.si);
    grid.itemHeight = static_cast<std::uint8_t>(regs.di);
    grid.rowGap = regs.CH();
    grid.columnGap = regs.CL();
    DrawIconGridAt(ctx, FarPtr{regs.bp, regs.es}, grid);
}

// Draws through the same ListBoxState as a list box and leaves the grid's values there on return,
// so a list box defined earlier no longer has its table, icon settings and label offsets.
void DrawIconGridAt(ServiceContext& ctx, FarPtr itemTable, const PlainGrid& grid) {
    ServiceState& s = ctx.state;
    ListBoxState& b = s.contextBlock.listBox;
    ctx.ApplyElementColour(s.colourScheme[ColourSlot::Icon]);
    b.listSegment = itemTable.segment;
    b.itemTableOffset = itemTable.offset;
    b.iconRowOffset = 0;
    b.iconColumnOffset = 0;
    b.iconFont = SegmentFirstPtr::From(s.contextBlock.run.fontSlots[0]);
    DefinePlainGrid(ctx, grid);
    b.iconWidth = grid.itemWidth;
    b.iconHeight = grid.itemHeight;
    // The icon fills the item from its top left corner, so this offset lies just past it: with an
    // itemHeight of 4 the icon takes rows 0 to 3 and the label offset is 4.
    b.labelRowOffset = grid.itemHeight;
    b.labelColumnOffset = 0;
    {
        // The inner braces end the guard's life right after the redraw, before the draw colour is
        // put back.
        PointerGuard guard(ctx);
        RedrawListBox(ctx);
    }
    ctx.ApplyElementColour(s.contextBlock.run.drawColour);
}

}  // namespace velmor
