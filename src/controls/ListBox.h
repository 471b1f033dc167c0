#pragma once
// The list box: a client's items as a grid of equal item cells in a screen
// window, each with an optional icon (a glyph block) and up to three labels,
// marked items inverted, a view of whole rows and columns that scrolls by
// item rows and columns, and the two scroll bars attached to the window.
// The state is ListBoxState (ControlState.h); the list box's own regions are
// ListBoxRegions (input/RegionRecord.h).
//
// Positions are character cells and bytes: sums wrap at 256 as the screen
// arithmetic of the service does. Every plane mask the list box sets goes
// through ApplyElementColour: icons in `iconColour`, labels in `textColour`,
// marked items inverted in the planes of `iconColour` when the items have
// icons, else of `textColour`. On the text screen icons and labels are not
// drawn (the list box serves as a chooser over cells the client has drawn);
// marked items show by the exchange of their attributes' halves.

#include <cstdint>
#include <vector>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"
#include "platform/FarPtr.h"

namespace velmor {

// Label scans stop after this many bytes.
inline constexpr std::uint16_t MaxLabelBytes = 1000;
// The marked list is read for at most one segment.
inline constexpr std::uint32_t MaxMarkedListWords = 0x8000;
inline constexpr std::uint16_t NoMarkedList = 0xFFFF;
// The save image: the list box block, then the scroll bar block when a bar
// is attached.
inline constexpr std::uint16_t ListBoxImageBytes = 70;
inline constexpr std::uint16_t ListBoxImageWithBarsBytes = 110;

// ---- Definition ------------------------------------------------------------

struct ShowListBoxArgs {
    std::uint8_t top = 0, left = 0, bottom = 0, right = 0;
    std::uint8_t itemWidth = 0, itemHeight = 0;
    std::uint8_t columnGap = 0, rowGap = 0;
    std::uint16_t listSegment = 0;  // 0 keeps the segment
};

// AEh: columns and count; the two bars (kept off on the text screen); the
// marked list, with its segment, unless markedOffset is FFFFh.
void SetListBoxItemsTo(ServiceContext& ctx, std::uint8_t columns, std::uint16_t count,
                       std::uint8_t verticalBar, std::uint8_t horizontalBar,
                       std::uint16_t markedOffset, std::uint16_t listSegment);
// AFh: fits the grid into the window, resets the view to the top left, sets
// up the bars and draws; the current item is not changed.
void ShowListBoxIn(ServiceContext& ctx, const ShowListBoxArgs& args);

// A grid whose window is exactly the size of its items, without bars or a
// marked list, the first item current (the grid chooser and DrawIconGrid).
// Draws nothing.
struct PlainGrid {
    std::uint8_t count = 0, columns = 0;
    std::uint8_t top = 0, left = 0;
    std::uint8_t itemHeight = 0, itemWidth = 0;
    std::uint8_t rowGap = 0, columnGap = 0;
};
void DefinePlainGrid(ServiceContext& ctx, const PlainGrid& grid);

// 28h: the glyph icons of an ItemTable as a plain grid, drawn at once.
void DrawIconGridAt(ServiceContext& ctx, FarPtr itemTable, const PlainGrid& grid);

// B1h and B2h. The restore redraws (bars, then the items) when asked; it
// always ends by setting the grid region from the restored state.
enum class Redraw : std::uint8_t { No, Yes };
void SaveListBoxTo(ServiceContext& ctx, FarPtr buffer);
void RestoreListBoxFrom(ServiceContext& ctx, FarPtr buffer, Redraw redraw);

// ---- The view --------------------------------------------------------------

// The view at the top left: first row and column 0, the labels from the start.
void ResetView(ServiceContext& ctx);
// Moves firstVisibleItem to `item` and firstVisibleLabel with it (forward or
// back, never before the start of the LabelText).
void MoveFirstVisibleItem(ServiceContext& ctx, std::uint16_t item);
// The four view scrolls by n item rows or columns: the picture moves with
// the scroll operations and only the rows or columns that came into view
// are drawn (a jump of a whole view or more redraws); an attached bar's
// thumb moves by n units; the current item keeps its grid position, so its
// cell moves on the screen. Up and Left move the view towards row and
// column 0.
void ScrollViewUp(ServiceContext& ctx, std::uint8_t rows);
void ScrollViewDown(ServiceContext& ctx, std::uint8_t rows);
void ScrollViewLeft(ServiceContext& ctx, std::uint8_t columns);
void ScrollViewRight(ServiceContext& ctx, std::uint8_t columns);

// Screen cell of grid row r / column c by the view formula (8 bits).
std::uint8_t ItemCellRow(const ServiceState& state, std::uint16_t row);
std::uint8_t ItemCellColumn(const ServiceState& state, std::uint8_t column);

// ---- Drawing ---------------------------------------------------------------

// Clears the window (graphics screen) and draws the whole view.
void RedrawListBox(ServiceContext& ctx);
// rows x columns items of the grid from (gridRow, gridColumn), the first at
// the screen cell (screenRow, screenColumn); stops at the end of the items.
struct ItemBlock {
    std::uint8_t screenRow = 0, screenColumn = 0;
    std::uint16_t gridRow = 0;
    std::uint8_t gridColumn = 0;
    std::uint8_t rows = 0, columns = 0;
};
void DrawListItems(ServiceContext& ctx, const ItemBlock& block);
// Whether item `index` (0-based) is in the MarkedList.
bool IsMarkedItem(ServiceContext& ctx, std::uint16_t index);
// The MarkedList read once, for a drawing of many items: a list as long as
// its segment would otherwise be read again for every item.
class MarkedItems {
public:
    explicit MarkedItems(ServiceContext& ctx);
    bool Has(std::uint16_t index) const {
        return !marked_.empty() && marked_[static_cast<std::uint16_t>(index + 1u)];
    }

private:
    std::vector<bool> marked_;  // by item number; empty without a list
};
// Inverts the item cell at a screen cell with the colour rule of marked items.
void InvertItemCell(ServiceContext& ctx, std::uint8_t row, std::uint8_t column);

// The label position k items after or before `label` (in listSegment).
std::uint16_t LabelsForward(ServiceContext& ctx, std::uint16_t label, std::uint32_t items);
std::uint16_t LabelsBack(ServiceContext& ctx, std::uint16_t label, std::uint32_t items);

// ---- Regions ---------------------------------------------------------------

// The grid region from the state; its flags and listBoxMode byte stay.
void UpdateGridRegion(ServiceState& state);
// Only the count of columns in the grid region's last row.
void UpdateGridRegionLastRow(ServiceState& state);
// To the client's grid export buffer, when one is registered and on.
void ExportGridRegion(ServiceContext& ctx);

}  // namespace velmor
