// The list box: definition, fitting the grid into the window, the view and
// its scrolls, the list box's regions, saving and restoring.

#include "controls/ListBox.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "controls/Narrowing.h"
#include "controls/ScrollBars.h"
#include "graphics/Scrolling.h"
#include "input/PointerGuard.h"
#include "text/Fonts.h"

namespace velmor {

namespace {

// Vacated rows are filled white (every plane FFh); vacated columns too.
constexpr std::uint8_t VerticalFill = 0xFF;
constexpr std::uint8_t HorizontalFill = 0x0F;

// On the text screen the vacated cells take the text-mode attribute: FFh
// there would be blinking white on white.
std::uint8_t ScrollFill(const ServiceContext& ctx, std::uint8_t graphicsFill) {
    return ctx.GraphicsScreen() ? graphicsFill : ctx.state.contextBlock.run.textModeAttribute;
}

// gridRows and lastItemColumn from the count and the columns. A grid without
// columns has no rows (the 16-bit machine would fault on the division).
void CountGridRows(ListBoxState& b) {
    // The grid is filled row by row, so a remainder means one more, partly filled row: 10 items in
    // 4 columns give 3 rows with lastItemColumn 1, while 8 items give 2 rows with lastItemColumn
    // 3.
    const std::uint8_t columns = b.gridColumns;
    if (columns == 0) {
        b.gridRows = 0;
        b.lastItemColumn = 0;
        return;
    }
    const std::uint16_t count = b.itemCount;
    const auto remainder = Byte(count % columns);
    b.gridRows = Word(count / columns + (remainder != 0 ? 1u : 0u));
    b.lastItemColumn = Byte((remainder != 0 ? remainder : columns) - 1);
}

// q and r of an 8-bit division; a pitch of 0 fits nothing.
struct Fit {
    // `remainder` is what is left of the size after `count` whole pitches; ShowListBoxIn uses it
    // to see whether one more item fits without its gap.
    std::uint8_t count = 0, remainder = 0;
};
Fit FitInto(std::uint8_t size, std::uint8_t pitch) {
    // A pitch can be 0 through empty sizes or through a sum that wraps at 256; the whole size is
    // then handed back as the remainder and the division is avoided.
    if (pitch == 0) return Fit{0, size};
    return Fit{Byte(size / pitch), Byte(size % pitch)};
}

// Only the value 1 counts as attached. SetListBoxItemsTo keeps the caller's byte as it is on a
// graphics screen, so another nonzero value takes no room from the window and moves no thumb.
bool VerticalBarAttached(const ListBoxState& b) {
    return b.hasVerticalBar == 1;
}
bool HorizontalBarAttached(const ListBoxState& b) {
    return b.hasHorizontalBar == 1;
}

// The distance from the top of one item to the top of the next, gap included, in 8 bits.
std::uint8_t RowPitch(const ListBoxState& b) {
    return Byte(b.itemHeight + b.rowGap);
}
std::uint8_t ColumnPitch(const ListBoxState& b) {
    return Byte(b.itemWidth + b.columnGap);
}

// The window the scrolls move: the visible items, labels included.
CellWindow ScrolledWindow(const ListBoxState& b) {
    return CellWindow{b.listTop, b.listLeft, b.visibleBottom, b.listRight};
}

// The view's first row moved by `rows` (negative: towards row 0).
void ShiftViewRows(ServiceContext& ctx, int rows) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    // One grid row is gridColumns items, so the first visible item moves by whole rows of them.
    const int items = rows * b.gridColumns;
    // The sum is signed, and the cast makes a negative one wrap in 16 bits. The caller keeps
    // `rows` within the grid; nothing is clamped here.
    MoveFirstVisibleItem(ctx, Word(static_cast<std::uint32_t>(b.firstVisibleItem + items)));
    b.firstVisibleRow = Word(static_cast<std::uint32_t>(b.firstVisibleRow + rows));
    b.lastVisibleRow = Word(static_cast<std::uint32_t>(b.lastVisibleRow + rows));
    // The current item stays the same, so its cell moves against the view: with a pitch of 3, a
    // view moved down 2 rows takes the cell from row 10 to row 4. An item scrolled out of view may
    // wrap to a row off the window, and the opposite scroll brings it back exactly.
    b.currentCellRow = Byte(b.currentCellRow - rows * RowPitch(b));
}

// Neighbouring columns are neighbouring items, so here the first visible item moves by `columns`
// itself, not by a multiple of gridColumns.
void ShiftViewColumns(ServiceContext& ctx, int columns) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    MoveFirstVisibleItem(ctx, Word(static_cast<std::uint32_t>(b.firstVisibleItem + columns)));
    b.firstVisibleColumn = Byte(b.firstVisibleColumn + columns);
    b.lastVisibleColumn = Byte(b.lastVisibleColumn + columns);
    b.currentCellColumn = Byte(b.currentCellColumn - columns * ColumnPitch(b));
}

}  // namespace

