#pragma once
// State of the dialog controls: the list box, the two scroll bars, the line editor.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmor {

struct ServiceState;

// The one list box (inside the ContextBlock).
struct ListBoxState {
    std::uint8_t exitAtTop = 0, exitAtBottom = 0, exitAtLeft = 0, exitAtRight = 0;
};

// A grid region in the RegionRecord layout that the event wait hit-tests
// (24 bytes, words little-endian). The list box keeps two of them, its items
// and the arrow cells of its vertical bar, followed by an end mark.
//   00h flags            02h grid; 04h a gap still hits; FFh here ends a list
//   01h owner byte       not read by the hit test
//   02h left, 04h top    pixels of the first cell
//   06h cellWidth, 08h cellHeight
//   0Ah value            the eventCode of a hit
//   0Ch columns, 0Dh rows
//   0Eh columnGap, 10h rowGap   pixels between cells
//   12h lastRowColumns   cells of the last row
//   13h five bytes free for the owner
struct [[gnu::packed]] GridRegionRecord {
    std::uint8_t flags = 0;
    std::uint8_t ownerByte = 0;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t cellWidth = 0;
    std::uint16_t cellHeight = 0;
    std::uint16_t value = 0;
    std::uint8_t columns = 0;
    std::uint8_t rows = 0;
    std::uint16_t columnGap = 0;
    std::uint16_t rowGap = 0;
    std::uint8_t lastRowColumns = 0;
    std::array<std::uint8_t, 5> ownerBytes{};
};
static_assert(sizeof(GridRegionRecord) == 24);
static_assert(offsetof(GridRegionRecord, value) == 0x0A);
static_assert(offsetof(GridRegionRecord, columns) == 0x0C);
static_assert(offsetof(GridRegionRecord, rowGap) == 0x10);
static_assert(offsetof(GridRegionRecord, lastRowColumns) == 0x12);

// The list box's own region list (inside the ContextBlock). The arrow region
// is one column of two cells 16 x 8 pixels, the up arrow over the down arrow,
// its row gap the pixels between them; its flags are the end mark while the
// list box has no vertical bar.
struct ListBoxRegions {
    GridRegionRecord gridRegion{.flags = 0x02, .value = 0x0101};
    GridRegionRecord arrowRegion{.flags = 0xFF,
                                 .cellWidth = 16,
                                 .cellHeight = 8,
                                 .value = 0x4900,
                                 .columns = 1,
                                 .rows = 2,
                                 .lastRowColumns = 1};
    std::uint8_t regionListEnd = 0xFF;
};
static_assert(sizeof(ListBoxRegions) == 2 * sizeof(GridRegionRecord) + 1);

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

// The list box run, grid chooser and line editor in progress (outside the ContextBlock).
struct ControlRunState {
    std::uint8_t edgeHit = 0;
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
