// The event stream over the event wait, the read and poll operations and the
// mouse.

#include "input/EventStream.h"

namespace velmor {

namespace {

InputEvent OfKey(KeyCode key) {
    InputEvent input;
    input.kind = InputKind::Key;
    input.key = key;
    return input;
}

InputEvent OfPointer(const Event& event, bool held) {
    InputEvent input;
    input.kind = held ? InputKind::Button : InputKind::Motion;
    input.event = event;
    return input;
}

InputEvent OfWait(const Event& event) {
    InputEvent input;
    input.event = event;
    input.key = event.code;
    switch (event.kind) {
        case EventKind::Key:
            // A hit tracked to its release keeps its target; a key has none.
            input.kind =
                event.target.kind == TargetKind::None ? InputKind::Key : InputKind::Confirmed;
            break;
        case EventKind::Hit:
            input.kind = InputKind::RegionHit;
            break;
        case EventKind::Motion:
            return OfPointer(event, event.buttons != 0);
        case EventKind::MenuTitle:
            input.kind = InputKind::MenuTitle;
            break;
        case EventKind::Nothing:
            input.kind = InputKind::Timeout;
            break;
        case EventKind::ListBoxCell:
            input.kind = InputKind::ListBoxCell;
            break;
    }
    return input;
}

// One pass over the keyboard and the mouse, as the menu run follows the pointer.
InputEvent ReadPointer(ServiceContext& ctx) {
    if (BiosKeyWaiting(ctx) || ctx.state.altTap == AltTapped) {
        InputEvent input;
        input.kind = InputKind::KeyWaiting;
        return input;
    }
    const MouseReading m = ReadMouseState(ctx);
    Event event;
    event.kind = EventKind::Motion;
    event.buttons = static_cast<std::uint8_t>(m.buttons);
    event.x = m.x;
    event.y = m.y;
    return OfPointer(event, m.buttons != 0);
}

}  // namespace

InputEvent ReadInputEvent(ServiceContext& ctx, Listen listen, std::uint8_t hitOptions) {
    switch (listen) {
        case Listen::Codes:
            return OfKey(ReadEvent(ctx));
        case Listen::CodesNow:
            if (const KeyCode code = PollEvent(ctx); code != 0) return OfKey(code);
            return InputEvent{};
        case Listen::Hits:
            return OfWait(WaitForEvent(ctx, hitOptions, FarPtr{}));
        case Listen::Pointer:
            return ReadPointer(ctx);
    }
    return InputEvent{};
}

}  // namespace velmor
