/*
 * Takes keyboard and mouse events for a list box until one of them ends the run, then reports the
 * current item in registers. Start places and shows the current item, Loop turns events into
 * steps, and Finish removes the bar and fills the registers. Keys go through a table of movement
 * handlers, and clicks on the arrow cells are turned into page keys for the same table. The
 * current item is held in the shared context block as an index, a grid row and column and a screen
 * cell, and a move has to keep these in agreement.
 */
#include "controls/ListBoxRun.h"

#include <algorithm>
#include <array>

#include "controls/ListBox.h"
#include "controls/Narrowing.h"
#include "controls/ScrollBars.h"
#include "core/HandlerList.h"
#include "core/Service.h"
#include "core/ServiceContext.h"
#include "core/Timing.h"
#include "graphics/DrawingState.h"
#include "input/EventStream.h"
#include "input/Pointer.h"
#include "menus/HotKeys.h"

namespace velmor {

namespace {

namespace Mode {
constexpr std::uint8_t KeepHighlight = 0x01;
constexpr std::uint8_t MenuTitles = 0x10;
constexpr std::uint8_t KeepPointer = 0x20;
constexpr std::uint8_t ClickMakesCurrent = 0x40;
constexpr std::uint8_t ClickChooses = 0x80;
constexpr std::uint8_t Bar = ClickMakesCurrent | ClickChooses;
}  // namespace Mode

constexpr std::uint8_t NoStartDisplay = 0x01;  // BH bit 0 of RunListBox
// The event code of a hit on an item; HandleListBoxHit takes any other code for an arrow cell.
constexpr std::uint16_t ItemCellValue = 0x0101;
// Scan code and character of Enter, so a caller that reads DX sees a mouse choice as it would an
// Enter key.
constexpr KeyCode MouseChoiceKey = 0x1C0D;
constexpr std::uint16_t ArrowPacingTicks = 7;
constexpr std::uint8_t HotKeyReason = 1, EdgeReason = 2, RegionReason = 3, TitleReason = 4;

enum class Step { Continue, End };
// Tells handlers what started them. A click on an arrow cell must leave the pointer there, so it
// neither snaps the current item to the pointer nor moves the pointer to the item.
enum class Source { Key, ArrowClick };

// Holds references into the service state rather than copies, so the scrolling and drawing
// functions see each change at once. Start, Loop and Finish are to be called once each, in that
// order.
class Run {
public:
    explicit Run(ServiceContext& ctx)
        : ctx_(ctx),
          s_(ctx.state),
          b_(ctx.state.contextBlock.listBox),
          mode_(ctx.state.contextBlock.listBoxRegions.gridRegion.ownerByte),
          run_(ctx.state.controlRun) {}

    void Start(bool keepCurrent, std::uint8_t bl, std::uint8_t bh);
    void Loop();
    void Finish(Registers& regs);

private:
    using Handler = Step (Run::*)(Source);
    struct KeyEntry {
        std::uint8_t scanCode;
        std::uint8_t character;  // the key's usual character, not compared
        Handler handler;
    };
    static const std::array<KeyEntry, 10> ListKeyTable;

    bool BarMode() const { return (mode_ & Mode::Bar) != 0; }
    // The pointer counts as shown at a counter of exactly 1; any other value puts the run on keys
    // alone.
    bool PointerShown() const { return s_.contextBlock.input.pointerCounter == 1; }
    // Distance in cells from the left edge of one item to that of the next: a width of 10 and a
    // gap of 2 give 12.
    std::uint8_t ColumnPitch() const { return Byte(b_.itemWidth + b_.columnGap); }
    std::uint8_t RowPitch() const { return Byte(b_.itemHeight + b_.rowGap); }
    std::uint16_t LastItem() const { return Word(b_.itemCount - 1u); }

    void ToggleBar();
    void ShowCurrent(Source source = Source::Key);
    void SnapToPointer();
    void Pace();
    Step Dispatch(KeyCode key, Source source);
    Step HandleKey(KeyCode key);
    Step HandleListBoxHit(const Event& event);
    Step HandleRegion(const Event& event);
    Step Edge(std::uint8_t exitOn, std::uint8_t edge);

