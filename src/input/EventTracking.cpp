// Hit tests, the highlight of the current hit, and the tracking of a press
// until the button is released, across regions when dragging.

#include <algorithm>

#include "graphics/PlaneWriting.h"
#include "input/Events.h"
#include "input/PointerGuard.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {


// Whether (x, y) lies on the menu-bar title of the current hit.
bool OnHitTitle(const ServiceState& s, std::uint16_t x, std::uint16_t y) {
    const std::uint8_t title = s.events.hitTitle;
    if (y >= 8 || title == 0 || title > MaxMenuTitles) return false;
    const TitleSpan& span = s.contextBlock.run.menuTitles.menuTitleSpans[title - 1u];
    const int column = x / 8;
    return span.first <= column && column <= span.end;
}

// The right and bottom edges are exclusive: X = 16 with W = 8 covers 16 to 23, and 24 is outside.
// The sums are made in 32 bits, so a rectangle near 65535 does not wrap around to small values.
bool OutsideHighlight(const EventState& ev, std::uint16_t x, std::uint16_t y) {
    return x < ev.highlightX || x >= std::uint32_t{ev.highlightX} + ev.highlightW ||
           y < ev.highlightY || y >= std::uint32_t{ev.highlightY} + ev.highlightH;
}

void CallIdleWhenAsked(ServiceContext& ctx) {
    if ((ctx.state.events.waitOptions & WaitOption::CallIdle) != 0) CallIdleRoutine(ctx);
}

// How following the press with the button held ended.
enum class PressEnd { Released, Left, ZeroValue };

PressEnd FollowPress(ServiceContext& ctx, const HitTarget& target, std::uint16_t x,
                     std::uint16_t y) {
    ServiceState& s = ctx.state;
    EventState& ev = s.events;
    // A shortcut key has no button to follow, so its hit counts as released at once.
    if (ev.keySelected != 0) return PressEnd::Released;
    s.pointer.pointerX = x;
    s.pointer.pointerY = y;
    if (!FindMouse(ctx)) return PressEnd::Released;
    for (;;) {
        const MouseReading m = ReadMouseState(ctx);
        if (m.buttons == 0) return PressEnd::Released;
        // The comparison is with the position of the press, which this loop does not update. Until
        // the mouse moves off that point, neither the target's bounds nor a zero event code is
        // looked at.
        if (m.x == s.pointer.pointerX && m.y == s.pointer.pointerY) {
            CallIdleWhenAsked(ctx);
            continue;
        }
        if (ev.menuBarHit != 0) {
            if (OnHitTitle(s, m.x, m.y)) continue;
            return PressEnd::Left;
        }
        if (!target.IsRegion()) continue;  // a click on nothing is followed until the release
        if (OutsideHighlight(ev, m.x, m.y)) return PressEnd::Left;
        // Tested only once the mouse has moved and is still inside, so a region without a value
        // can be left or released first.
        if (ev.eventCode == 0) return PressEnd::ZeroValue;
        CallIdleWhenAsked(ctx);
    }
}

Event Tracked(const EventState& ev, EventKind kind, const HitTarget& target) {
    Event event;
    event.kind = kind;
    event.code = ev.eventCode;
    event.cell = ev.eventCell;
    event.target = target;
    return event;
}

