// Clicks on regions, titles and nothing; the highlight; press tracking and
// drag tracking across regions.

#include "EventTest.h"

namespace velmor::test {
namespace {

constexpr std::uint16_t ValueA = 0x00A1, ValueB = 0x00B2;

// The base fixture draws the screen and pointer before each test, and the tests then queue mouse
// input and read the event that comes back in registers. The queued input must be enough to end
// the wait, or the run ends as starved.
class EventTrackingTest : public EventTest {
protected:
    void SetUp() override { ScreenWithPointer(); }

    // Region A (100,100)-(199,149) and region B (300,100)-(399,149).
    FarPtr UseRegions(std::uint8_t flagsA = 0, std::uint16_t shortcutA = 0) {
        // Corners are inclusive, so A is 199 - 100 + 1 = 100 pixels wide and 149 - 100 + 1 = 50
        // high.
        list = List({SimpleRegion(flagsA, 100, 100, 199, 149, ValueA, shortcutA),
                     SimpleRegion(0, 300, 100, 399, 149, ValueB)});
        RegisterChain(Chain({list}));
        return list;
    }
    FarPtr A() const { return list; }
    // The second record starts 16 bytes after the first, so B is reached by stepping the far
    // pointer, while the list's own address is A.
    FarPtr B() const { return list.Advanced(16); }
    // The top-left corner of a region and the pixels on either side of it.
    std::string CornerA() const { return PixelRow(99, 100, 3); }
    std::string CornerB() const { return PixelRow(299, 100, 3); }

