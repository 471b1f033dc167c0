/*
 * Finds the region or menu title that a screen point or a key belongs to. Records from client
 * memory and from the list box's own list both pass through ReadRecord into a fixed 24-byte view,
 * and the walkers step on by the size its flags give. HitRegionChain runs ScanRegionList over the
 * registered chain until one list reports a hit, and FindShortcut searches the same chain by key.
 * A point hit also leaves its value, and for a grid its cell and rectangle, in ctx.state.events.
 * MenuBarTitleAt uses the spans recorded while the bar was drawn.
 */
#include "input/Regions.h"

#include <algorithm>
#include <cstring>

#include "platform/BitCast.h"

namespace velmor {

namespace {

// The list box's list as bytes; past its end it reads as end marks.
void ReadListBoxBytes(const ServiceState& state, std::uint32_t offset,
                      std::span<std::uint8_t> out) {
    std::array<std::uint8_t, sizeof(ListBoxRegions)> list{};
    // The struct is packed, so its bytes lie as records do in client memory: the items at 0, the
    // arrows at 24, the end mark at 48.
    std::memcpy(list.data(), &state.contextBlock.listBoxRegions, list.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t at = offset + i;
        out[i] = at < list.size() ? list[at] : RegionFlag::EndOfList;
    }
}

// Fetches 24 bytes whatever the kind, because only the flags among them tell a simple region from
// a grid. For a simple region the last 8 bytes belong to whatever follows it and mean nothing
// here.
RegionView ReadRecord(ServiceContext& ctx, RegionList list, std::uint32_t offset) {
    RegionView view;
    if (list.kind == TargetKind::ListBox) {
        ReadListBoxBytes(ctx.state, offset, view.bytes);
    } else {
        ctx.memory.ReadBlock(list.start.Advanced(static_cast<int>(offset)), view.bytes);
    }
    return view;
}

HitTarget TargetAt(RegionList list, std::uint32_t offset) {
    if (list.kind == TargetKind::ListBox)
        return HitTarget::ListBox(static_cast<std::uint16_t>(offset));
    return HitTarget::Region(list.start.Advanced(static_cast<int>(offset)));
}

// One axis of a grid: `count` cells of `size` pixels with `gap` pixels
// between them from `origin`. Arithmetic and comparisons are unsigned 16-bit.
struct AxisStop {
    std::uint8_t index = 0;
    std::uint16_t start = 0;  // the cell's first pixel
    bool inside = false;
};

// Needs a count of at least 1, since the fallback uses count - 1. With origin 10, size 8 and gap 2
// the cells cover 10-17 and 20-27; p = 18 is past cell 0 but below 20, so it gives index 1, start
// 20, not inside. A point in a gap thus goes to the cell after it.
AxisStop SearchAxis(std::uint16_t p, std::uint16_t origin, std::uint16_t size, std::uint16_t gap,
                    std::uint8_t count) {
    const auto pitch = static_cast<std::uint16_t>(size + gap);
    for (int i = 0; i < count; ++i) {
        const auto start = static_cast<std::uint16_t>(origin + i * pitch);
        const auto index = static_cast<std::uint8_t>(i);
        if (p < start) return AxisStop{index, start, false};  // the gap before it
        if (p < static_cast<std::uint16_t>(start + size)) return AxisStop{index, start, true};
    }
    // Past the grid: the last cell, found one cell back from the end of the pitch.
    const auto end = static_cast<std::uint16_t>(origin + count * pitch);
    return AxisStop{static_cast<std::uint8_t>(count - 1), static_cast<std::uint16_t>(end - size),
                    false};
}

bool SimpleHolds(const SimpleRegionRecord& r, std::uint16_t x, std::uint16_t y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

}  // namespace

SimpleRegionRecord RegionView::Simple() const {
    std::array<std::uint8_t, SimpleRegionBytes> head{};
    std::copy_n(bytes.begin(), head.size(), head.begin());
    return BitCast<SimpleRegionRecord>(head);
}

GridRegionRecord RegionView::Grid() const {
    return BitCast<GridRegionRecord>(bytes);
}

RegionView ReadRegion(ServiceContext& ctx, const HitTarget& target) {
    switch (target.kind) {
        case TargetKind::Region:
            return ReadRecord(ctx, RegionList::Client(target.record), 0);
        case TargetKind::ListBox:
            return ReadRecord(ctx, RegionList::ListBox(), target.record.offset);
        default: {
            RegionView none;
            // With every byte FFh, Flags() reads as the end mark, which tells a caller that there
            // is no record.
            none.bytes.fill(RegionFlag::EndOfList);
            return none;
        }
    }
}

std::optional<GridCell> GridCellAt(const GridRegionRecord& grid, std::uint16_t x, std::uint16_t y) {
    const bool snap = (grid.flags & RegionFlag::HitOutsideCells) != 0;
    if (grid.rows == 0) return std::nullopt;
    AxisStop row = SearchAxis(y, grid.top, grid.cellHeight, grid.rowGap, grid.rows);
    if (!row.inside && !snap) return std::nullopt;
    // The row must be found before the column because the last row has its own column count. With
    // 4 columns, 3 rows and lastRowColumns 2, row index 2 is searched over 2 columns. A grid of a
    // single row uses lastRowColumns too.
    const bool lastRow = row.index == grid.rows - 1;
    const std::uint8_t columns = lastRow ? grid.lastRowColumns : grid.columns;
    if (columns == 0) return std::nullopt;
    AxisStop column = SearchAxis(x, grid.left, grid.cellWidth, grid.columnGap, columns);
    if (!column.inside && !snap) return std::nullopt;
    return GridCell{column.index, row.index, column.start, row.start};
}

std::optional<HitTarget> ScanRegionList(ServiceContext& ctx, RegionList list, std::uint16_t x,
                                        std::uint16_t y) {
    EventState& ev = ctx.state.events;
    for (std::uint32_t offset = 0; offset < MaxRegionListBytes;) {
        const RegionView record = ReadRecord(ctx, list, offset);
        // Must come before the other flag tests: FFh also has the disabled and grid bits set and
        // would be stepped over as a 24-byte record.
        if (record.Flags() == RegionFlag::EndOfList) return std::nullopt;
        if ((record.Flags() & RegionFlag::Disabled) == 0) {
            if (!record.IsGrid()) {
                if (SimpleHolds(record.Simple(), x, y)) {
                    // The event fields are written on a hit only; a miss leaves their earlier
                    // values.
                    ev.eventCode = record.Value();
                    return TargetAt(list, offset);
                }
            } else {
                const GridRegionRecord grid = record.Grid();
                if (std::optional<GridCell> cell = GridCellAt(grid, x, y)) {
                    ev.highlightX = cell->left;
                    ev.highlightY = cell->top;
                    ev.highlightW = grid.cellWidth;
                    ev.highlightH = grid.cellHeight;
                    // Column in the low byte and row in the high byte, both from 1: column index 2
                    // in row index 1 gives 0203h. Indexes end at 254, so neither byte overflows.
                    ev.eventCell =
                        static_cast<std::uint16_t>((cell->column + 1) | (cell->row + 1) << 8);
                    ev.eventCode = grid.value;
                    return TargetAt(list, offset);
                }
            }
        }
        // A disabled record is passed over by its full size as well.
        offset += record.Size();
    }
    return std::nullopt;
}

std::optional<HitTarget> HitRegionChain(ServiceContext& ctx, std::uint16_t x, std::uint16_t y) {
    const InputSettings& in = ctx.state.contextBlock.input;
    if (in.regionChainOn == 0) return std::nullopt;
    std::optional<HitTarget> hit;
    WalkRegionChain(ctx.memory, in.regionChain, [&](const ChainList& list) {
        hit = ScanRegionList(ctx, RegionList::Client(list.list), x, y);
        // The first hit ends the walk, so where regions overlap the earlier list wins, and within
        // a list the earlier record.
        return hit ? ChainWalk::Stop : ChainWalk::Continue;
    });
    return hit;
}

std::optional<HitTarget> FindShortcut(ServiceContext& ctx, KeyCode key) {
    const InputSettings& in = ctx.state.contextBlock.input;
    if (in.regionChainOn == 0) return std::nullopt;
    std::optional<HitTarget> found;
    WalkRegionChain(ctx.memory, in.regionChain, [&](const ChainList& chained) {
        const RegionList list = RegionList::Client(chained.list);
        for (std::uint32_t offset = 0; offset < MaxRegionListBytes;) {
            const RegionView record = ReadRecord(ctx, list, offset);
            // Leaves this list only; the walk goes on with the next one.
            if (record.Flags() == RegionFlag::EndOfList) break;
            // The mask includes the grid bit, so a grid's column and row counts, which lie where a
            // simple region has its shortcut, are not compared with the key.
            if ((record.Flags() & RegionFlag::NoShortcut) == 0 && record.Simple().shortcut == key) {
                found = TargetAt(list, offset);
                return ChainWalk::Stop;
            }
            offset += record.Size();
        }
        return ChainWalk::Continue;
    });
    return found;
}

std::uint8_t MenuBarTitleAt(const ServiceState& state, std::uint16_t x, std::uint16_t y) {
    const MenuTitleTable& table = state.contextBlock.run.menuTitles;
    if (y >= 8) return 0;
    const int count = std::min<int>(table.menuTitleCount, MaxMenuTitles);
    const int column = x / 8;
    for (int k = 0; k < count; ++k) {
        const TitleSpan& span = table.menuTitleSpans[static_cast<std::size_t>(k)];
        // The end column counts as part of the title. A title in columns 1-4 has first 1 and end
        // 5, so x = 40, column 5, still gives it.
        if (span.first <= column && column <= span.end) return static_cast<std::uint8_t>(k + 1);
    }
    return 0;
}

}  // namespace velmor
