// The event wait, the playback queue, the key hook, and the read and poll
// operations with the key-mode translation.

#include <cstdlib>

#include "input/Events.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint16_t KeyAvailable = 0x0100, ReadKeyFunction = 0x0000;
constexpr std::uint32_t MaxKeyHookWords = 0x10000 / 2;  // one segment of KeyCodes

namespace KeyModeCode {
constexpr KeyCode Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
}

KeyCode BiosReadKey(ServiceContext& ctx) {
    Registers regs;
    regs.ax = ReadKeyFunction;
    ctx.machine.Interrupt(Vector::KeyboardService, regs);
    return regs.ax;
}

// The next word of the playback queue, or nothing when it is empty. An
// escape (0) with no word after it is dropped: the count never wraps.
std::optional<KeyCode> TakePlaybackWord(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    if (in.playbackCount == 0) return std::nullopt;
    auto take = [&] {
        const KeyCode word = ctx.memory.Read16(in.playbackQueue);
        in.playbackQueue = in.playbackQueue.Advanced(2);
        --in.playbackCount;
        return word;
    };
    in.eventFromPlayback = 1;
    KeyCode word = take();
    if (word == 0) {
        in.eventFromPlayback = 0;
        if (in.playbackCount == 0) return std::nullopt;
        word = take();
    }
    return word;
}

bool InKeyHookList(ServiceContext& ctx, KeyCode key) {
    FarPtr at = ctx.state.contextBlock.input.keyHookList;
    for (std::uint32_t i = 0; i < MaxKeyHookWords; ++i, at = at.Advanced(2)) {
        const KeyCode listed = ctx.memory.Read16(at);
        if (listed == 0) return false;
        if (listed == key) return true;
    }
    return false;
}

// What the polling passes found.
enum class Found { Key, Click, Motion, Nothing };

// The key has meaning only with Key and the hit only with Click. A click on nothing is passed as
// Motion, and only the event's nonzero buttons tell it from a real move.
struct Polled {
    Found found = Found::Nothing;
    KeyCode key = 0;
    Hit hit;
};

// Polling passes until something is pending (or, with option 20h, nothing is).
Polled Poll(ServiceContext& ctx, Event& event) {
    ServiceState& s = ctx.state;
    EventState& ev = s.events;
    const InputSettings& in = s.contextBlock.input;
    for (;;) {
        if (BiosKeyWaiting(ctx)) return Polled{Found::Key, BiosReadKey(ctx), {}};
        if (s.altTap == AltTapped) return Polled{Found::Key, AltTapKey, {}};
        if (in.mouseHooked != 0) {
            const MouseReading m = ReadMouseState(ctx);
            event.x = m.x;
            event.y = m.y;
            if (m.buttons != 0) {
                if (std::optional<Hit> hit = HitTest(ctx, m.x, m.y)) {
                    event.buttons = static_cast<std::uint8_t>(m.buttons);
                    return Polled{Found::Click, 0, *hit};
                }
                if ((ev.waitOptions & WaitOption::ClicksOnNothing) != 0) {
                    event.buttons = static_cast<std::uint8_t>(m.buttons);
                    return Polled{Found::Motion, 0, {}};
                }
            }
            // A click on nothing goes on to the motion test in the same pass.
            if ((ev.waitOptions & WaitOption::ReportMotion) != 0 &&
                (m.x != s.pointer.pointerX || m.y != s.pointer.pointerY))
                return Polled{Found::Motion, 0, {}};
        }
        if ((ev.waitOptions & WaitOption::NoWait) != 0) return Polled{};
        if ((ev.waitOptions & WaitOption::CallIdle) != 0) CallIdleRoutine(ctx);
    }
}

// Whether a hit is delivered as it is or tracked until the release.
bool Tracked(ServiceContext& ctx, EventKind kind, const HitTarget& target) {
    if (kind == EventKind::MenuTitle) return false;
    const std::uint8_t flags = target.IsRegion() ? ReadRegion(ctx, target).Flags() : 0;
    // This flag beats the wait's own option: such a region is delivered on the press even when
    // every hit is to be tracked.
    if (target.IsRegion() && (flags & RegionFlag::DeliverAtOnce) != 0) return false;
    if ((ctx.state.events.waitOptions & WaitOption::TrackHits) != 0) return true;
    return kind == EventKind::Hit && target.IsRegion() &&
           (flags & RegionFlag::TrackUntilRelease) != 0;
}

// The code is read from the state and not passed in, so a code that the key hook changed to 0
// reaches the caller as 0.
Event Finish(ServiceContext& ctx, Event event, EventKind kind, const HitTarget& target) {
    event.kind = kind;
    event.target = target;
    event.code = ctx.state.events.eventCode;
    event.cell = ctx.state.events.eventCell;
    return event;
}