    FarPtr list;
};

// The first pixel lies just outside the left edge and must stay 0, so this string also catches a
// highlight that starts one pixel early.
constexpr const char* Lit = "0FF";
constexpr const char* Unlit = "000";

TEST_F(EventTrackingTest, AClickOnARegionIsDeliveredAtOnceAndStaysHighlighted) {
    UseRegions();
    // This point is inside A but far from its top-left corner, so the 16 by 16 pointer shape does
    // not cover the pixels that CornerA reads.
    Press(190, 140);
    Registers out = Await(0);
    EXPECT_EQ(out.ax, ValueA);
    EXPECT_EQ(out.BH(), 1);
    EXPECT_EQ(out.BL(), 1);
    EXPECT_EQ(out.cx, 190);
    EXPECT_EQ(out.dx, 140);
    EXPECT_EQ(FarPtr(out.di, out.es), A());
    EXPECT_EQ(CornerA(), Lit);
    EXPECT_EQ(PixelRow(100, 150, 1), "0") << "the bottom row is inclusive, the next one not";
    // Subfunction 1 gives the highlighted rectangle as left and top in SI and DI, and as width and
    // height, not corners, in BX and DX.
    Registers rect = CallAL(Function::AccessEventState, 1);
    EXPECT_EQ(rect.si, 100);
    EXPECT_EQ(rect.di, 100);
    EXPECT_EQ(rect.bx, 100);
    EXPECT_EQ(rect.dx, 50);
}

TEST_F(EventTrackingTest, ReadEventConfirmsARegionOnReleaseInsideAndRestartsWhenLeft) {
    UseRegions();
    // Press and release are both queued before the call, because ReadEvent tracks a region hit
    // until the button goes up.
    Input().PushClick(190, 140);
    EXPECT_EQ(Call(Function::ReadEvent).ax, ValueA);
    EXPECT_EQ(CornerA(), Unlit) << "the release takes the highlight away";

    Press(190, 140);
    MoveTo(250, 300);
    Release();
    // The abandoned press yields no event, so the wait needs this key to have something to return.
    // Its word is scan code 2Dh over the character 78h.
    ASSERT_TRUE(Input().PushText("x"));
    EXPECT_EQ(Call(Function::ReadEvent).ax, 0x2D78) << "a press that left its region is no event";
    EXPECT_EQ(CornerA(), Unlit);
}

TEST_F(EventTrackingTest, RegionFlagsChooseBetweenTrackingAndDeliveringAtOnce) {
    UseRegions(RegionFlag::TrackUntilRelease);
    Press(190, 140);
    // The release has to be queued here: with this flag the wait does not return on the press.
    Release();
    Registers out = Await(0);
    EXPECT_EQ(out.BH(), 0) << "flag 08h tracks even without the option";
    EXPECT_EQ(out.ax, ValueA);

    UseRegions(RegionFlag::DeliverAtOnce);
    // No release is queued, so a wait that went on tracking would run out of input instead of
    // returning.
    Press(190, 140);
    out = Await(WaitOption::TrackHits);
    EXPECT_EQ(out.BH(), 1) << "flag 40h is delivered while the button is still down";
    EXPECT_EQ(out.ax, ValueA);
    EXPECT_EQ(CornerA(), Lit);
}

TEST_F(EventTrackingTest, AShortcutKeySelectsItsRegion) {
    UseRegions(RegionFlag::DeliverAtOnce, 0x1E61);
    ASSERT_TRUE(Input().PushText("a"));
    Registers out = Await(WaitOption::TrackHits);
    EXPECT_EQ(out.BH(), 1);
    EXPECT_EQ(out.ax, 0x1E61) << "the key, not the region's value";
    EXPECT_EQ(FarPtr(out.di, out.es), A());
    EXPECT_EQ(CornerA(), Lit);
    EXPECT_EQ(CallAL(Function::AccessEventState, 1).CL(), 1) << "keySelected";
    // Inverting the same 100 by 50 pixels a second time restores them. Left lit, A would spoil the
    // Unlit check of the second half.
    InvertPixelRect(Context(), 100, 100, 100, 50);  // the caller takes a delivered highlight away

    UseRegions(0, 0x1E61);
    ASSERT_TRUE(Input().PushText("a"));
    EXPECT_EQ(Call(Function::ReadEvent).ax, 0x1E61);
    EXPECT_EQ(CornerA(), Unlit) << "tracked at once to its release, the highlight goes";
}

TEST_F(EventTrackingTest, ClicksOnNothingAndMotionAreKind2) {
    UseRegions();
    Press(500, 400);
    Registers out = Await(WaitOption::ClicksOnNothing);
    EXPECT_EQ(out.ax, NoTargetCode);
    EXPECT_EQ(out.BH(), 2);
    EXPECT_EQ(out.BL(), 1);
    // There is no region record to point at, so DI holds FFFFh instead of an offset.
    EXPECT_EQ(out.di, 0xFFFF);
    Release();
    Drain();

    Call(Function::HidePointer);  // the pointer off: clicks hit nothing
    Press(190, 140);
    out = Await(WaitOption::ClicksOnNothing);
    EXPECT_EQ(out.BH(), 2);
    EXPECT_EQ(out.cx, 190);
    EXPECT_EQ(CornerA(), Unlit);
    Release();
    Drain();

    Input().PushPauseMs(5);  // the wait takes the position first, then the mouse moves
    MoveTo(50, 60);
    out = Await(WaitOption::ReportMotion);

    EXPECT_EQ(out.BH(), 2);
    EXPECT_EQ(out.ax, NoTargetCode);
    // BL tells motion from a click: both are kind 2 with NoTargetCode, but the clicks above came
    // with BL 1.
    EXPECT_EQ(out.BL(), 0);
    EXPECT_EQ(out.cx, 50);
    EXPECT_EQ(out.dx, 60);
}

TEST_F(EventTrackingTest, MenuBarTitlesAnswerWithTheirNumber) {
    // Spans are in text columns of 8 pixels. A press at x = 13 * 8 = 104 is column 13, which lies
    // in the third span, and the reported width is 16 - 12 = 4.
    MenuTitleTable& titles = State().contextBlock.run.menuTitles;
    titles.menuTitleCount = 3;
    titles.menuTitleSpans[0] = {0, 4};
    titles.menuTitleSpans[1] = {6, 10};
    titles.menuTitleSpans[2] = {12, 16};
    CallAL(Function::AccessEventState, 5);  // menuBarKeys 1
    Press(13 * 8, 3);
    Registers out = Await(0);
    EXPECT_EQ(out.BH(), 3);
    // With menuBarKeys on, the title number 3 comes with 38h in the high byte. With it off, as
    // further down, the bare number is returned.
    EXPECT_EQ(out.ax, 0x3803);
    EXPECT_EQ(State().rectColumn, 12);
    EXPECT_EQ(State().rectWidth, 4);
    Release();
    Drain();

    CallAL(Function::AccessEventState, 4);  // menuBarKeys 0
    Press(13 * 8, 3);
    // With menuBarKeys off, the titles are tested only because this option asks for it.
    out = Await(WaitOption::TestMenuBar);
    EXPECT_EQ(out.BH(), 3);
    EXPECT_EQ(out.ax, 3);
    Release();
    Drain();

    Press(13 * 8, 3);
    EXPECT_EQ(Await(WaitOption::ClicksOnNothing).BH(), 2) << "no title test without either";
}

TEST_F(EventTrackingTest, DraggingOntoAnotherRegionReportsItAndMovesTheHighlight) {
    UseRegions();
    Press(150, 120);
    Registers hit = Await(0);
    ASSERT_EQ(hit.BH(), 1);
    MoveTo(350, 120);
    Release();
    // The registers of the first hit go back in as the start of the track, with AL replaced by the
    // options, so AX no longer holds the region's value.
    hit.SetAL(WaitOption::TrackHits);
    Registers out = Call(Function::TrackRegion, hit);
    // BH 1 shows that entering B ends the call at once, although a release is already queued
    // behind the move.
    EXPECT_EQ(out.BH(), 1);
    EXPECT_EQ(out.ax, ValueB);
    EXPECT_EQ(FarPtr(out.di, out.es), B());
    EXPECT_EQ(CornerA(), Unlit);
    EXPECT_EQ(CornerB(), Lit);
    EXPECT_EQ(Events().dragging, 0);
}

TEST_F(EventTrackingTest, ReleasingAwayFromAllRegionsConfirmsTheLastTarget) {
    UseRegions();
    Press(150, 120);
    Registers hit = Await(0);
    // This point is in neither region, so A remains the last target and the release confirms it
    // with BH 0.
    MoveTo(500, 400);
    Release();
    hit.SetAL(WaitOption::TrackHits);
    Registers out = Call(Function::TrackRegion, hit);
    EXPECT_EQ(out.BH(), 0);
    EXPECT_EQ(out.ax, ValueA);
    EXPECT_EQ(FarPtr(out.di, out.es), A());
}

TEST_F(EventTrackingTest, WithoutDragTrackingLeavingTheTargetEndsTheTrack) {
    UseRegions();
    Press(150, 120);
    Registers hit = Await(0);
    MoveTo(350, 120);
    // Without TrackHits the call does not look for a new target: the pointer is over B, but the
    // result still names A and neither region stays lit.
    hit.SetAL(0);
    Registers out = Call(Function::TrackRegion, hit);
    EXPECT_EQ(out.BH(), 1);
    EXPECT_EQ(out.ax, ValueA);
    EXPECT_EQ(CornerA(), Unlit);
    EXPECT_EQ(CornerB(), Unlit);
}

TEST_F(EventTrackingTest, DraggingToAnotherCellOfAGridReportsTheCell) {
    FarPtr grid = List({GridRegion(Grid{.left = 100,
                                        .top = 200,
                                        .cellWidth = 40,
                                        .cellHeight = 20,
                                        .value = 0x0C,
                                        .columns = 3,
                                        .rows = 2,
                                        .lastRowColumns = 3})});
    RegisterChain(Chain({grid}));
    // (150 - 100) / 40 = 1 and (230 - 200) / 20 = 1, both counted from zero, so this is column 2,
    // row 2, whose top-left pixel is (140,220).
    Press(150, 230);
    Registers hit = Await(0);
    EXPECT_EQ(hit.ax, 0x0C);
    EXPECT_EQ(hit.si, 0x0202);  // column 2, row 2
    EXPECT_EQ(PixelRow(139, 220, 3), "0FF");
    // Now (190 - 100) / 40 = 2, so the column becomes 3 and the row stays 2. SI carries the row in
    // its high byte and the column in its low byte.
    MoveTo(190, 230);
    Release();
    hit.SetAL(WaitOption::TrackHits);
    Registers out = Call(Function::TrackRegion, hit);
    EXPECT_EQ(out.BH(), 1);
    EXPECT_EQ(out.si, 0x0203);
    // Both cells share one record and one value, so SI is the only thing that tells them apart.
    EXPECT_EQ(FarPtr(out.di, out.es), grid);
    EXPECT_EQ(PixelRow(139, 220, 3), "000");
    EXPECT_EQ(PixelRow(179, 220, 3), "0FF");
}

TEST_F(EventTrackingTest, TheListBoxGridIsHitAsKind5AndAlwaysInverted) {
    ListBoxRegions& own = State().contextBlock.listBoxRegions;
    own.gridRegion = GridRecord(Grid{.flags = 0,
                                     .left = 16,
                                     .top = 160,
                                     .cellWidth = 64,
                                     .cellHeight = 16,
                                     .value = 0x0101,
                                     .columns = 2,
                                     .rows = 3,
                                     .lastRowColumns = 2});
    // No chain is registered in this test, so the hit can only come from the list box's own grid,
    // which this context brings into play.
    In().inputContext = InputContextKind::ListBox;
    // (100 - 16) / 64 = 1 and (180 - 160) / 16 = 1, hence cell 0202h with its top-left pixel at
    // (80,176).
    Press(100, 180);
    Event event = WaitForEvent(Context(), WaitOption::NoHighlight, FarPtr{});
    EXPECT_TRUE(vga().AtRest());
    EXPECT_EQ(event.kind, EventKind::ListBoxCell);
    EXPECT_EQ(event.code, 0x0101);
    EXPECT_EQ(event.cell, 0x0202);
    // The record was stored with flags 0, so the wait itself has marked it as a grid.
    EXPECT_EQ(own.gridRegion.flags, RegionFlag::Grid);
    EXPECT_EQ(PixelRow(79, 176, 3), "0FF");
}

TEST_F(EventTrackingTest, AReleaseTheKeyHookConsumesLeavesNoHighlightBehind) {
    UseRegions();
    const FarPtr hook{0x0200, 0x6000};
    int hooked = 0;
    machine->SetTrap(hook, [&](Registers& regs) {
        EXPECT_EQ(regs.ax, ValueA);
        ++hooked;
    });
    // A zero word ends the list of hooked codes. Here the list holds a region's value, not a key,
    // so the click itself goes to the hook.
    FarPtr keys = arena->PutWords({ValueA, 0});
    Registers r;
    r.es = keys.segment;
    r.di = keys.offset;
    r.bx = hook.segment;
    r.dx = hook.offset;
    CallAL(Function::RegisterKeyHook, 1, r);
    Press(190, 140);
    Release();
    ASSERT_TRUE(Input().PushText("x"));
    // The hook has consumed the click, so the same call goes on waiting and returns the key queued
    // after it.
    EXPECT_EQ(Call(Function::ReadEvent).ax, 0x2D78);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(CornerA(), Unlit);
}

}  // namespace
}  // namespace velmor::test