// With listTop 5, a pitch of 3 and first visible row 2, grid row 4 lies at 5 + 2 * 3 = 11. The
// result is a cell of the window only for a row in the view.
std::uint8_t ItemCellRow(const ServiceState& state, std::uint16_t row) {
    const ListBoxState& b = state.contextBlock.listBox;
    return Byte(b.listTop + (row - b.firstVisibleRow) * RowPitch(b));
}

std::uint8_t ItemCellColumn(const ServiceState& state, std::uint8_t column) {
    const ListBoxState& b = state.contextBlock.listBox;
    return Byte(b.listLeft + (column - b.firstVisibleColumn) * ColumnPitch(b));
}

void SetListBoxItemsTo(ServiceContext& ctx, std::uint8_t columns, std::uint16_t count,
                       std::uint8_t verticalBar, std::uint8_t horizontalBar,
                       std::uint16_t markedOffset, std::uint16_t listSegment) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    b.gridColumns = columns;
    b.itemCount = count;
    const bool graphics = ctx.GraphicsScreen();
    b.hasVerticalBar = graphics ? verticalBar : 0;
    b.hasHorizontalBar = graphics ? horizontalBar : 0;
    b.markedListOffset = markedOffset;
    // Without a marked list the segment stays as it was, because the item table and the labels are
    // read through the same listSegment.
    if (markedOffset != NoMarkedList) b.listSegment = listSegment;
    // ShowListBoxIn relies on gridRows and gridColumns, so the items have to be set before the box
    // is shown.
    CountGridRows(b);
}

// Needs visibleRows, visibleColumns and itemCount already settled, since the ends of the view and
// of the item table are derived from them.
void ResetView(ServiceContext& ctx) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    b.firstVisibleColumn = 0;
    b.lastVisibleColumn = Byte(b.visibleColumns - 1);
    b.firstVisibleRow = 0;
    // With no visible rows this wraps to FFFFh, the same value UpdateGridRegionLastRow computes
    // for the last row of an empty grid.
    b.lastVisibleRow = Word(b.visibleRows - 1u);
    b.firstVisibleItem = 0;
    b.firstVisibleLabel = b.labelTextOffset;
    // The table has one 16-bit word per item, so 10 items end 20 bytes after its start.
    // DrawListItems stops at this offset.
    b.itemTableEnd = Word(b.itemTableOffset + 2u * b.itemCount);
}

void MoveFirstVisibleItem(ServiceContext& ctx, std::uint16_t item) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    // Labels are strings of varying length with no index, so the new label position is found by
    // walking from the old one over the difference in items. The old item number must therefore be
    // read before it is replaced below.
    const std::uint16_t from = b.firstVisibleItem;
    if (item >= from) {
        b.firstVisibleLabel = LabelsForward(ctx, b.firstVisibleLabel, Word(item - from));
    } else {
        b.firstVisibleLabel = LabelsBack(ctx, b.firstVisibleLabel, Word(from - item));
    }
    b.firstVisibleItem = item;
}

