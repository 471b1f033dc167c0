// The menu run (05h): the key and mouse loop over the open pull-down, the
// moves between items and titles, and the menu memory records.

#include "graphics/Addresses.h"
#include "input/EventStream.h"
#include "input/Pointer.h"
#include "menus/HotKeys.h"
#include "menus/Menus.h"
#include "menus/PullDown.h"

namespace velmor {

namespace {

constexpr std::uint8_t Cancelled = 0xFF;  // menuTitle after a cancel
constexpr std::uint16_t MemoryRecordStride = 16;

// The skip-list position of the first entry after the current item.
std::uint16_t SkipPosition(const ServiceState& s) {
    // Entries are pairs, hence the step of 2. With items 3 and 5 skipped and item 4 current, 3 is
    // passed and the result is 2, where item 5's pair starts.
    const auto& list = s.menuRun.menuSkipList;
    std::uint16_t at = 0;
    while (at + 1u < list.size() && list[at] != MenuSkipListEnd && list[at] <= s.menuRun.menuItem)
        at = static_cast<std::uint16_t>(at + 2);
    return at;
}

void SavePosition(ServiceContext& ctx) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    if (s.contextBlock.menus.menuMemoryOn != 1) return;
    run.menuSkipPosition = SkipPosition(s);
    run.menuItemOffset = ItemOffset(ctx, run.menuItem);
    const FarPtr record = MenuMemoryRecord(s);
    ctx.memory.Write8(record, run.menuTitle);
    ctx.memory.Write8(record.Advanced(1), run.menuItem);
    ctx.memory.Write16(record.Advanced(2), run.menuSkipPosition);
    ctx.memory.Write16(record.Advanced(4), run.menuPullOffset);
    ctx.memory.Write16(record.Advanced(6), run.menuItemOffset);
}

// The remembered title, item and PullDown; a title the bar does not have
// opens the first one instead (the record belongs to another menu).
std::uint8_t RestorePosition(ServiceContext& ctx) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    const FarPtr record = MenuMemoryRecord(s);
    const std::uint8_t title = ctx.memory.Read8(record);
    if (title >= s.contextBlock.run.menuTitles.menuTitleCount) return 1;
    run.menuTitle = title;
    run.menuSkipPosition = ctx.memory.Read16(record.Advanced(2));
    run.menuPullOffset = ctx.memory.Read16(record.Advanced(4));
    return ctx.memory.Read8(record.Advanced(1));
}

void SwitchTitle(ServiceContext& ctx, std::uint8_t title) {
    MenuRunState& run = ctx.state.menuRun;
    run.menuTitle = title;
    run.menuPullOffset = PullDownOffset(ctx, title);
}

// Steps from the current item over the ones that cannot be chosen; false
// when the end is reached without wrap.
bool StepItem(ServiceContext& ctx, int direction) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    if (run.menuSelectable < 2) return false;
    // The search runs on a copy, so reaching an end without wrap leaves item and highlight as they
    // were. From item 2 with 3 skipped, Down tries 3 and settles on 4; with wrap, Down from the
    // last of 5 items reaches 6 and becomes 1.
    int item = run.menuItem;
    for (int steps = 0; steps < MaxMenuItems + 1; ++steps) {
        item += direction;
        if (item < 1 || item > run.menuItemCount) {
            if (run.menuWrapItems != 1) return false;
            item = item < 1 ? run.menuItemCount : 1;
        }
        if (!Skipped(s, static_cast<std::uint8_t>(item))) break;
    }
    ToggleItemHighlight(ctx);
    run.menuItem = static_cast<std::uint8_t>(item);
    ToggleItemHighlight(ctx);
    return true;
}

void StepTitle(ServiceContext& ctx, int direction) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    const int count = s.contextBlock.run.menuTitles.menuTitleCount;
    int title = run.menuTitle + direction;
    if (title < 0 || title >= count) {
        if (run.menuWrapTitles != 1) return;
        title = title < 0 ? count - 1 : 0;
    }
    ClosePullDown(ctx);
    SwitchTitle(ctx, static_cast<std::uint8_t>(title));
    OpenPullDown(ctx, 1);
}

