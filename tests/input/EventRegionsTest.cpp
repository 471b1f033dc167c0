// Hit-testing regions: grid cells, region lists, the bounded chain walk,
// shortcut keys and the menu-bar titles.

#include <optional>
#include <sstream>
#include <string>

#include "EventTest.h"

namespace velmor::test {
namespace {

// Checks hit-testing from the smallest piece upwards: a point against one grid record, then a list
// of records, then a chain of lists, and last the shortcut and menu-bar lookups. The grid tests
// need no machine, while the fixture tests build their records in client memory. A hit is reported
// twice, through the returned value and through the event fields in Events(), and a miss leaves
// those fields as they were. HitRegionChain and FindShortcut work on the registered chain, so
// RegisterChain must come before them.
class EventRegionsTest : public EventTest {};

// Puts the whole result into one string, so a single comparison covers whether there is a cell,
// its column and row, and its origin. The int{} casts print byte-sized numbers as digits instead
// of characters.
std::string Describe(const std::optional<GridCell>& cell) {
    if (!cell) return "none";
    std::ostringstream text;
    text << "c" << int{cell->column} << " r" << int{cell->row} << " at " << cell->left << ","
         << cell->top;
    return text.str();
}

TEST(GridCells, PointsFindTheirCellsAndSnapOnlyWithFlag04h) {
    // Three columns of 8 with gaps of 2 from x = 10; two rows of 10 with gaps
    // of 4 from y = 20; the last row has one column.
    const Grid grid{.left = 10,
                    .top = 20,
                    .cellWidth = 8,
                    .cellHeight = 10,
                    .value = 7,
                    .columns = 3,
                    .rows = 2,
                    .columnGap = 2,
                    .rowGap = 4,
                    .lastRowColumns = 1};
    // Columns repeat every 8 + 2 = 10 and rows every 10 + 4 = 14. x = 18 is 8 past the left edge,
    // just beyond the first cell, so it snaps forward to column 1 at 20. Beyond the right end the
    // origin is one cell back from an end that includes the last gap: 10 + 3 * 10 - 8 = 32, not
    // column 2's usual 30. The one-column last row gives 10 + 10 - 8 = 12 in the same way.
    struct Case {
        std::uint16_t x, y;
        bool snap;
        const char* expected;
    } cases[] = {
        {10, 20, false, "c0 r0 at 10,20"},
        {17, 29, false, "c0 r0 at 10,20"},
        {30, 25, false, "c2 r0 at 30,20"},
        {18, 25, false, "none"},  // column gap
        {18, 25, true, "c1 r0 at 20,20"},
        {12, 31, false, "none"},  // row gap
        {12, 31, true, "c0 r1 at 10,34"},
        {12, 5, true, "c0 r0 at 10,20"},  // above
        {5, 25, true, "c0 r0 at 10,20"},
        {39, 25, false, "none"},  // right of the grid
        {39, 25, true, "c2 r0 at 32,20"},
        {12, 40, false, "c0 r1 at 10,34"},
        // The second row has one column: its second column's place is outside.
        {21, 40, false, "none"},
        {21, 40, true, "c0 r1 at 12,34"},
        {12, 60, true, "c0 r1 at 10,38"},  // below the grid: one cell back from its end
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so the snap flag of one case doesn't carry over to the
        // next.
        Grid g = grid;
        if (c.snap) g.flags |= RegionFlag::HitOutsideCells;
        EXPECT_EQ(Describe(GridCellAt(GridRecord(g), c.x, c.y)), c.expected)
            << "at " << c.x << "," << c.y << (c.snap ? " with 04h" : "");
    }
}

TEST(GridCells, WithoutGapsAPointBelowSnapsToTheLastRowAndEmptyGridsHaveNoCells) {
    Grid g{.flags = 0x06,
           .left = 0,
           .top = 0,
           .cellWidth = 8,
           .cellHeight = 8,
           .columns = 4,
           .rows = 3,
           .lastRowColumns = 4};
    // Without gaps the snapped origin is the last row's own: the grid ends at 3 * 8 = 24, and one
    // cell back is 16. x = 9 falls in column 1, which starts at 8.
    EXPECT_EQ(Describe(GridCellAt(GridRecord(g), 9, 100)), "c1 r2 at 8,16");
    g.rows = 0;
    EXPECT_EQ(Describe(GridCellAt(GridRecord(g), 0, 0)), "none");
    g.rows = 3;
    g.lastRowColumns = 0;
    // y = 17 lies in row 2, the last one, which now has no columns. Even with 04h set there is no
    // cell to snap to.
    EXPECT_EQ(Describe(GridCellAt(GridRecord(g), 0, 17)), "none");
}

TEST_F(EventRegionsTest, TheFirstEnabledRecordThatHoldsThePointWins) {
    FarPtr list = List({SimpleRegion(0x20, 0, 0, 99, 99, 1),  // disabled
                        SimpleRegion(0x00, 10, 10, 50, 50, 2),
                        GridRegion(Grid{.left = 0,
                                        .top = 0,
                                        .cellWidth = 20,
                                        .cellHeight = 20,
                                        .value = 3,
                                        .columns = 5,
                                        .rows = 5,
                                        .lastRowColumns = 5}),
                        SimpleRegion(0x00, 0, 0, 99, 99, 4)});
    // The point is on the left and bottom edges of the second record, so this also shows that a
    // region's bounds are inclusive. The disabled record before it covers the point too and must
    // be passed over.
    std::optional<HitTarget> hit = ScanRegionList(Context(), RegionList::Client(list), 10, 50);
    ASSERT_TRUE(hit);
    // A simple record takes 16 bytes, so the second starts at 16 and the grid after it at 32.
    EXPECT_EQ(hit->record, list.Advanced(16));
    EXPECT_EQ(Events().eventCode, 2);
    EXPECT_EQ(Events().eventCell, 0) << "a simple region leaves the cell";

    hit = ScanRegionList(Context(), RegionList::Client(list), 45, 65);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->record, list.Advanced(32));
    EXPECT_EQ(Events().eventCode, 3);
    // Cells are counted from 1, with the row in the high byte: 45 / 20 = 2 gives column 3 and 65 /
    // 20 = 3 gives row 4. The highlight is that cell's rectangle, from 40,60.
    EXPECT_EQ(Events().eventCell, 0x0403);  // column 3, row 4
    EXPECT_EQ(Events().highlightX, 40);
    EXPECT_EQ(Events().highlightY, 60);
    EXPECT_EQ(Events().highlightW, 20);
    EXPECT_EQ(Events().highlightH, 20);