    Step Enter(Source);
    Step Right(Source);
    Step Left(Source);
    Step Up(Source);
    Step Down(Source);
    Step Home(Source);
    Step End(Source);
    Step PageUp(Source source);
    Step PageDown(Source source);

    ServiceContext& ctx_;
    ServiceState& s_;
    ListBoxState& b_;
    std::uint8_t& mode_;
    ControlRunState& run_;
    KeyCode key_ = 0;       // the key being handled
    std::uint16_t dx_ = 0;  // what ends up in DX
};

// The all-zero entry ends the search in Dispatch and must stay last; a new key goes before it, and
// the array size in both places grows with it.
const std::array<Run::KeyEntry, 10> Run::ListKeyTable{{
    {Scan::Enter, 0x0D, &Run::Enter},
    {Scan::Right, 0x00, &Run::Right},
    {Scan::Left, 0x00, &Run::Left},
    {Scan::Up, 0x00, &Run::Up},
    {Scan::Down, 0x00, &Run::Down},
    {Scan::Home, 0x00, &Run::Home},
    {Scan::End, 0x00, &Run::End},
    {Scan::PgUp, 0x00, &Run::PageUp},
    {Scan::PgDn, 0x00, &Run::PageDown},
    {0x00, 0x00, nullptr},
}};

// Marked items are always inverted and never carry the bar; inversion is its
// own inverse, so this both shows and removes it.
void Run::ToggleBar() {
    if (IsMarkedItem(ctx_, b_.currentItem)) return;
    InvertItemCell(ctx_, b_.currentCellRow, b_.currentCellColumn);
}

// In bar mode this toggles, so movement handlers call it in pairs: once while the cell fields
// still describe the old item, to remove the bar, and once after the move, to draw it. Changing
// the cell between an unpaired call and the next would leave a stray bar behind. In pointer mode
// the call places the pointer instead.
void Run::ShowCurrent(Source source) {
    if (BarMode()) {
        ToggleBar();
        return;
    }
    if (source == Source::ArrowClick || (mode_ & Mode::KeepPointer) != 0) return;
    // Cells are 8 pixels wide, so 4 pixels per cell of width is half the item: column 10 and width
    // 6 give 80 + 24 = 104, midway between 80 and 128.
    SetPointerPosition(ctx_, Word(b_.currentCellColumn * 8u + b_.itemWidth * 4u),
                       Word(b_.currentCellRow * 8u + b_.itemHeight * 4u));
}

// In pointer mode the mouse may have moved since the last key, so the item under it becomes
// current before the key acts. If the pointer is over no cell, the current item stays as it was.
void Run::SnapToPointer() {
    if (BarMode()) return;
    const MouseReading m = ReadPointerPosition(ctx_);
    // A copy, so the flags set for this one lookup do not reach the shared region record.
    GridRegionRecord grid = s_.contextBlock.listBoxRegions.gridRegion;
    grid.flags = RegionFlag::Grid | RegionFlag::HitOutsideCells;
    const std::optional<GridCell> cell = GridCellAt(grid, m.x, m.y);
    if (!cell) return;
    // The cells found here count from 0, unlike those of a hit event, which count from 1.
    b_.currentColumn = Byte(b_.firstVisibleColumn + cell->column);
    b_.currentRow = Word(b_.firstVisibleRow + cell->row);
    b_.currentItem = Word(b_.currentRow * b_.gridColumns + b_.currentColumn);
    b_.currentCellRow = ItemCellRow(s_, b_.currentRow);
    b_.currentCellColumn = ItemCellColumn(s_, b_.currentColumn);
    ShowCurrent();
}

// The arrow cells repeat while held: each click is followed by a wait of
// some ticks so that paging does not run away.
void Run::Pace() {
    if (run_.arrowPending != 1) return;
    // Takes back the inversion that the hit test gave the arrow cell.
    ToggleHighlight(ctx_, EventKind::ListBoxCell, HitTarget{});
    run_.arrowPending = 0;
    // The wait counts from the click, so time spent paging is part of it. The difference is cut to
    // 16 bits and survives a wrap of the tick count: a click at FFFEh read at 0003h gives 5, which
    // still waits.
    while (Word(ReadTickLow(ctx_.machine) - run_.arrowClickTime) < ArrowPacingTicks) {
    }
}

void Run::Start(bool keepCurrent, std::uint8_t bl, std::uint8_t bh) {
    InputSettings& in = s_.contextBlock.input;
    // With the pointer shown the mode is BL plus the high four bits of BH: 01h and 21h give 21h.
    // Without it BH is left out and ClickMakesCurrent is forced on, which makes BarMode true.
    mode_ = PointerShown() ? Byte(bl | (bh & 0xF0u)) : Byte(bl | Mode::ClickMakesCurrent);
    if (!keepCurrent) {
        b_.currentCellColumn = b_.listLeft;
        b_.currentCellRow = b_.listTop;
        b_.currentRow = 0;
        b_.currentColumn = 0;
        b_.currentItem = 0;
        // A run that starts afresh always shows its item, so the request to skip the first display
        // is dropped. The mode was built from BH above and keeps its bits.
        bh = 0;
    }
    UpdateGridRegion(s_);
    // An icon width of 0 marks a list without icons, which is drawn in the text colour.
    ctx_.ApplyElementColour(b_.iconWidth == 0 ? s_.colourScheme[ColourSlot::Text]
                                              : s_.colourScheme[ColourSlot::Icon]);
    // Without a vertical bar there are no arrow cells to hit, so the arrow region becomes the end
    // of the region list.
    s_.contextBlock.listBoxRegions.arrowRegion.flags =
        b_.hasVerticalBar != 0 ? RegionFlag::Grid : RegionFlag::EndOfList;
    if ((bh & NoStartDisplay) == 0) ShowCurrent();
    // Must follow the first ShowCurrent, which reads this bit; if it stayed set, later moves would
    // not carry the pointer along.
    mode_ = Byte(mode_ & ~Mode::KeepPointer);
    run_.edgeHit = 0;
    in.inputContext = InputContextKind::ListBox;
    // Zero also stands for a chosen item, which is why Enter can end the run without setting a
    // reason.
    run_.exitReason = 0;
    run_.arrowPending = 0;
}

void Run::Loop() {
    for (;;) {
        Pace();
        // Titles are tested only if the mode asks for it, and the option is passed on only while
        // the pointer is shown.
        const std::uint8_t options = (mode_ & Mode::MenuTitles) != 0 ? WaitOption::TestMenuBar : 0;
        // Without the pointer shown every result of the wait is read as a key.
        const InputEvent input = PointerShown() ? ReadInputEvent(ctx_, Listen::Hits, options)
                                                : ReadInputEvent(ctx_, Listen::Codes);
        Step step = Step::Continue;
        switch (input.kind) {
            // A region tracked to its release gives its value as a key would.
            case InputKind::Key:
            case InputKind::Confirmed:
                step = HandleKey(input.key);
                break;
            case InputKind::ListBoxCell:
                step = HandleListBoxHit(input.event);
                break;
            case InputKind::MenuTitle:
                run_.exitCode = input.event.code;
                run_.exitReason = TitleReason;
                dx_ = input.event.code;
                step = Step::End;
                break;
            case InputKind::RegionHit:
                step = HandleRegion(input.event);
                break;
            default:
                break;
        }
        if (step == Step::End) return;
    }
}

void Run::Finish(Registers& regs) {
    Pace();
    // Items count from 0 inside the run and from 1 for the caller.
    regs.ax = Word(b_.currentItem + 1u);
    regs.SetBH(b_.currentCellRow);
    regs.SetBL(b_.currentCellColumn);
    regs.dx = dx_;
    // In bar mode the bar is on the screen at every ending. In pointer mode there is one only
    // after a choice, drawn by Enter or left by the mouse press, so toggling after another ending
    // would draw a bar instead of removing it.
    if ((mode_ & Mode::KeepHighlight) == 0 && (run_.exitReason == 0 || BarMode())) ToggleBar();
    if (ctx_.GraphicsScreen()) ctx_.RestoreDrawColour();
    ExportGridRegion(ctx_);
}

Step Run::Dispatch(KeyCode key, Source source) {
    // The scan code alone picks the handler: 1C0Dh is looked up as 1Ch.
    const auto scan = Byte(key >> 8);
    const KeyEntry* entry = ListKeyTable.data();
    while ((entry->scanCode != 0 || entry->character != 0) && entry->scanCode != scan) ++entry;
    // Reached the closing entry: the key is ignored, and neither key_ nor the current item has
    // changed.
    if (entry->handler == nullptr) return Step::Continue;
    key_ = key;
    // Must come before the handler, which moves on from the item made current here.
    if (source == Source::Key) SnapToPointer();
    const Step step = (this->*entry->handler)(source);
    // The handler may have scrolled the view, so the grid region is brought up to date before the
    // next wait or the export in Finish.
    UpdateGridRegion(s_);
    return step;
}

Step Run::HandleKey(KeyCode key) {
    FilterHotKey(ctx_, key);
    // FilterHotKey reports a hot key through exitReason, which Start cleared; other keys go on to
    // the table.
    if (run_.exitReason == HotKeyReason) {
        dx_ = key;
        return Step::End;
    }
    return Dispatch(key, Source::Key);
}

Step Run::HandleRegion(const Event& event) {
    const RegionView region = ReadRegion(ctx_, event.target);
    // A press on a region without DeliverAtOnce counts only once tracking ends in a Key event;
    // otherwise the run goes on. An event with no button down is delivered without tracking.
    if ((region.Flags() & RegionFlag::DeliverAtOnce) == 0 && event.buttons != 0) {
        const Event tracked = TrackRegion(ctx_, event.target, event.x, event.y);
        if (tracked.kind != EventKind::Key) return Step::Continue;
    }
    run_.exitCode = event.code;
    run_.exitReason = RegionReason;
    dx_ = event.code;
    return Step::End;
}

// The hit test has already inverted the hit cell.
Step Run::HandleListBoxHit(const Event& event) {
    EventState& ev = s_.events;
    // The cell packs the row in the high byte and the column in the low byte, both from 1: 0203h
    // is row 2, column 3.
    const auto cellRow = Byte(event.cell >> 8), cellColumn = Byte(event.cell);
    if (event.code != ItemCellValue) {
        run_.arrowClickTime = ReadTickLow(ctx_.machine);
        run_.arrowPending = 1;
        // The scan codes of PgUp and PgDn are 49h and 51h, 8 apart, so arrow row 1 gives 4900h and
        // row 2 gives 5100h.
        return Dispatch(Word(Scan::PgUp << 8 | 0u) + Word((cellRow - 1u) * 0x0800u),
                        Source::ArrowClick);
    }
    // Removes the bar from the old item while the cell fields still point at it. If the click was
    // on the current item, the hit test has just inverted its bar away and this puts it back.
    if (BarMode()) ToggleBar();
    const std::uint16_t previous = b_.currentItem;
    // The highlight position is in pixels, 8 to a cell: 80 gives column 10.
    b_.currentCellColumn = Byte(ev.highlightX / 8u);
    b_.currentCellRow = Byte(ev.highlightY / 8u);
    // Cell rows count from 1, hence the subtraction: first visible row 5 and cell row 2 give grid
    // row 6.
    b_.currentRow = Word(b_.firstVisibleRow + cellRow - 1u);
    b_.currentColumn = Byte(b_.firstVisibleColumn + cellColumn - 1u);
    b_.currentItem = Word(b_.currentRow * b_.gridColumns + b_.currentColumn);

    // The cell is inverted already, so tracking runs with highlighting off; the former options are
    // put back afterwards.
    const std::uint8_t options = ev.waitOptions;
    ev.waitOptions = WaitOption::NoHighlight;
    const Event tracked = TrackRegion(ctx_, event.target, event.x, event.y);
    ev.waitOptions = options;
    // The press inverted a marked item: put its own inversion back.
    if (IsMarkedItem(ctx_, b_.currentItem))
        InvertItemCell(ctx_, b_.currentCellRow, b_.currentCellColumn);
    if (tracked.kind != EventKind::Key) {
        // The press was not completed. Pointer mode shows no bar, so the feedback is removed; in
        // bar mode it stays as the bar of the item that is now current.
        if (!BarMode()) ToggleHighlight(ctx_, EventKind::ListBoxCell, event.target);
        return Step::Continue;
    }
    // The press feedback now serves as the bar.
    if ((mode_ & Mode::ClickMakesCurrent) != 0 && b_.currentItem != previous) return Step::Continue;
    // With ClickMakesCurrent set, only a click on the item that was current before gets here, so
    // one click selects and the next chooses.
    run_.exitReason = 0;
    run_.exitCode = MouseChoiceKey;
    dx_ = MouseChoiceKey;
    return Step::End;
}

// The current item was not hidden: the end of the run treats it as for any
// other ending.
Step Run::Edge(std::uint8_t exitOn, std::uint8_t edge) {
    if (exitOn == 0) return Step::Continue;
    run_.edgeHit = edge;
    run_.exitReason = EdgeReason;
    // Puts the key's scan code in the high byte and keeps the low byte of the earlier code: key
    // 4800h over 1C0Dh gives 480Dh.
    run_.exitCode = Word((key_ & 0xFF00u) | (run_.exitCode & 0x00FFu));
    dx_ = key_;
    return Step::End;
}

Step Run::Enter(Source) {
    // Pointer mode has no bar yet; it is drawn here so that Finish can remove it or, with
    // KeepHighlight, leave it.
    if (!BarMode()) ToggleBar();
    dx_ = key_;
    return Step::End;
}

Step Run::Up(Source) {
    if (b_.currentRow == 0) return Edge(b_.exitAtTop, 1);
    ShowCurrent();
    // The row pitch is subtracted below even after a scroll, so this relies on ScrollViewUp moving
    // currentCellRow down with the rows. With listTop 5 and a pitch of 2, it has to leave 7 for
    // the result to be 5 again. Down, Left and Right count on their scrolls in the same way.
    if (b_.currentCellRow == b_.listTop) ScrollViewUp(ctx_, 1);
    b_.currentRow = Word(b_.currentRow - 1u);
    b_.currentItem = Word(b_.currentItem - b_.gridColumns);
    b_.currentCellRow = Byte(b_.currentCellRow - RowPitch());
    ShowCurrent();
    return Step::Continue;
}

Step Run::Down(Source source) {
    if (b_.currentRow + 1u == b_.gridRows) return Edge(b_.exitAtBottom, 2);
    std::uint32_t target = b_.currentItem + b_.gridColumns;
    // With 3 columns and 8 items, Down from item 5 aims at 8, which does not exist, and goes to
    // item 7 instead.
    if (target >= b_.itemCount) {
        // The last row is partial: the last item, unless it lies left of the view.
        target = LastItem();
        // End removes the bar itself, so it has to be called before the ShowCurrent below.
        if (b_.lastItemColumn < b_.firstVisibleColumn) return End(source);
    }
    ShowCurrent();
    if (b_.currentRow == b_.lastVisibleRow) ScrollViewDown(ctx_, 1);
    b_.currentRow = Word(b_.currentRow + 1u);
    b_.currentItem = Word(target);
    b_.currentCellRow = Byte(b_.currentCellRow + RowPitch());
    // The last item may lie in a column further left than the one the move began in: in the
    // example above, column 2 becomes column 1.
    if (target == LastItem()) {
        b_.currentColumn = b_.lastItemColumn;
        b_.currentCellColumn = ItemCellColumn(s_, b_.lastItemColumn);
    }
    ShowCurrent();
    return Step::Continue;
}

Step Run::Left(Source) {
    // Column 0 is an edge in every row; Left does not go on to the end of the row above.
    if (b_.currentColumn == 0) return Edge(b_.exitAtLeft, 3);
    ShowCurrent();
    if (b_.currentCellColumn == b_.listLeft) ScrollViewLeft(ctx_, 1);
    b_.currentColumn = Byte(b_.currentColumn - 1u);
    b_.currentItem = Word(b_.currentItem - 1u);
    b_.currentCellColumn = Byte(b_.currentCellColumn - ColumnPitch());
    ShowCurrent();
    return Step::Continue;
}

Step Run::Right(Source) {
    // The last item is a right edge even in the middle of a row: with 3 columns and 8 items, item
    // 7 stops in column 1.
    if (b_.currentItem == LastItem() || b_.currentColumn + 1u == b_.gridColumns)
        return Edge(b_.exitAtRight, 4);
    ShowCurrent();
    if (b_.currentColumn >= b_.lastVisibleColumn) ScrollViewRight(ctx_, 1);
    b_.currentColumn = Byte(b_.currentColumn + 1u);
    b_.currentItem = Word(b_.currentItem + 1u);
    b_.currentCellColumn = Byte(b_.currentCellColumn + ColumnPitch());
    ShowCurrent();
    return Step::Continue;
}

Step Run::Home(Source) {
    if (b_.currentItem == 0) return Step::Continue;
    ShowCurrent();
    b_.currentItem = 0;
    b_.currentRow = 0;
    b_.currentColumn = 0;
    b_.currentCellRow = b_.listTop;
    b_.currentCellColumn = b_.listLeft;
    // If the view already starts at the first item, moving the bar is enough and the redraw is
    // skipped.
    if (b_.firstVisibleRow != 0 || b_.firstVisibleColumn != 0) {
        ResetView(ctx_);
        RedrawListBox(ctx_);
        if (b_.hasVerticalBar == 1) SetThumb(ctx_, ScrollBar::Vertical, 1);
        if (b_.hasHorizontalBar == 1) SetThumb(ctx_, ScrollBar::Horizontal, 1);
    }
    ShowCurrent();
    return Step::Continue;
}

Step Run::End(Source) {
    if (b_.currentItem == LastItem()) return Step::Continue;
    ShowCurrent();
    b_.currentItem = LastItem();
    b_.currentRow = Word(b_.gridRows - 1u);
    b_.currentColumn = b_.lastItemColumn;
    const bool inView = b_.lastVisibleRow == b_.currentRow &&
                        b_.lastItemColumn >= b_.firstVisibleColumn &&
                        b_.lastItemColumn <= b_.lastVisibleColumn;
    if (!inView) {
        // Puts the last item in the rightmost visible column: column 7 with 5 visible gives 3, so
        // 3 to 7 show. If it fits without scrolling, the view starts at column 0.
        b_.firstVisibleColumn = b_.lastItemColumn >= b_.visibleColumns
                                    ? Byte(b_.lastItemColumn - b_.visibleColumns + 1u)
                                    : 0;
        b_.firstVisibleRow = Word(b_.gridRows - b_.visibleRows);
        MoveFirstVisibleItem(ctx_,
                             Word(b_.firstVisibleRow * b_.gridColumns + b_.firstVisibleColumn));
        b_.lastVisibleRow = Word(b_.firstVisibleRow + b_.visibleRows - 1u);
        b_.lastVisibleColumn = Byte(b_.firstVisibleColumn + b_.visibleColumns - 1u);
        RedrawListBox(ctx_);
        // Thumb positions count from 1, so each is the first visible row or column plus 1: 20 rows
        // with 6 visible give 15, and last column 7 with 5 visible gives 4.
        if (b_.hasVerticalBar == 1 && b_.gridRows > b_.visibleRows)
            SetThumb(ctx_, ScrollBar::Vertical, b_.gridRows - b_.visibleRows + 1u);
        if (b_.hasHorizontalBar == 1 && b_.lastItemColumn + 1u > b_.visibleColumns)
            SetThumb(ctx_, ScrollBar::Horizontal, b_.lastItemColumn + 2u - b_.visibleColumns);
    }
    // Worked out only now, because the view may have moved above.
    b_.currentCellRow = ItemCellRow(s_, b_.currentRow);
    b_.currentCellColumn = ItemCellColumn(s_, b_.currentColumn);
    ShowCurrent();
    return Step::Continue;
}

// The current cell keeps its place on the screen; the rows move under it.
Step Run::PageUp(Source source) {
    if (b_.firstVisibleRow == 0) return Step::Continue;
    // A whole page, or just the rows left above: with 6 visible and the view starting at row 4, n
    // is 4.
    const auto n = Word(std::min<unsigned>(b_.visibleRows, b_.firstVisibleRow));
    ShowCurrent(source);
    b_.firstVisibleRow = Word(b_.firstVisibleRow - n);
    b_.lastVisibleRow = Word(b_.lastVisibleRow - n);
    b_.currentRow = Word(b_.currentRow - n);
    b_.currentItem = Word(b_.currentItem - n * b_.gridColumns);
    MoveFirstVisibleItem(ctx_, Word(b_.firstVisibleItem - n * b_.gridColumns));
    if (b_.hasVerticalBar == 1) MoveThumbBack(ctx_, ScrollBar::Vertical, n);
    RedrawListBox(ctx_);
    ShowCurrent(source);
    return Step::Continue;
}

Step Run::PageDown(Source source) {
    // Rows still hidden below the view: 20 rows with 15 as the last visible one leave 4.
    const unsigned below = b_.gridRows - b_.lastVisibleRow - 1u;
    // If true, the last row has no item in the visible columns, and paging stops one row short of
    // it.
    const bool lastRowLeftOfView = b_.lastItemColumn < b_.firstVisibleColumn;
    if (below == 0 || (below == 1 && lastRowLeftOfView)) return Step::Continue;
    unsigned n = below;
    if (below > b_.visibleRows) {
        n = b_.visibleRows;
    } else if (lastRowLeftOfView) {
        // Cannot reach 0, since a lone hidden row of this kind has returned above. A full page
        // needs no such cut, because more rows than that remain below.
        --n;
    }
    ShowCurrent(source);
    b_.firstVisibleRow = Word(b_.firstVisibleRow + n);
    b_.lastVisibleRow = Word(b_.lastVisibleRow + n);
    b_.currentRow = Word(b_.currentRow + n);
    b_.currentItem = Word(b_.currentItem + n * b_.gridColumns);
    MoveFirstVisibleItem(ctx_, Word(b_.firstVisibleItem + n * b_.gridColumns));
    if (b_.hasVerticalBar == 1) MoveThumbForward(ctx_, ScrollBar::Vertical, Word(n));
    // The move can land past the end of a partial last row. With 3 columns and 8 items, landing on
    // 8 is 1 over, so the item becomes 7 and the column and screen cell go back by one item in the
    // same row.
    if (b_.currentItem > LastItem()) {
        const unsigned over = b_.currentItem - LastItem();
        b_.currentItem = LastItem();
        b_.currentColumn = Byte(b_.currentColumn - over);
        b_.currentCellColumn = Byte(b_.currentCellColumn - over * ColumnPitch());
    }
    RedrawListBox(ctx_);
    ShowCurrent(source);
    return Step::Continue;
}

}  // namespace

void RunListBoxHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.input.clientDS = regs.ds;
    RunListBoxIn(ctx, regs.AL() != 0, regs.BL(), regs.BH(), regs);
}

// BH = top, BL = bottom, CH = left, CL = right: 0 off, any other value on.
void SetListBoxEdgeExitsHandler(ServiceContext& ctx, Registers& regs) {
    ListBoxState& box = ctx.state.contextBlock.listBox;
    box.exitAtTop = regs.BH();
    box.exitAtBottom = regs.BL();
    box.exitAtLeft = regs.CH();
    box.exitAtRight = regs.CL();
}

// Returns the exits in the registers that the setter reads, so a caller can keep them and hand
// them back unchanged.
void GetListBoxEdgeExitsHandler(ServiceContext& ctx, Registers& regs) {
    const ListBoxState& box = ctx.state.contextBlock.listBox;
    regs.SetBH(box.exitAtTop);
    regs.SetBL(box.exitAtBottom);
    regs.SetCH(box.exitAtLeft);
    regs.SetCL(box.exitAtRight);
}

void RunListBoxIn(ServiceContext& ctx, bool keepCurrent, std::uint8_t mode, std::uint8_t modeHigh,
                  Registers& regs) {
    Run run(ctx);
    run.Start(keepCurrent, mode, modeHigh);
    run.Loop();
    run.Finish(regs);
}

}  // namespace velmor