// After a wait in key mode: motion becomes a cursor key, a click a button key.
std::optional<KeyCode> TranslateKeyMode(ServiceContext& ctx, const Event& event) {
    const InputSettings& in = ctx.state.contextBlock.input;
    const PointerState& p = ctx.state.pointer;
    if (event.kind == EventKind::Key || ctx.state.events.keySelected != 0) return event.code;
    if (event.kind == EventKind::Nothing) return std::nullopt;
    if (event.buttons != 0) {
        while (ReadMouseState(ctx).buttons != 0) {
        }
        const std::size_t which = event.buttons == 1 ? 0 : event.buttons == 2 ? 1 : 2;
        if (in.buttonKeys[which] != 0) return in.buttonKeys[which];
    }
    const int dx = static_cast<std::int16_t>(event.x - p.pointerX);
    const int dy = static_cast<std::int16_t>(event.y - p.pointerY);
    std::optional<KeyCode> result;
    if (dx != 0 || dy != 0) {
        result = dx < 0 ? KeyModeCode::Left : KeyModeCode::Right;
        if (std::abs(dx) < std::abs(dy)) result = dy < 0 ? KeyModeCode::Up : KeyModeCode::Down;
    }
    // At an edge of the pointer window the mouse is put back in the middle,
    // so it can go on moving that way.
    if (event.buttons == 0 && (event.x == p.windowLeft || event.x == p.windowRight ||
                               event.y == p.windowTop || event.y == p.windowBottom)) {
        SetPointerPosition(
            ctx, static_cast<std::uint16_t>((p.windowRight - p.windowLeft) / 2 + p.windowLeft),
            static_cast<std::uint16_t>((p.windowBottom - p.windowTop) / 2 + p.windowTop));
    }
    return result;
}

}  // namespace

bool BiosKeyWaiting(ServiceContext& ctx) {
    Registers regs;
    regs.ax = KeyAvailable;
    ctx.machine.Interrupt(Vector::KeyboardService, regs);
    return !regs.Zero();
}

MouseReading ReadMouseState(ServiceContext& ctx) {
    Registers regs;
    regs.ax = 0x0003;
    CallMouseDriver(ctx, regs);
    return MouseReading{regs.bx, regs.cx, regs.dx};
}

void CallIdleRoutine(ServiceContext& ctx) {
    EventState& ev = ctx.state.events;
    InputSettings& in = ctx.state.contextBlock.input;
    const std::uint8_t options = ev.waitOptions, inputContext = in.inputContext;
    const FarPtr routine = ev.idleRoutine;
    const std::uint16_t clientDS = in.clientDS;
    Registers regs;
    regs.ds = clientDS;
    regs.cs = routine.segment;
    regs.ip = routine.offset;
    ctx.machine.CallFar(routine, regs);
    // The routine may call the service, even wait itself; this wait goes on
    // as it was asked, for the caller that asked.
    ev.waitOptions = options;
    ev.idleRoutine = routine;
    in.inputContext = inputContext;
    in.clientDS = clientDS;
}

HookResult RunKeyHook(ServiceContext& ctx) {
    ServiceState& s = ctx.state;
    EventState& ev = s.events;
    InputSettings& in = s.contextBlock.input;
    if (in.keyHookOn == 0 || ev.eventCode == 0 || !InKeyHookList(ctx, ev.eventCode))
        return HookResult::Delivered;

    Registers regs;
    regs.ax = ev.eventCode;
    regs.SetBH(in.inputContext);
    regs.SetBL(s.contextBlock.saveUnderOn);
    regs.SetCH(static_cast<std::uint8_t>(s.menuRun.menuTitle + 1));
    regs.SetCL(s.menuRun.menuItem);
    regs.dx = static_cast<std::uint16_t>(s.contextBlock.listBox.currentItem + 1);
    regs.es = s.contextBlock.saveBufferGiven.segment;
    regs.di = s.contextBlock.saveBufferGiven.offset;
    regs.bp = s.contextBlock.run.fontSlots[0].segment;
    regs.si = s.contextBlock.run.fontSlots[0].offset;
    regs.ds = in.clientDS;
    regs.cs = in.keyHookRoutine.segment;
    regs.ip = in.keyHookRoutine.offset;

    const std::uint8_t options = ev.waitOptions, keySelected = ev.keySelected;
    const FarPtr idle = ev.idleRoutine;
    const std::uint8_t inputContext = in.inputContext, saveUnder = s.contextBlock.saveUnderOn;
    const std::uint16_t clientDS = in.clientDS;  // a wait inside the hook sets its own
    ctx.machine.CallFar(in.keyHookRoutine, regs);
    in.clientDS = clientDS;
    ev.waitOptions = options;
    ev.keySelected = keySelected;
    ev.idleRoutine = idle;
    in.inputContext = inputContext;
    s.contextBlock.saveUnderOn = saveUnder;

    if (in.inputContext == InputContextKind::Menu) {
        ev.eventCode = 0;
        return HookResult::Delivered;
    }
    return HookResult::Consumed;
}