    hit = ScanRegionList(Context(), RegionList::Client(list), 150, 10);
    EXPECT_FALSE(hit);
    EXPECT_EQ(Events().eventCode, 3) << "a miss changes nothing";
}

TEST_F(EventRegionsTest, TheChainSkipsInactiveEntriesFollowsLinksAndEndsAfterAnInlineList) {
    FarPtr a = List({SimpleRegion(0, 0, 0, 9, 9, 0xA)});
    FarPtr b = List({SimpleRegion(0, 20, 0, 29, 9, 0xB)});
    FarPtr late = List({SimpleRegion(0, 40, 0, 49, 9, 0xC)});
    // Second part: an inline list, then an entry that is never reached.
    Bytes tail;
    // An entry is an offset and then a segment. Segment 2 marks a list stored in the chain itself,
    // right after the entry.
    PutWord(tail, 0);
    PutWord(tail, 2);
    Bytes inlined = SimpleRegion(0, 60, 0, 69, 9, 0xD);
    tail.insert(tail.end(), inlined.begin(), inlined.end());
    tail.push_back(0xFF);
    PutWord(tail, late.offset);
    PutWord(tail, late.segment);
    FarPtr second = arena->Put(tail);
    // First part: a, an inactive entry, b, a link to the second part.
    Bytes head;
    // Segment 0 makes an entry inactive whatever its offset, and segment 1 makes the next four
    // bytes a link. The second part has to be placed in memory first, because its address goes in
    // here.
    for (FarPtr p : {a, FarPtr{0x1234, 0}, b, FarPtr{0, 1}, second}) {
        PutWord(head, p.offset);
        PutWord(head, p.segment);
    }
    RegisterChain(arena->Put(head));

    std::vector<FarPtr> visited;
    ChainEnd end = WalkRegionChain(memory(), In().regionChain, [&](const ChainList& l) {
        visited.push_back(l.list);
        return ChainWalk::Continue;
    });
    EXPECT_EQ(end, ChainEnd::AfterInline);
    // An inline list is reported at its first record, 4 bytes past its marker.
    EXPECT_EQ(visited, (std::vector<FarPtr>{a, b, second.Advanced(4)}));

    for (auto [x, value] : {std::pair{5, 0xA}, {25, 0xB}, {65, 0xD}}) {
        ASSERT_TRUE(HitRegionChain(Context(), static_cast<std::uint16_t>(x), 5)) << x;
        EXPECT_EQ(Events().eventCode, value);
    }
    EXPECT_FALSE(HitRegionChain(Context(), 45, 5)) << "the list after the inline one";
    // Switching off keeps the stored pointer, so this miss shows that the hit test looks at the on
    // flag and not just at the pointer.
    CallAL(Function::RegisterRegionChain, 0);
    EXPECT_FALSE(HitRegionChain(Context(), 5, 5)) << "the chain switched off";
}

TEST_F(EventRegionsTest, AChainThatLoopsEndsTheWalk) {
    FarPtr a = List({SimpleRegion(0, 0, 0, 9, 9, 0xA)});
    // A link to itself.
    FarPtr self = arena->Alloc(8);
    memory().Write16(self, 0);
    memory().Write16(self.Advanced(2), 1);
    memory().WriteFarPtr(self.Advanced(4), self);
    int visits = 0;
    auto count = [&](const ChainList&) {
        ++visits;
        return ChainWalk::Continue;
    };
    EXPECT_EQ(WalkRegionChain(memory(), self, count), ChainEnd::Ended);
    // A chain made only of links has no list to visit, yet the walk must still end.
    EXPECT_EQ(visits, 0);
    // A list, then a link back to the start: the bound ends it.
    FarPtr loop = arena->Alloc(12);
    memory().WriteFarPtr(loop, a);
    memory().WriteFarPtr(loop.Advanced(4), FarPtr{0, 1});
    memory().WriteFarPtr(loop.Advanced(8), loop);
    EXPECT_EQ(WalkRegionChain(memory(), loop, count), ChainEnd::Ended);
    // Each round uses up two entries, the list and the link, so only half of the bound is left for
    // visits.
    EXPECT_EQ(visits, MaxChainEntries / 2);
    RegisterChain(loop);
    // 50,50 is outside the only region, so no hit can cut the walk short and the bound has to end
    // it.
    EXPECT_FALSE(HitRegionChain(Context(), 50, 50)) << "a miss on a looping chain returns";
}

TEST_F(EventRegionsTest, ShortcutsCountOnlyOnSimpleRegionsWithoutFlags0To5) {
    struct Case {
        std::uint8_t flags;
        bool matches;
    } cases[] = {{0x00, true},  {0x40, true},  {0x80, true}, {0x01, false},
                 {0x04, false}, {0x08, false}, {0x20, false}};
    for (const Case& c : cases) {
        // The shortcut is the last argument, stored in bytes 12-13 of the record. Bits 6 and 7 of
        // the flags leave it in force.
        FarPtr list = List({SimpleRegion(c.flags, 0, 0, 9, 9, 1, 0x1E61)});
        RegisterChain(Chain({list}));
        EXPECT_EQ(FindShortcut(Context(), 0x1E61).has_value(), c.matches)
            << "flags " << int{c.flags};
    }
    FarPtr grid = List({GridRegion(Grid{.value = 0x1E61})});  // bytes 12-13 read as 1E61h
    RegisterChain(Chain({grid}));
    // A grid record has its column and row counts in bytes 12 and 13, where a simple region has
    // its shortcut. Both are 1 here, so those bytes read as 0101h, and that key must not match.
    EXPECT_FALSE(FindShortcut(Context(), 0x0101));
}

TEST_F(EventRegionsTest, MenuBarTitlesHoldTheirColumnsAndTheSpaceAfterThem) {
    MenuTitleTable& titles = State().contextBlock.run.menuTitles;
    titles.menuTitleCount = 2;
    titles.menuTitleSpans[0] = {0, 4};
    titles.menuTitleSpans[1] = {6, 10};
    // Spans are in 8-pixel text columns and titles are numbered from 1, with 0 for none. x = 32 is
    // column 4, the end of the first span and still inside it; x = 40 is column 5, between the
    // two; x = 48 is column 6, where the second begins.
    EXPECT_EQ(MenuBarTitleAt(State(), 32, 0), 1);
    EXPECT_EQ(MenuBarTitleAt(State(), 40, 7), 0);
    EXPECT_EQ(MenuBarTitleAt(State(), 48, 3), 2);
    EXPECT_EQ(MenuBarTitleAt(State(), 32, 8), 0) << "only the top row of cells";
    // The spans are still filled in, so the 0 has to come from the count.
    titles.menuTitleCount = 0;
    EXPECT_EQ(MenuBarTitleAt(State(), 0, 0), 0);
}

}  // namespace
}  // namespace velmor::test