// Drag tracking: the press left its target with option 08h. Nothing: the
// pointer came back to the same target, tracking goes on there.
std::optional<Event> Drag(ServiceContext& ctx, const HitTarget& target) {
    EventState& ev = ctx.state.events;
    // Kept because the hit test may change eventCell; comparing the two later tells a move to
    // another cell of the same grid.
    ev.trackCell = ev.eventCell;
    ev.dragging = 1;
    // The hit test overwrites the highlight rectangle before toggling, so the old one is copied
    // here for ToggleHighlight to erase.
    ev.dragRect = {ev.highlightX, ev.highlightY, ev.highlightW, ev.highlightH};
    for (;;) {
        const MouseReading m = ReadMouseState(ctx);
        if (m.buttons == 0) {
            ev.dragging = 0;
            // A release before any target is hit ends the drag on the target it started from.
            return Tracked(ev, EventKind::Key, target);
        }
        // The hit test's toggle takes the old highlight away and draws the new one.
        const std::optional<Hit> hit = HitTest(ctx, m.x, m.y);
        if (!hit) continue;
        ev.dragging = 0;
        // In a grid the target stays the same record while the cell changes: going from cell 3 to
        // cell 5 counts as reaching another target, coming back to cell 3 does not.
        const bool otherCell = hit->target == target && ReadRegion(ctx, target).IsGrid() &&
                               ev.eventCell != ev.trackCell;
        if (!(hit->target == target) || otherCell) return Tracked(ev, EventKind::Hit, hit->target);
        return std::nullopt;
    }
}

}  // namespace

void InvertPixelRect(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                     std::uint16_t height) {
    if (!ctx.GraphicsScreen()) return;
    const std::uint32_t right =
        std::min<std::uint32_t>(std::uint32_t{x} + width, Vga::ScreenWidthPx);
    const std::uint32_t bottom =
        std::min<std::uint32_t>(std::uint32_t{y} + height, ctx.state.screenLines);
    if (x >= right || y >= bottom) return;

    PointerGuard guard(ctx);
    Vga& vga = ctx.vga;
    const std::uint32_t firstByte = x / 8u, lastByte = (right - 1) / 8u;
    const auto leftMask = static_cast<std::uint8_t>(0xFF >> (x % 8u));
    const auto rightMask = static_cast<std::uint8_t>(0xFF << (7u - (right - 1) % 8u));
    const auto offset = static_cast<std::uint16_t>(y * Vga::BytesPerLine + firstByte);
    const std::uint32_t rows = bottom - y;
    // Each byte is read (loading the latches) and written FFh through the XOR
    // function: the bit mask keeps the pixels outside the rectangle.
    const GcAtRest rest(vga, {GcRegister::DataRotate, GcRegister::BitMask});
    vga.SetGc(GcRegister::DataRotate, GcFunction::Xor);
    if (firstByte == lastByte) {
        vga.SetGc(GcRegister::BitMask, leftMask & rightMask);
        vga.ReadWriteRect(offset, 1, rows, 0xFF);
    } else {
        vga.SetGc(GcRegister::BitMask, leftMask);
        vga.ReadWriteRect(offset, 1, rows, 0xFF);
        if (lastByte - firstByte > 1) {
            vga.SetGc(GcRegister::BitMask, 0xFF);
            vga.ReadWriteRect(static_cast<std::uint16_t>(offset + 1), lastByte - firstByte - 1,
                              rows, 0xFF);
        }
        vga.SetGc(GcRegister::BitMask, rightMask);
        vga.ReadWriteRect(static_cast<std::uint16_t>(offset + (lastByte - firstByte)), 1, rows,
                          0xFF);
    }
}

void ToggleHighlight(ServiceContext& ctx, EventKind kind, const HitTarget& target) {
    ServiceState& s = ctx.state;
    EventState& ev = s.events;
    if (ev.dragging != 0 && ev.highlightShown != 0) {
        InvertPixelRect(ctx, ev.dragRect[0], ev.dragRect[1], ev.dragRect[2], ev.dragRect[3]);
        ev.highlightShown = 0;
    }
    if (ev.menuBarHit != 0) {
        if (ev.hitTitle == 0 || ev.hitTitle > MaxMenuTitles) return;
        const TitleSpan& span = s.contextBlock.run.menuTitles.menuTitleSpans[ev.hitTitle - 1u];
        s.rectRow = 0;
        s.rectColumn = span.first;
        s.rectWidth = static_cast<std::uint8_t>(span.end - span.first);
        s.rectHeight = 1;
        return;
    }
    if (kind == EventKind::ListBoxCell) {
        InvertPixelRect(ctx, ev.highlightX, ev.highlightY, ev.highlightW, ev.highlightH);
        ev.highlightShown = 1;
        return;
    }
    if (!target.IsRegion()) return;
    const RegionView region = ReadRegion(ctx, target);
    if (!region.IsGrid()) {
        const SimpleRegionRecord r = region.Simple();
        ev.highlightX = r.left;
        ev.highlightY = r.top;
        ev.highlightW = static_cast<std::uint16_t>(r.right - r.left + 1);
        ev.highlightH = static_cast<std::uint16_t>(r.bottom - r.top + 1);
    }
    if ((region.Flags() & RegionFlag::NeverHighlighted) != 0 || ev.eventCode == 0 ||
        (ev.waitOptions & WaitOption::NoHighlight) != 0)
        return;
    InvertPixelRect(ctx, ev.highlightX, ev.highlightY, ev.highlightW, ev.highlightH);
    ev.highlightShown = 1;
}

