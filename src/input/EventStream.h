#pragma once
// The event stream: how the operations that hold the keyboard and the mouse
// for a while (the menu run, the list box run and the grid chooser that runs
// on it, the line editor) read the user. Each asks for the next event the way
// it listens and switches over the kind of what arrives; none of them reads
// the keyboard or the mouse itself, so a program's own hooks, the playback
// queue and the queued input of a script reach every one of them the same way.

#include <cstdint>

#include "core/ServiceContext.h"
#include "input/Events.h"
#include "platform/KeyCodes.h"

namespace velmor {

// How the operation listens.
enum class Listen : std::uint8_t {
    // The read-event operation (ReadEvent): always a Key. A confirmed region's
    // value and a menu-bar title's code come as its code, as they come to a
    // client; in key mode the mouse's motion and buttons as cursor keys and
    // buttonKeys.
    Codes,
    // The same without waiting (PollEvent): a Key, or Timeout when nothing was
    // pending (a code 0 counts as nothing).
    CodesNow,
    // The event wait with the given options and no idle routine: keys, and
    // the hits by their kind.
    Hits,
    // The live pointer, read on every pass whether it moved or not: a Button
    // or a Motion, or KeyWaiting when the BIOS holds a key or the Alt tap is
    // pending (the key stays there for a read of Codes).
    Pointer,
};

enum class InputKind : std::uint8_t {
    Key,          // `key`
    KeyWaiting,   // a key is waiting and has not been read
    Button,       // a button held at (x, y), on no target (event.buttons)
    Motion,       // the pointer at (x, y), no button held
    RegionHit,    // a client region or a region's shortcut key; from tracking: the target was left
    Confirmed,    // a tracked region hit that the release confirmed; `key` its value
    MenuTitle,    // a menu-bar title; event.code its code
    ListBoxCell,  // a cell or arrow of the list box's own regions
    Timeout,      // nothing was pending
};

struct InputEvent {
    InputKind kind = InputKind::Timeout;
    KeyCode key = 0;
    // The wait's own record of it: position and buttons, and of a hit its
    // code, cell and target.
    Event event;
};

// The next event as `listen` asks; `hitOptions` are the wait's options of Hits.
InputEvent ReadInputEvent(ServiceContext& ctx, Listen listen, std::uint8_t hitOptions = 0);

}  // namespace velmor
