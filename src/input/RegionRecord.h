#pragma once
// The client's screen regions, as the event wait hit-tests them.
//
// A region list is a run of RegionRecords in client memory (little-endian),
// ended by a byte FFh in the flags position. Two kinds:
//
//   simple region, 16 bytes          grid region, 24 bytes (flag 02h)
//   0  u8   flags                    0  u8   flags
//   1  u8   free for the owner       1  u8   free for the owner
//   2  u16  left x                   2  u16  left x of the first column
//   4  u16  top y                    4  u16  top y of the first row
//   6  u16  right x (inclusive)      6  u16  cell width
//   8  u16  bottom y (inclusive)     8  u16  cell height
//   10 u16  value (the eventCode)    10 u16  value (the eventCode)
//   12 u16  shortcut KeyCode, 0 none 12 u8   columns (1-255)   13 u8 rows (1-255)
//   14 u16  free for the owner       14 u16  gap between columns
//                                    16 u16  gap between rows
//                                    18 u8   columns in the last row
//                                    19 5 bytes free for the owner
//
// RegionChain: 4-byte far pointers (offset, then segment) read in order.
// Offset FFFFh ends the chain; segment 0000h is an inactive entry (skipped);
// segment 0001h is a link (the next 4 bytes are the far pointer where the
// chain goes on); segment 0002h is an inline list (the records follow this
// entry and the chain ends after them); any other segment names a region
// list at segment:offset.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace velmor {

static_assert(std::endian::native == std::endian::little,
              "region records are copied byte for byte from little-endian client memory");

namespace RegionFlag {
inline constexpr std::uint8_t NeverHighlighted = 0x01;
inline constexpr std::uint8_t Grid = 0x02;
// Grid: a point in a gap or outside the grid still hits the nearest row or column.
inline constexpr std::uint8_t HitOutsideCells = 0x04;
inline constexpr std::uint8_t TrackUntilRelease = 0x08;
inline constexpr std::uint8_t Disabled = 0x20;
inline constexpr std::uint8_t DeliverAtOnce = 0x40;  // even when the wait tracks every hit
// A shortcut KeyCode counts only on regions with none of bits 0-5.
inline constexpr std::uint8_t NoShortcut = 0x3F;
inline constexpr std::uint8_t EndOfList = 0xFF;  // in the flags position
}  // namespace RegionFlag

#pragma pack(push, 1)
struct SimpleRegionRecord {
    std::uint8_t flags = 0;
    std::uint8_t ownerByte = 0;
    std::uint16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t value = 0;
    std::uint16_t shortcut = 0;
    std::uint16_t ownerWord = 0;
};

struct GridRegionRecord {
    std::uint8_t flags = 0;
    std::uint8_t ownerByte = 0;
    std::uint16_t left = 0, top = 0;
    std::uint16_t cellWidth = 0, cellHeight = 0;
    std::uint16_t value = 0;
    std::uint8_t columns = 0, rows = 0;
    std::uint16_t columnGap = 0, rowGap = 0;
    std::uint8_t lastRowColumns = 0;
    std::array<std::uint8_t, 5> ownerBytes{};
};
#pragma pack(pop)

static_assert(sizeof(SimpleRegionRecord) == 16);
static_assert(offsetof(SimpleRegionRecord, left) == 2 && offsetof(SimpleRegionRecord, bottom) == 8);
static_assert(offsetof(SimpleRegionRecord, value) == 10);
static_assert(offsetof(SimpleRegionRecord, shortcut) == 12);
static_assert(sizeof(GridRegionRecord) == 24);
static_assert(offsetof(GridRegionRecord, cellWidth) == 6 &&
              offsetof(GridRegionRecord, value) == 10);
static_assert(offsetof(GridRegionRecord, columns) == 12 && offsetof(GridRegionRecord, rows) == 13);
static_assert(offsetof(GridRegionRecord, columnGap) == 14 &&
              offsetof(GridRegionRecord, rowGap) == 16);
static_assert(offsetof(GridRegionRecord, lastRowColumns) == 18);

inline constexpr std::uint16_t SimpleRegionBytes = sizeof(SimpleRegionRecord);
inline constexpr std::uint16_t GridRegionBytes = sizeof(GridRegionRecord);
// The first bytes of a grid record, flags to the last-row column count: what
// the list box exports to a client's buffer.
inline constexpr std::uint16_t GridExportBytes = 19;

// The list box's own regions while it runs (inside the ContextBlock): its
// items and the arrows of its vertical bar, one region list that the event
// wait scans before the client's chain. The arrow region is one column of two
// cells 16 x 8 pixels, the up arrow over the down arrow, its row gap the
// pixels between them; its flags are FFh, the end of the list, while the list
// box has no vertical bar.
struct ListBoxRegions {
    GridRegionRecord gridRegion{.flags = RegionFlag::Grid, .value = 0x0101};
    GridRegionRecord arrowRegion{.flags = RegionFlag::EndOfList,
                                 .cellWidth = 16,
                                 .cellHeight = 8,
                                 .value = 0x4900,
                                 .columns = 1,
                                 .rows = 2,
                                 .lastRowColumns = 1};
    std::uint8_t regionListEnd = RegionFlag::EndOfList;
};
static_assert(sizeof(ListBoxRegions) == 2 * GridRegionBytes + 1);

}  // namespace velmor