void ShowListBoxIn(ServiceContext& ctx, const ShowListBoxArgs& args) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    b.listTop = args.top;
    b.listLeft = args.left;
    b.listBottom = args.bottom;
    b.listRight = args.right;
    b.itemWidth = args.itemWidth;
    b.itemHeight = args.itemHeight;
    b.columnGap = args.columnGap;
    b.rowGap = args.rowGap;
    if (args.listSegment != 0) b.listSegment = args.listSegment;

    // A vertical bar takes the given right column and the one after it; a
    // horizontal bar the bottom row, left of the vertical bar.
    const std::uint8_t vBarColumn = b.listRight;
    // With a given right column of 40 the bar takes columns 40 and 41 and the items end at 39;
    // vBarColumn keeps the 40 for the bar.
    if (VerticalBarAttached(b)) b.listRight = Byte(b.listRight - 1);
    const std::uint8_t hBarRow = b.listBottom;
    if (HorizontalBarAttached(b)) b.listBottom = Byte(b.listBottom - 1);

    // An icon or label may reach below itemHeight into the row gap. With itemHeight 2 and one
    // label line at row offset 2 the full height is 3, and the last row must have room for all of
    // it.
    const std::uint8_t fullItemHeight =
        std::max({std::uint8_t{b.itemHeight}, Byte(b.iconRowOffset + b.iconHeight),
                  Byte(b.labelRowOffset + b.labelLines)});

    const std::uint8_t columnPitch = ColumnPitch(b);
    const Fit columns = FitInto(Byte(b.listRight - b.listLeft + 1), columnPitch);
    // The last column needs no gap after it: 20 cells with items 6 wide and a gap of 1 hold 20 / 7
    // = 2 columns, and the remaining 6 cells hold a third.
    std::uint8_t visibleColumns = Byte(columns.count + (columns.remainder >= b.itemWidth ? 1 : 0));
    b.visibleColumns = std::min(visibleColumns, std::uint8_t{b.gridColumns});

    const std::uint8_t rowPitch = RowPitch(b);
    const Fit rows = FitInto(Byte(b.listBottom - b.listTop + 1), rowPitch);
    std::uint8_t visibleRows = rows.count;
    // The last screen row of the last item that fits, without the gap below it. It comes from the
    // rows the window can hold, before the cap by gridRows, so RedrawListBox also clears the space
    // below a short list.
    b.clearBottom = Byte(b.listTop + rows.count * rowPitch - 1 - b.rowGap);
    if (rows.remainder >= fullItemHeight) {
        ++visibleRows;
        // From listTop 2, 11 rows with a pitch of 3 and a full height of 2 hold 3 items and leave
        // 2 rows. A fourth item fits, and clearBottom goes from 9 to 9 + 2 + 1 = 12.
        b.clearBottom = Byte(b.clearBottom + fullItemHeight + b.rowGap);
    }
    const std::uint16_t gridRows = b.gridRows;
    // The comparison is made in 16 bits before narrowing; 300 grid rows cut to a byte first would
    // look like 44.
    b.visibleRows = gridRows < visibleRows ? Byte(gridRows) : visibleRows;

    b.lastColumnLeft = Byte(b.listLeft + (b.visibleColumns - 1) * columnPitch);
    b.lastRowTop = Byte(b.listTop + (b.visibleRows - 1) * rowPitch);
    // The full height is used so that labels hanging into the gap of the last row lie inside the
    // window that the scrolls move.
    b.visibleBottom = Byte(b.lastRowTop + fullItemHeight - 1);
    ResetView(ctx);

    PointerGuard guard(ctx);
    if (VerticalBarAttached(b)) {
        // One position for each possible first row: 10 rows with 4 visible can start at rows 0 to
        // 6, which makes 7. A grid that fits whole still gets one position.
        const std::uint32_t positions =
            b.gridRows > b.visibleRows ? b.gridRows - b.visibleRows + 1u : 1u;
        // The bar runs to the caller's bottom row, because listBottom may already have given up a
        // row to the horizontal bar.
        InitVerticalBar(ctx, ArrowCells::Yes, vBarColumn, b.listTop, args.bottom, positions);
    }
    if (HorizontalBarAttached(b)) {
        const std::uint32_t positions =
            b.gridColumns > b.visibleColumns ? b.gridColumns - b.visibleColumns + 1u : 1u;
        InitHorizontalBar(ctx, EndPieces::Yes, hBarRow, b.listLeft, b.listRight, positions);
    }
    RedrawListBox(ctx);
    // The record must be brought up to date before ExportGridRegion copies it to the client.
    UpdateGridRegion(ctx.state);
    ExportGridRegion(ctx);
    // Drawing the items selects the icon and text colours, so the client's draw colour is put in
    // force again at the end.
    ctx.ApplyElementColour(ctx.state.contextBlock.run.drawColour);
}