Event WaitForEvent(ServiceContext& ctx, std::uint8_t options, FarPtr idleRoutine) {
    ServiceState& s = ctx.state;
    EventState& ev = s.events;
    InputSettings& in = s.contextBlock.input;
    ev.waitOptions = options;
    ev.idleRoutine = idleRoutine;
    ev.menuBarHit = 0;
    ev.eventCell = 0;
    for (;;) {
        Event event;
        if (in.softPointer != 0) {
            event.x = s.pointer.pointerX;
            event.y = s.pointer.pointerY;
        }
        ev.keySelected = 0;
        ev.highlightShown = 0;
        in.eventFromPlayback = 0;

        // While the playback queue has words, nothing else is polled.
        Polled polled;
        if (std::optional<KeyCode> word = TakePlaybackWord(ctx)) {
            polled = Polled{Found::Key, *word, {}};
        } else {
            if ((ev.waitOptions & WaitOption::ReportMotion) != 0 && FindMouse(ctx))
                ReadPointerPosition(ctx);
            polled = Poll(ctx, event);
        }

        EventKind kind = EventKind::Key;
        HitTarget target;
        switch (polled.found) {
            case Found::Nothing:
                ev.eventCode = 0;
                return Finish(ctx, event, EventKind::Nothing, target);
            case Found::Key: {
                s.altTap = 0;
                ev.eventCode = polled.key;
                std::optional<HitTarget> shortcut =
                    polled.key != 0 ? FindShortcut(ctx, polled.key) : std::nullopt;
                if (!shortcut) {
                    if (RunKeyHook(ctx) == HookResult::Consumed) continue;
                    return Finish(ctx, event, EventKind::Key, target);
                }
                ev.keySelected = 1;
                ToggleHighlight(ctx, EventKind::Hit, *shortcut);
                kind = EventKind::Hit;
                target = *shortcut;
                break;
            }
            case Found::Click:
                kind = polled.hit.kind;
                target = polled.hit.target;
                break;
            case Found::Motion:
                ev.eventCode = NoTargetCode;
                ev.highlightX = ev.highlightY = ev.highlightW = ev.highlightH = 0;
                kind = EventKind::Motion;
                break;
        }

        if (!Tracked(ctx, kind, target)) return Finish(ctx, event, kind, target);
        const std::uint8_t saved = ev.waitOptions;
        ev.waitOptions = static_cast<std::uint8_t>(saved & ~WaitOption::TrackHits);
        const Event tracked = TrackRegion(ctx, target, event.x, event.y);
        ev.waitOptions = saved;
        if (tracked.kind == EventKind::Key)
            return Finish(ctx, event, EventKind::Key, tracked.target);
    }
}

std::uint16_t ReadEvent(ServiceContext& ctx) {
    EventState& ev = ctx.state.events;
    if (ctx.state.contextBlock.input.keyMode == 0)
        return WaitForEvent(ctx, WaitOption::TrackHits, ev.idleRoutine).code;
    constexpr std::uint8_t KeyModeOptions =
        WaitOption::ClicksOnNothing | WaitOption::NoHighlight | WaitOption::ReportMotion;
    for (;;) {
        const Event event = WaitForEvent(ctx, KeyModeOptions, ev.idleRoutine);
        if (std::optional<KeyCode> code = TranslateKeyMode(ctx, event)) {
            ev.eventCode = *code;
            return *code;
        }
    }
}

std::uint16_t PollEvent(ServiceContext& ctx) {
    EventState& ev = ctx.state.events;
    if (ctx.state.contextBlock.input.keyMode == 0)
        return WaitForEvent(ctx, WaitOption::NoWait | WaitOption::TrackHits, ev.idleRoutine).code;
    constexpr std::uint8_t KeyModeOptions =
        WaitOption::NoWait | WaitOption::NoHighlight | WaitOption::ReportMotion;
    const Event event = WaitForEvent(ctx, KeyModeOptions, ev.idleRoutine);
    ev.eventCode = TranslateKeyMode(ctx, event).value_or(0);
    return ev.eventCode;
}

}  // namespace velmor