// What the user did in the menu: a key, or with the live pointer the move
// onto another title (that title is current, the old pull-down closed) or the
// release of a button on a choosable item or elsewhere.
struct MenuInput {
    enum class Kind : std::uint8_t { Key, TitleChanged, ReleasedOnItem, ReleasedElsewhere };
    Kind kind = Kind::Key;
    KeyCode key = 0;
};

MenuInput ReadKey(ServiceContext& ctx) {
    return MenuInput{MenuInput::Kind::Key, ReadInputEvent(ctx, Listen::Codes).key};
}

// The mouse while the pointer is live: following it over the items, a
// title change across the bar, a release choosing or cancelling.
class PointerFollower {
public:
    explicit PointerFollower(ServiceContext& ctx)
        : ctx_(ctx), s_(ctx.state), run_(ctx.state.menuRun) {
        // Once a key has been read, the pointer is put on the current item, so the next mouse
        // reading does not pull the highlight back to where the pointer was. For item 3, y is 36,
        // which lies in row 4, the item's row.
        if (PointerFollowFlag(s_) != PointerNotFollowed) {
            SetPointerPosition(
                ctx_,
                static_cast<std::uint16_t>((run_.menuPullColumn + run_.menuPullWidth / 2) * 8),
                static_cast<std::uint16_t>((run_.menuItem + 1) * 8 + 4));
            highlighted_ = run_.menuSelectable != 0;
        }
    }

    MenuInput Read() {
        for (;;) {
            const InputEvent input = ReadInputEvent(ctx_, Listen::Pointer);
            switch (input.kind) {
                case InputKind::KeyWaiting:
                    // From the first key on the highlight no longer waits for the pointer.
                    SetPointerFollowFlag(s_, 0);
                    if (!highlighted_ && run_.menuSelectable != 0) ToggleItemHighlight(ctx_);
                    return ReadKey(ctx_);
                case InputKind::Button:
                case InputKind::Motion:
                    if (std::optional<MenuInput> done = Follow(input)) return *done;
                    break;
                default:
                    break;
            }
        }
    }

private:
    std::optional<MenuInput> Follow(const InputEvent& input) {
        const Event& at = input.event;
        if (at.y >= 8) return AtPoint(at, input.kind == InputKind::Button);
        Unhighlight();
        const std::uint8_t title = HitTestMenuBar(s_, at.x, at.y);
        if (title == 0 || title - 1 == run_.menuTitle) return std::nullopt;
        ClosePullDown(ctx_);
        SwitchTitle(ctx_, static_cast<std::uint8_t>(title - 1));
        SetPointerFollowFlag(s_, PointerNotFollowed);
        return MenuInput{MenuInput::Kind::TitleChanged};
    }

    std::optional<MenuInput> AtPoint(const Event& at, bool held) {
        const int column = at.x / 8, row = at.y / 8;
        const bool onItem = run_.menuSelectable != 0 && run_.menuPullColumn <= column &&
                            column <= run_.menuPullColumn + run_.menuPullWidth && row >= 2 &&
                            row <= run_.menuItemCount + 1;
        const auto item = static_cast<std::uint8_t>(row - 1);
        const bool choosable = onItem && !Skipped(s_, item);
        if (choosable) {
            if (item != run_.menuItem) {
                Unhighlight();
                run_.menuItem = item;
            }
            if (!highlighted_) {
                ToggleItemHighlight(ctx_);
                highlighted_ = true;
            }
        } else {
            Unhighlight();
        }
        if (held) {
            pressed_ = true;
            return std::nullopt;
        }
        if (!pressed_) return std::nullopt;
        return MenuInput{choosable ? MenuInput::Kind::ReleasedOnItem
                                   : MenuInput::Kind::ReleasedElsewhere};
    }

    void Unhighlight() {
        if (!highlighted_) return;
        ToggleItemHighlight(ctx_);
        highlighted_ = false;
    }

    ServiceContext& ctx_;
    ServiceState& s_;
    MenuRunState& run_;
    bool highlighted_ = false;
    bool pressed_ = false;
};