void DefinePlainGrid(ServiceContext& ctx, const PlainGrid& grid) {
    ServiceState& s = ctx.state;
    ListBoxState& b = s.contextBlock.listBox;
    b.itemCount = grid.count;
    b.hasVerticalBar = 0;
    b.hasHorizontalBar = 0;
    b.gridColumns = grid.columns;
    // The whole grid is in view, so the visible counts equal the grid's own and the view starts at
    // item 0.
    b.visibleColumns = grid.columns;
    b.markedListOffset = NoMarkedList;
    s.contextBlock.listBoxRegions.gridRegion.ownerByte = 0;  // listBoxMode

    b.listTop = grid.top;
    b.listLeft = grid.left;
    b.itemHeight = grid.itemHeight;
    b.itemWidth = grid.itemWidth;
    b.rowGap = grid.rowGap;
    b.columnGap = grid.columnGap;
    b.currentCellRow = grid.top;
    b.currentCellColumn = grid.left;

    CountGridRows(b);
    // The item count is a byte here, so the row count always fits in one too.
    b.visibleRows = Byte(b.gridRows);
    b.lastVisibleRow = Word(b.gridRows - 1u);
    b.lastVisibleColumn = Byte(grid.columns - 1);
    b.firstVisibleColumn = 0;
    b.firstVisibleRow = 0;
    b.firstVisibleItem = 0;
    b.currentItem = 0;
    b.currentRow = 0;
    b.currentColumn = 0;

    // The table and label offsets are taken from the state, so the caller has to set them before
    // this call.
    b.itemTableEnd = Word(b.itemTableOffset + 2u * grid.count);
    b.firstVisibleLabel = b.labelTextOffset;

    // The column just after the last item column and the row just below the
    // last item row.
    b.listRight = Byte(grid.left + grid.columns * ColumnPitch(b) - grid.columnGap);
    // Two rows of height 2 with a gap of 1 from top 3 cover rows 3-4 and 6-7, and this gives 3 + 2
    // * 3 - 1 = 8. In ShowListBoxIn listRight and listBottom are instead the last cells inside the
    // window.
    b.listBottom = Byte(grid.top + b.gridRows * RowPitch(b) - grid.rowGap);
    b.visibleBottom = b.listBottom;
    // clearBottom is still the last row inside, 7 in that example, which puts lastRowTop at 7 - 2
    // + 1 = 6.
    b.clearBottom = Byte(b.listBottom - 1);
    b.lastRowTop = Byte(b.clearBottom - grid.itemHeight + 1);
}

void ScrollViewUp(ServiceContext& ctx, std::uint8_t rows) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    // No rows: nothing moves (the text screen's scroll of 0 rows would blank the window).
    if (rows == 0) return;
    PointerGuard guard(ctx);
    const std::uint16_t oldFirst = b.firstVisibleRow;
    // The state moves before the picture, because DrawListItems and RedrawListBox read the new
    // first row, item and label from it.
    ShiftViewRows(ctx, -rows);
    if (VerticalBarAttached(b)) MoveThumbBack(ctx, ScrollBar::Vertical, rows);
    // No old row is left in the new view, so there is nothing to move: rows 10-13 scrolled up by 4
    // become 6-9 and are redrawn, while a scroll by 3 gives 7-10 and keeps row 10.
    if (oldFirst > b.lastVisibleRow) {
        RedrawListBox(ctx);
        return;
    }
    // The view goes up, so the picture goes down by whole pitches and the rows that came into view
    // are drawn at the top of the window.
    ScrollDown(ctx, ScrolledWindow(b), Byte(rows * RowPitch(b)), ScrollFill(ctx, VerticalFill));
    DrawListItems(ctx, ItemBlock{b.listTop, b.listLeft, b.firstVisibleRow, b.firstVisibleColumn,
                                 rows, b.visibleColumns});
}

