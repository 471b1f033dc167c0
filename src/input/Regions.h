#pragma once
// Hit-testing the client's regions: one region list at a point, the walk
// over the registered RegionChain, the search for a region by its shortcut
// key, and the titles of the menu bar. The record formats are in
// RegionRecord.h.

#include <array>
#include <cstdint>
#include <optional>

#include "core/ServiceContext.h"
#include "input/RegionRecord.h"
#include "platform/KeyCodes.h"

namespace velmor {

// Bounds of the walks over client data: a chain that links back to itself
// ends at once, any other loop after this many entries; a region list ends
// after one segment of records.
inline constexpr int MaxChainEntries = 1024;
inline constexpr std::uint32_t MaxRegionListBytes = 0x10000;

// What a hit names: a client RegionRecord, a record of the list box's own
// list, or a menu-bar title.
enum class TargetKind : std::uint8_t { None, Region, ListBox, MenuTitle };

struct HitTarget {
    TargetKind kind = TargetKind::None;
    // Region: the client's record. ListBox: offset = the record's byte
    // offset in the list box's list.
    FarPtr record;
    std::uint8_t title = 0;  // MenuTitle: the title, from 1

    bool IsRegion() const { return kind == TargetKind::Region || kind == TargetKind::ListBox; }
    static HitTarget Region(FarPtr record) { return HitTarget{TargetKind::Region, record, 0}; }
    static HitTarget ListBox(std::uint16_t offset) {
        return HitTarget{TargetKind::ListBox, FarPtr{offset, 0}, 0};
    }
    static HitTarget MenuTitle(std::uint8_t title) {
        return HitTarget{TargetKind::MenuTitle, FarPtr{}, title};
    }
    // Client records are the same when they lie at the same address.
    friend bool operator==(const HitTarget& a, const HitTarget& b) {
        return a.kind == b.kind && a.title == b.title &&
               (a.kind == TargetKind::Region ? a.record.Linear() == b.record.Linear()
                                             : a.record == b.record);
    }
};

// A region list: in client memory at `start`, or the list box's own.
struct RegionList {
    TargetKind kind = TargetKind::Region;
    FarPtr start;
    static RegionList Client(FarPtr start) { return RegionList{TargetKind::Region, start}; }
    static RegionList ListBox() { return RegionList{TargetKind::ListBox, FarPtr{}}; }
};

// A region's record bytes from its flags on (a simple region uses 16).
struct RegionView {
    std::array<std::uint8_t, GridRegionBytes> bytes{};

    std::uint8_t Flags() const { return bytes[0]; }
    bool IsGrid() const { return (bytes[0] & RegionFlag::Grid) != 0; }
    std::uint16_t Size() const { return IsGrid() ? GridRegionBytes : SimpleRegionBytes; }
    SimpleRegionRecord Simple() const;
    GridRegionRecord Grid() const;
    std::uint16_t Value() const { return static_cast<std::uint16_t>(bytes[10] | bytes[11] << 8); }
};

// The record a region target names (a title has none: all FFh).
RegionView ReadRegion(ServiceContext& ctx, const HitTarget& target);

// The cell of a grid region at (x, y): column and row from 0 and the cell's
// top-left pixel. With flag 04h a point in a gap or outside the grid gives
// the nearest row and column; without it only points inside a cell hit.
// A grid with no rows, or no columns in the row found, has no cells.
struct GridCell {
    std::uint8_t column = 0, row = 0;
    std::uint16_t left = 0, top = 0;
};
std::optional<GridCell> GridCellAt(const GridRegionRecord& grid, std::uint16_t x, std::uint16_t y);

// Scans a list at (x, y) for the first record that is not disabled and holds
// the point. On a hit: eventCode = the record's value; for a grid also
// eventCell and the highlight rectangle (a simple region's rectangle is set
// when its highlight is toggled).
std::optional<HitTarget> ScanRegionList(ServiceContext& ctx, RegionList list, std::uint16_t x,
                                        std::uint16_t y);

// One region list of the chain, and the chain position just after its entry.
struct ChainList {
    FarPtr list;
    FarPtr after;
};
enum class ChainWalk { Continue, Stop };
enum class ChainEnd { Ended, Stopped, AfterInline };

// Visits the region lists of a chain in order; inactive entries are skipped
// and links followed. `visit(const ChainList&)` returns ChainWalk.
template <class Visit>
ChainEnd WalkRegionChain(Memory& memory, FarPtr chain, Visit&& visit) {
    constexpr std::uint16_t EndOffset = 0xFFFF;
    constexpr std::uint16_t Inactive = 0x0000, Link = 0x0001, Inline = 0x0002;
    FarPtr at = chain;
    for (int entries = 0; entries < MaxChainEntries; ++entries) {
        const FarPtr entry = memory.ReadFarPtr(at);
        if (entry.offset == EndOffset) return ChainEnd::Ended;
        switch (entry.segment) {
            case Inactive:
                at = at.Advanced(4);
                break;
            case Link: {
                const FarPtr next = memory.ReadFarPtr(at.Advanced(4));
                if (next.Linear() == at.Linear()) return ChainEnd::Ended;
                at = next;
                break;
            }
            case Inline:
                if (visit(ChainList{at.Advanced(4), at.Advanced(4)}) == ChainWalk::Stop)
                    return ChainEnd::Stopped;
                return ChainEnd::AfterInline;
            default:
                if (visit(ChainList{entry, at.Advanced(4)}) == ChainWalk::Stop)
                    return ChainEnd::Stopped;
                at = at.Advanced(4);
                break;
        }
    }
    return ChainEnd::Ended;
}

// The first region of the registered chain, if it is on, that a click at
// (x, y) hits (as ScanRegionList).
std::optional<HitTarget> HitRegionChain(ServiceContext& ctx, std::uint16_t x, std::uint16_t y);

// The first simple region of the registered chain whose shortcut is `key`
// (flags with none of bits 0-5); nothing when the chain is off.
std::optional<HitTarget> FindShortcut(ServiceContext& ctx, KeyCode key);

// The menu-bar title at a pixel: titles are tried from 1, and title k holds
// text columns from its first column to the column after it; only the
// top row of cells (y < 8) holds titles. 0: none.
std::uint8_t MenuBarTitleAt(const ServiceState& state, std::uint16_t x, std::uint16_t y);

}  // namespace velmor
