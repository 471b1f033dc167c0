#pragma once
// State of the dialog controls: the list box, the two scroll bars, the line editor.

#include <array>
#include <cstddef>
#include <cstdint>

#include "input/RegionRecord.h"
#include "platform/FarPtr.h"

namespace velmor {

struct ServiceState;

// A far pointer as the list box stores its fonts: segment word first.
struct [[gnu::packed]] SegmentFirstPtr {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    FarPtr Far() const { return FarPtr{offset, segment}; }
    static SegmentFirstPtr From(FarPtr p) { return SegmentFirstPtr{p.segment, p.offset}; }
};
static_assert(sizeof(SegmentFirstPtr) == 4);

// The one list box (inside the ContextBlock): the 70-byte block that
// SaveListBox copies as it stands. Unsigned, words little-endian; all 0 at
// load; the reset clears only the four edge exits.
//
// The items form a grid of gridColumns items to a row; item (r, c) is index
// r x gridColumns + c (0-based; clients see numbers from 1). The window
// listTop..listBottom, listLeft..listRight (cells, inclusive, without the
// scroll bars) shows visibleRows x visibleColumns items from
// (firstVisibleRow, firstVisibleColumn); an item in view stands at row
// listTop + (r - firstVisibleRow) x (itemHeight + rowGap) and column
// listLeft + (c - firstVisibleColumn) x (itemWidth + columnGap). Kept in
// step: firstVisibleItem = firstVisibleRow x gridColumns + firstVisibleColumn,
// firstVisibleLabel its first label, currentItem = currentRow x gridColumns +
// currentColumn at (currentCellRow, currentCellColumn).
//
// Client data in listSegment: the ItemTable (a word per item: low byte the
// icon block's first glyph code, high byte its FontSelector), the LabelText
// (labelLines zero-terminated strings per item, packed) and the MarkedList
// (1-based item numbers, ended by FFFFh; markedListOffset FFFFh: none).
//
// labelAlignment: 0 a label starts at the label column, 1 it ends just
// before it, other values centre it: a label of n characters starts
// (n + 1) / 2 columns before the label column.
struct [[gnu::packed]] ListBoxState {
    std::uint8_t iconWidth = 0;  // cells; 0: no icons
    std::uint8_t iconHeight = 0;
    std::uint8_t iconColumnOffset = 0;
    std::uint8_t iconRowOffset = 0;
    SegmentFirstPtr iconFont;
    std::uint16_t itemTableOffset = 0;
    std::uint8_t labelLines = 0;  // 0 to 3; 0: no labels
    std::uint8_t labelSelector = 0;
    std::uint8_t labelRowOffset = 0;
    std::uint8_t labelColumnOffset = 0;
    std::uint8_t labelAlignment = 0;
    SegmentFirstPtr labelFont;
    std::uint16_t labelTextOffset = 0;
    std::uint16_t listSegment = 0;
    std::uint8_t hasVerticalBar = 0;
    std::uint8_t hasHorizontalBar = 0;
    std::uint8_t gridColumns = 0;
    std::uint16_t gridRows = 0;
    std::uint16_t itemCount = 0;
    std::uint16_t markedListOffset = 0;
    std::uint8_t listTop = 0, listLeft = 0, listBottom = 0, listRight = 0;
    std::uint8_t itemHeight = 0;
    std::uint8_t itemWidth = 0;
    std::uint8_t columnGap = 0;
    std::uint8_t rowGap = 0;
    std::uint8_t exitAtTop = 0, exitAtBottom = 0, exitAtLeft = 0, exitAtRight = 0;
    std::uint8_t visibleColumns = 0;
    std::uint8_t visibleRows = 0;
    std::uint8_t lastItemColumn = 0;  // the last grid row may be partial
    std::uint16_t firstVisibleRow = 0;
    std::uint16_t lastVisibleRow = 0;
    std::uint8_t firstVisibleColumn = 0;
    std::uint8_t lastVisibleColumn = 0;
    std::uint16_t firstVisibleLabel = 0;  // offset in listSegment
    std::uint16_t firstVisibleItem = 0;
    std::uint16_t currentItem = 0;  // index of the current item
    std::uint16_t itemTableEnd = 0;
    std::uint16_t currentRow = 0;
    std::uint8_t currentColumn = 0;
    std::uint8_t currentCellColumn = 0;
    std::uint8_t currentCellRow = 0;
    std::uint8_t visibleBottom = 0;  // last row of the last visible item row, labels included
    std::uint8_t clearBottom = 0;    // last row a full redraw clears
    std::uint8_t lastRowTop = 0;
    std::uint8_t lastColumnLeft = 0;
};
inline constexpr std::size_t ListBoxStateBytes = 70;
static_assert(sizeof(ListBoxState) == ListBoxStateBytes);
static_assert(offsetof(ListBoxState, iconFont) == 0x04);
static_assert(offsetof(ListBoxState, itemTableOffset) == 0x08);
static_assert(offsetof(ListBoxState, labelLines) == 0x0A);
static_assert(offsetof(ListBoxState, labelFont) == 0x0F);
static_assert(offsetof(ListBoxState, labelTextOffset) == 0x13);
static_assert(offsetof(ListBoxState, listSegment) == 0x15);
static_assert(offsetof(ListBoxState, gridColumns) == 0x19);
static_assert(offsetof(ListBoxState, gridRows) == 0x1A);
static_assert(offsetof(ListBoxState, markedListOffset) == 0x1E);
static_assert(offsetof(ListBoxState, listTop) == 0x20);
static_assert(offsetof(ListBoxState, itemHeight) == 0x24);
static_assert(offsetof(ListBoxState, exitAtTop) == 0x28);
static_assert(offsetof(ListBoxState, visibleColumns) == 0x2C);
static_assert(offsetof(ListBoxState, firstVisibleRow) == 0x2F);
static_assert(offsetof(ListBoxState, firstVisibleColumn) == 0x33);
static_assert(offsetof(ListBoxState, firstVisibleLabel) == 0x35);
static_assert(offsetof(ListBoxState, currentItem) == 0x39);
static_assert(offsetof(ListBoxState, currentRow) == 0x3D);
static_assert(offsetof(ListBoxState, currentColumn) == 0x3F);
static_assert(offsetof(ListBoxState, visibleBottom) == 0x42);
static_assert(offsetof(ListBoxState, lastColumnLeft) == 0x45);

// The vertical and horizontal scroll bars (inside the ContextBlock): the
// 40-byte block that SaveScrollBars and RestoreScrollBars copy as it stands
// and that SaveListBox appends to the list box. Unsigned, words and double
// words little-endian; all 0 at load, the reset leaves them alone.
//
// Cells are 8 x 8 pixels. The vertical bar is two columns wide from
// vBarColumn, its thumb rows run from vBarFirst to vBarLast (arrow cells, when
// vBarArrows is 1, lie just above and below). The horizontal bar lies on
// hBarRow, its thumb (two columns wide) from column hBarFirst to hBarLast, so
// its track runs to hBarLast + 1 (end pieces of two columns, when hBarEnds is
// 1, lie just left and right).
//
// The position mapping, per bar: LastValue = N - 1 for N positions; a step
// moves the thumb by CellsPerStep cells and costs UnitsPerStep units of
// value, the first ExtraSteps steps one more (one more cell in cells mode,
// where a step costs 1 unit; one more unit in units mode, where a step moves
// 1 cell); StepCount steps lead from the first to the last position. Steps
// counts the steps taken, Carry the units counted beyond them, and Thumb is
// the thumb's row or column. Active 0: the bar is drawn disabled and its
// thumb does not move.
struct [[gnu::packed]] ScrollBarState {
    std::uint8_t vBarColumn = 0;
    std::uint8_t vBarFirst = 0;
    std::uint8_t vBarLast = 0;
    std::uint16_t vBarUnitsPerStep = 0;
    std::uint8_t vBarCellsPerStep = 0;
    std::uint32_t vBarLastValue = 0;
    std::uint8_t vBarThumb = 0;
    std::uint16_t vBarCarry = 0;
    std::uint8_t vBarSteps = 0;
    std::uint8_t vBarActive = 0;
    std::uint8_t vBarCellsMode = 0;
    std::uint8_t vBarExtraSteps = 0;
    std::uint8_t vBarStepCount = 0;
    std::uint8_t vBarArrows = 0;
    std::uint8_t hBarEnds = 0;
    std::uint8_t hBarRow = 0;
    std::uint8_t hBarFirst = 0;
    std::uint8_t hBarLast = 0;
    std::uint16_t hBarUnitsPerStep = 0;
    std::uint8_t hBarCellsPerStep = 0;
    std::uint32_t hBarLastValue = 0;
    std::uint8_t hBarThumb = 0;
    std::uint16_t hBarCarry = 0;
    std::uint8_t hBarSteps = 0;
    std::uint8_t hBarActive = 0;
    std::uint8_t hBarCellsMode = 0;
    std::uint8_t hBarExtraSteps = 0;
    std::uint8_t hBarStepCount = 0;
    // The block is 40 bytes long; its last two bytes are not used by the bars
    // and are kept as a client's saved block gives them.
    std::array<std::uint8_t, 2> barSpare{};
};
inline constexpr std::size_t ScrollBarStateBytes = 40;
static_assert(sizeof(ScrollBarState) == ScrollBarStateBytes);
static_assert(offsetof(ScrollBarState, vBarUnitsPerStep) == 0x03);
static_assert(offsetof(ScrollBarState, vBarCellsPerStep) == 0x05);
static_assert(offsetof(ScrollBarState, vBarLastValue) == 0x06);
static_assert(offsetof(ScrollBarState, vBarThumb) == 0x0A);
static_assert(offsetof(ScrollBarState, vBarCarry) == 0x0B);
static_assert(offsetof(ScrollBarState, vBarSteps) == 0x0D);
static_assert(offsetof(ScrollBarState, vBarStepCount) == 0x11);
static_assert(offsetof(ScrollBarState, vBarArrows) == 0x12);
static_assert(offsetof(ScrollBarState, hBarEnds) == 0x13);
static_assert(offsetof(ScrollBarState, hBarRow) == 0x14);
static_assert(offsetof(ScrollBarState, hBarUnitsPerStep) == 0x17);
static_assert(offsetof(ScrollBarState, hBarLastValue) == 0x1A);
static_assert(offsetof(ScrollBarState, hBarThumb) == 0x1E);
static_assert(offsetof(ScrollBarState, hBarCarry) == 0x1F);
static_assert(offsetof(ScrollBarState, hBarStepCount) == 0x25);
static_assert(offsetof(ScrollBarState, barSpare) == 0x26);

// The five values the host keeps in its system font header (bytes 07h-0Fh):
// read by GetHostValues and by the reset, meaningful only to the host.
struct HostValues {
    std::array<std::uint16_t, 4> words{};
    std::uint8_t lastByte = 0;
};

// The list box run, grid chooser and line editor in progress (outside the ContextBlock).
struct ControlRunState {
    std::uint8_t edgeHit =
        0;  // 0, or the edge of the last edge exit: 1 top, 2 bottom, 3 left, 4 right
    std::uint8_t arrowPending = 0;     // 1 after a click on an arrow cell until the pacing wait
    std::uint16_t arrowClickTime = 0;  // low word of the tick count at that click
    // Why and how the last interactive loop ended: exitReason 0 a choice, 1 a
    // hot key (the filter sets 0 or 1 for every key), 2 an edge exit, 3 a
    // region, 4 a menu-bar title; exitCode the KeyCode or value that ended it.
    std::uint8_t exitReason = 0;
    std::uint16_t exitCode = 0;
    HostValues hostValues;
};

// The line editor (outside the ContextBlock; all 0 at load, the reset leaves
// them alone): what one edit leaves for the next to resume with.
struct LineEditState {
    std::uint8_t editRow = 0;          // screen row of the field and the cursor
    std::uint8_t editColumn = 0;       // screen column of the cursor
    std::uint8_t editStartColumn = 0;  // screen column of the first character
    // Largest number of bytes of the text: the field width plus one for each
    // 0Ah byte the text held at the start (8-bit).
    std::uint8_t editMaxLength = 0;
    std::uint8_t editMode = 0;    // option bits; bit 0: the text holds a '.'
    std::uint8_t insertMode = 0;  // 0 overwrite, 1 insert
    // Cursor index (bytes from the buffer start) where the last edit ended;
    // 0 while an edit runs.
    std::uint16_t editCursorSave = 0;
    std::uint8_t lastKeyChar = 0, lastKeyScan = 0;
    std::uint8_t cursorBlinkPhase = 0;  // graphics: 0 while the cursor is drawn, FFh while not
    // Text screen: the BIOS cursor shape (start line high, end line low) and
    // position (row high, column low) at the start of the edit.
    std::uint16_t editSavedCursorShape = 0;
    std::uint16_t editSavedCursorPosition = 0;
};

// Reset step: the four edge-exit switches of the list box run.
void ClearListBoxEdgeExits(ServiceState& state);

}  // namespace velmor

namespace velmor {
class ServiceContext;
// Reset step: the values that GetHostValues returns are read again from the
// system font's header.
void ReadHostValues(ServiceContext& ctx);
}  // namespace velmor