// Played-back words come through the read of keys even while the pointer is
// live, as they do in every other wait.
MenuInput ReadMenuInput(ServiceContext& ctx) {
    const ServiceState& s = ctx.state;
    const InputSettings& in = s.contextBlock.input;
    if (in.eventFromPlayback != 0 || in.playbackCount != 0 || !PointerLive(s)) return ReadKey(ctx);
    PointerFollower follower(ctx);
    return follower.Read();
}

enum class Step { Continue, Finish };

Step Act(ServiceContext& ctx, KeyCode key) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    FilterHotKey(ctx, key);
    const auto scan = static_cast<std::uint8_t>(key >> 8);
    if (scan == Scan::Esc || scan == Scan::F10 || scan == Scan::Alt) {
        SavePosition(ctx);
        run.menuItem = 0;
        run.menuTitle = Cancelled;
        return Step::Finish;
    }
    if (scan == Scan::Enter) {
        // With nothing to choose, Enter is ignored and the menu stays open.
        if (run.menuSelectable == 0) return Step::Continue;
        SavePosition(ctx);
        return Step::Finish;
    }
    if (s.controlRun.exitReason == 1) {
        SavePosition(ctx);
        return Step::Finish;
    }
    switch (scan) {
        case Scan::Up:
            StepItem(ctx, -1);
            break;
        case Scan::Down:
            StepItem(ctx, +1);
            break;
        case Scan::Left:
            StepTitle(ctx, -1);
            break;
        case Scan::Right:
            StepTitle(ctx, +1);
            break;
        default:
            break;
    }
    return Step::Continue;
}

}  // namespace

MenuChoice RunMenuOn(ServiceContext& ctx, FarPtr list, std::uint16_t clientDS) {
    ServiceState& s = ctx.state;
    MenuRunState& run = s.menuRun;
    MenuSettings& memory = s.contextBlock.menus;
    run.menuSegment = list.segment;
    run.menuOffset = list.offset;
    s.contextBlock.input.clientDS = clientDS;
    s.contextBlock.input.inputContext = InputContextKind::Menu;
    if (s.contextBlock.run.menuTitles.menuTitleCount == 0)
        return MenuChoice{run.menuResultTitle, run.menuResultItem};

    SetPointerFollowFlag(s, PointerNotFollowed);
    const std::uint8_t restore = memory.menuMemoryRestore;
    run.menuTitle = 0;
    run.menuPullOffset = list.offset;
    std::uint8_t item = 1;
    const bool remembered = memory.menuMemoryOn == 1 && restore != 0;
    if (remembered) item = RestorePosition(ctx);
    OpenPullDown(ctx, item);
    if (remembered) memory.menuMemoryRestore = 0;

    for (;;) {
        const MenuInput input = ReadMenuInput(ctx);
        Step step = Step::Continue;
        switch (input.kind) {
            case MenuInput::Kind::Key:
                step = Act(ctx, input.key);
                break;
            case MenuInput::Kind::TitleChanged:
                OpenPullDown(ctx, 1);
                break;
            // A release chooses or cancels as Enter or Esc would, through the
            // hot-key filter too.
            case MenuInput::Kind::ReleasedOnItem:
                step = Act(ctx, Keys::Enter);
                break;
            case MenuInput::Kind::ReleasedElsewhere:
                step = Act(ctx, Keys::Esc);
                break;
        }
        if (step == Step::Finish) break;
    }
    run.menuResultItem = run.menuItem;
    run.menuResultTitle = static_cast<std::uint8_t>(run.menuTitle + 1);
    ClosePullDown(ctx);
    memory.menuMemoryRestore = restore;
    return MenuChoice{run.menuResultTitle, run.menuResultItem};
}

FarPtr MenuMemoryRecord(const ServiceState& s) {
    const MenuSettings& m = s.contextBlock.menus;
    return FarPtr{m.menuMemoryOffset, m.menuMemorySegment}.Advanced(
        static_cast<std::uint16_t>(m.menuMemoryIndex * MemoryRecordStride));
}

}  // namespace velmor