void ScrollViewDown(ServiceContext& ctx, std::uint8_t rows) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    if (rows == 0) return;
    PointerGuard guard(ctx);
    const std::uint16_t oldLast = b.lastVisibleRow;
    ShiftViewRows(ctx, rows);
    if (VerticalBarAttached(b)) MoveThumbForward(ctx, ScrollBar::Vertical, rows);
    // The mirror of the test in ScrollViewUp: the old last row lies above the new first one, so
    // the views share no row.
    if (oldLast < b.firstVisibleRow) {
        RedrawListBox(ctx);
        return;
    }
    ScrollUp(ctx, ScrolledWindow(b), Byte(rows * RowPitch(b)), ScrollFill(ctx, VerticalFill));
    // The rows that came into view end at the last visible row.
    const auto firstNew = Word(b.lastVisibleRow - rows + 1u);
    // If the last visible row is now 13 after a scroll by 2, rows 12 and 13 are new, and
    // ItemCellRow places row 12 by the view already moved.
    DrawListItems(ctx, ItemBlock{ItemCellRow(ctx.state, firstNew), b.listLeft, firstNew,
                                 b.firstVisibleColumn, rows, b.visibleColumns});
}

void ScrollViewLeft(ServiceContext& ctx, std::uint8_t columns) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    if (columns == 0) return;
    PointerGuard guard(ctx);
    const std::uint8_t oldFirst = b.firstVisibleColumn;
    ShiftViewColumns(ctx, -columns);
    if (HorizontalBarAttached(b)) MoveThumbBack(ctx, ScrollBar::Horizontal, columns);
    // As with rows, views that share no column are redrawn whole.
    if (oldFirst > b.lastVisibleColumn) {
        RedrawListBox(ctx);
        return;
    }
    ScrollRight(ctx, ScrolledWindow(b), Byte(columns * ColumnPitch(b)),
                ScrollFill(ctx, HorizontalFill));
    // Only the new columns of each visible row are drawn; DrawListItems steps over the items of
    // the other columns by itself.
    DrawListItems(ctx, ItemBlock{b.listTop, b.listLeft, b.firstVisibleRow, b.firstVisibleColumn,
                                 b.visibleRows, columns});
}

void ScrollViewRight(ServiceContext& ctx, std::uint8_t columns) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    if (columns == 0) return;
    PointerGuard guard(ctx);
    const std::uint8_t oldLast = b.lastVisibleColumn;
    ShiftViewColumns(ctx, columns);
    if (HorizontalBarAttached(b)) MoveThumbForward(ctx, ScrollBar::Horizontal, columns);
    if (oldLast < b.firstVisibleColumn) {
        RedrawListBox(ctx);
        return;
    }
    ScrollLeft(ctx, ScrolledWindow(b), Byte(columns * ColumnPitch(b)),
               ScrollFill(ctx, HorizontalFill));
    // With last visible column 5 after a scroll by 2, the new columns are 4 and 5, drawn at the
    // right end of the view.
    const auto firstNew = Byte(b.lastVisibleColumn - columns + 1);
    DrawListItems(ctx, ItemBlock{b.listTop, ItemCellColumn(ctx.state, firstNew), b.firstVisibleRow,
                                 firstNew, b.visibleRows, columns});
}

// DrawListItems calls this at its end, so the count follows the view after each scroll without a
// full UpdateGridRegion.
void UpdateGridRegionLastRow(ServiceState& state) {
    const ListBoxState& b = state.contextBlock.listBox;
    GridRegionRecord& grid = state.contextBlock.listBoxRegions.gridRegion;
    std::uint8_t columns = b.visibleColumns;
    // Only the grid's last row can be short; while it is below the view, the bottom row shown is
    // full.
    if (b.lastVisibleRow == Word(b.gridRows - 1u)) {
        // Items of the last row left of the view leave none of its cells to hit.
        const int inView = b.lastItemColumn + 1 - b.firstVisibleColumn;
        // With lastItemColumn 1 and four visible columns, a view from column 0 has 2 cells to hit,
        // and one from column 3 gives -1, held at 0. The upper limit matters when the last item
        // lies to the right of the view.
        columns = Byte(std::clamp(inView, 0, int{columns}));
    }
    grid.lastRowColumns = columns;
}