std::optional<Hit> HitTest(ServiceContext& ctx, std::uint16_t x, std::uint16_t y) {
    ServiceState& s = ctx.state;
    EventState& ev = s.events;
    const InputSettings& in = s.contextBlock.input;
    if (in.pointerCounter != 1) return std::nullopt;
    if (in.menuBarKeys == 1 || (ev.waitOptions & WaitOption::TestMenuBar) != 0) {
        if (const std::uint8_t title = MenuBarTitleAt(s, x, y)) {
            ev.menuBarHit = 1;
            ev.hitTitle = title;
            ev.eventCode =
                in.menuBarKeys == 1 ? static_cast<std::uint16_t>(AltTapKey + title) : title;
            const Hit hit{EventKind::MenuTitle, HitTarget::MenuTitle(title)};
            ToggleHighlight(ctx, hit.kind, hit.target);
            return hit;
        }
    }
    if (in.inputContext == InputContextKind::ListBox) {
        s.contextBlock.listBoxRegions.gridRegion.flags = RegionFlag::Grid;
        if (std::optional<HitTarget> target = ScanRegionList(ctx, RegionList::ListBox(), x, y)) {
            const Hit hit{EventKind::ListBoxCell, *target};
            ToggleHighlight(ctx, hit.kind, hit.target);
            return hit;
        }
    }
    if (std::optional<HitTarget> target = HitRegionChain(ctx, x, y)) {
        const Hit hit{EventKind::Hit, *target};
        ToggleHighlight(ctx, hit.kind, hit.target);
        return hit;
    }
    return std::nullopt;
}

Event TrackRegion(ServiceContext& ctx, const HitTarget& target, std::uint16_t x, std::uint16_t y) {
    EventState& ev = ctx.state.events;
    for (;;) {
        const PressEnd end = FollowPress(ctx, target, x, y);
        if (end == PressEnd::ZeroValue) return Tracked(ev, EventKind::Hit, target);
        const bool released = end == PressEnd::Released;
        if (released) {
            // Cleared so that, if the loop goes round again, FollowPress follows the mouse instead
            // of reporting a release at once.
            ev.keySelected = 0;
            ToggleHighlight(ctx, EventKind::Hit, target);  // takes the hit's highlight away
            // Tested before the key hook, so a title is reported without the hook being asked.
            if (ev.menuBarHit != 0) {
                ev.menuBarHit = 0;
                return Tracked(ev, EventKind::MenuTitle, target);
            }
            if (RunKeyHook(ctx) == HookResult::Delivered)
                return Tracked(ev, EventKind::Key, target);
        }
        // The target was left (or its release consumed by the key hook).
        if ((ev.waitOptions & WaitOption::TrackHits) != 0) {
            // When Drag returns nothing, the pointer is back on the same target, and following
            // resumes with the original press position as reference.
            if (std::optional<Event> dragged = Drag(ctx, target)) return *dragged;
            continue;
        }
        // A highlight that the release took away is not drawn again.
        if (!released) ToggleHighlight(ctx, EventKind::Hit, target);
        ev.menuBarHit = 0;
        return Tracked(ev, EventKind::Hit, target);
    }
}

}  // namespace velmor