void UpdateGridRegion(ServiceState& state) {
    const ListBoxState& b = state.contextBlock.listBox;
    GridRegionRecord& grid = state.contextBlock.listBoxRegions.gridRegion;
    // Cell positions and sizes are turned into region units, 8 to a cell: column 5 becomes 40.
    // Even 255 * 8 fits easily in 16 bits.
    grid.left = Word(b.listLeft * 8u);
    grid.top = Word(b.listTop * 8u);
    grid.cellWidth = Word(b.itemWidth * 8u);
    grid.cellHeight = Word(b.itemHeight * 8u);
    grid.value = 0x0101;
    grid.columns = b.visibleColumns;
    grid.rows = b.visibleRows;
    grid.columnGap = Word(b.columnGap * 8u);
    grid.rowGap = Word(b.rowGap * 8u);
    UpdateGridRegionLastRow(state);
}

void ExportGridRegion(ServiceContext& ctx) {
    const InputSettings& in = ctx.state.contextBlock.input;
    if (in.gridExportOn == 0 || in.gridExport.IsNull()) return;
    GridRegionRecord& grid = ctx.state.contextBlock.listBoxRegions.gridRegion;
    // UpdateGridRegion leaves the flags alone, so they are set here, in the kept record itself,
    // before the copy is taken.
    grid.flags = RegionFlag::Grid;
    std::array<std::uint8_t, GridExportBytes> bytes;
    // The client receives the first GridExportBytes of the record as they lie in memory, so the
    // order and size of its fields are part of the client interface.
    std::memcpy(bytes.data(), &grid, bytes.size());
    ctx.memory.WriteBlock(in.gridExport, bytes);
}

void SaveListBoxTo(ServiceContext& ctx, FarPtr buffer) {
    const ListBoxState& b = ctx.state.contextBlock.listBox;
    std::array<std::uint8_t, ListBoxImageBytes> image;
    // The image is the raw start of ListBoxState; moving a field changes the meaning of images
    // that clients already hold.
    std::memcpy(image.data(), &b, image.size());
    ctx.memory.WriteBlock(buffer, image);
    // The bar block follows only when a bar byte is nonzero, and RestoreListBoxFrom makes the same
    // test on the saved bytes, so both agree on the image's length.
    if (b.hasVerticalBar != 0 || b.hasHorizontalBar != 0)
        SaveScrollBarsTo(ctx, buffer.Advanced(ListBoxImageBytes));
}

void RestoreListBoxFrom(ServiceContext& ctx, FarPtr buffer, Redraw redraw) {
    ListBoxState& b = ctx.state.contextBlock.listBox;
    std::array<std::uint8_t, ListBoxImageBytes> image;
    ctx.memory.ReadBlock(buffer, image);
    std::memcpy(&b, image.data(), image.size());
    // Tested after the copy, so it is the saved box, not the one being replaced, that decides
    // whether a bar block follows. For a buffer at offset 100h that block starts at 146h.
    const bool bars = b.hasVerticalBar != 0 || b.hasHorizontalBar != 0;
    if (bars) RestoreScrollBarsFrom(ctx, buffer.Advanced(ListBoxImageBytes));
    if (redraw == Redraw::Yes) {
        PointerGuard guard(ctx);
        if (b.hasVerticalBar != 0) DrawScrollBar(ctx, ScrollBar::Vertical);
        if (b.hasHorizontalBar != 0) DrawScrollBar(ctx, ScrollBar::Horizontal);
        RedrawListBox(ctx);
        ctx.ApplyElementColour(ctx.state.contextBlock.run.drawColour);
    }
    // The region is not part of the image and is rebuilt from the restored state, with or without
    // a redraw. The client's export buffer is not written here.
    UpdateGridRegion(ctx.state);
}

}  // namespace velmor
