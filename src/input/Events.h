#pragma once
// Event input: the one wait through which the service reads the user (the
// interactive operations through the event stream, EventStream.h). It
// merges, in this order of priority, the client's playback queue, the BIOS
// keyboard (INT 16h 01h/00h), the Alt tap left by the keyboard watcher
// (altTap 2, delivered as 3800h), and the mouse buttons and motion (INT 33h
// 03h, once the mouse is hooked). Clicks are hit-tested against the menu-bar
// titles, the list box's own regions (while a list box waits) and the
// client's RegionChain; keys against the regions' shortcut keys and the
// client's key hook. A hit can be tracked until the button is released, its
// target highlighted by inverting its rectangle.
//
// Client routines called by the wait (far calls through the machine):
//   idle routine (option 01h), on every idle polling pass and every pass of
//     press tracking; no arguments (DS = clientDS); it must keep ES, DI and
//     the stack; waitOptions and idleRoutine survive it.
//   key hook, for a key in the hook's list, with
//     AX = the KeyCode, BH = inputContext, BL = saveUnderOn,
//     CH = menuTitle + 1, CL = menuItem, DX = the list box's currentItem + 1,
//     ES:DI = the save buffer as the client gave it, BP:SI = FontSlot 0
//     (segment BP), DS = clientDS.
//   Nothing it returns reaches the wait; waitOptions, keySelected,
//   idleRoutine, inputContext and saveUnderOn survive the call. The hooked
//   key is then consumed (the wait goes on), except while a menu waits
//   (inputContext 2), where it is delivered as the null event 0.

#include <cstdint>

#include "core/ServiceContext.h"
#include "input/Pointer.h"
#include "input/Regions.h"
#include "platform/KeyCodes.h"

namespace velmor {

// WaitOptions, one byte.
namespace WaitOption {
inline constexpr std::uint8_t CallIdle = 0x01;      // call idleRoutine on idle passes
inline constexpr std::uint8_t ReportMotion = 0x02;  // deliver a move of the pointer
inline constexpr std::uint8_t NoHighlight = 0x04;   // do not invert hit regions
// Track every hit until the button is released; in TrackRegion, follow the
// pointer into other regions (drag tracking).
inline constexpr std::uint8_t TrackHits = 0x08;
inline constexpr std::uint8_t TestMenuBar = 0x10;      // even when menuBarKeys is 0
inline constexpr std::uint8_t NoWait = 0x20;           // nothing pending: return kind 4
inline constexpr std::uint8_t ClicksOnNothing = 0x40;  // a click on no target is an event
}  // namespace WaitOption

// inputContext: which operation waits.
namespace InputContextKind {
inline constexpr std::uint8_t Event = 0;  // ReadEvent, AwaitEvent
inline constexpr std::uint8_t ListBox = 1;
inline constexpr std::uint8_t Menu = 2;
inline constexpr std::uint8_t LineEditor = 3;
inline constexpr std::uint8_t Poll = 4;
inline constexpr std::uint8_t EditorKeyRead = 5;
}  // namespace InputContextKind

enum class EventKind : std::uint8_t {
    Key = 0,          // a key that is no shortcut, or a tracked hit confirmed by the release
    Hit = 1,          // a region hit or shortcut key; from tracking: the target was left
    Motion = 2,       // pointer motion, or a click on no target
    MenuTitle = 3,    // a menu-bar title
    Nothing = 4,      // nothing pending (option 20h)
    ListBoxCell = 5,  // a cell of the list box's own regions
};

inline constexpr std::uint8_t AltTapped = 2;  // altTap: Alt was pressed and released alone
inline constexpr KeyCode AltTapKey = 0x3800;
inline constexpr std::uint16_t NoTargetCode = 0xFFFF;  // eventCode of motion or a click on nothing

// One event as the wait delivers it (eventCode and eventCell are also left in
// the event state).
struct Event {
    std::uint16_t code = 0;
    EventKind kind = EventKind::Key;
    std::uint8_t buttons = 0;    // of a click: bit 0 left, bit 1 right, bit 2 middle
    std::uint16_t x = 0, y = 0;  // pointer position of a click or motion
    std::uint16_t cell = 0;
    HitTarget target;  // None for keys without a region, motion and nothing
};

// The event wait. The caller sets inputContext and clientDS.
Event WaitForEvent(ServiceContext& ctx, std::uint8_t options, FarPtr idleRoutine);

// Tracks a hit on `target` pressed at (x, y), with the current waitOptions,
// eventCell, keySelected, menuBarHit and highlight rectangle. Kind 0: the
// release confirmed it; 1: the pointer left it (or, dragging, reached
// another target, which the result names); 3: released on a menu-bar title.
Event TrackRegion(ServiceContext& ctx, const HitTarget& target, std::uint16_t x, std::uint16_t y);

// Whether the BIOS holds a key (the keyboard service's status call).
bool BiosKeyWaiting(ServiceContext& ctx);

// The read-event operation: a key, a confirmed region value, a title; in key
// mode the mouse's motion and buttons as cursor keys and buttonKeys.
std::uint16_t ReadEvent(ServiceContext& ctx);
// As ReadEvent without waiting: 0 when nothing is pending.
std::uint16_t PollEvent(ServiceContext& ctx);

// Hit test of a click at (x, y): menu-bar titles (menuBarKeys 1 or option
// 10h), the list box's regions (inputContext 1), the RegionChain. Only a
// visible pointer (pointerCounter 1) hits. A hit toggles its highlight.
struct Hit {
    EventKind kind = EventKind::Hit;
    HitTarget target;
};
std::optional<Hit> HitTest(ServiceContext& ctx, std::uint16_t x, std::uint16_t y);

// Toggles the highlight of the current hit. Kind ListBoxCell inverts the
// highlight rectangle whatever the options; a region's highlight is drawn
// unless its flags have 01h, its eventCode is 0 or the options have 04h; a
// menu-bar title only sets the cell rectangle. During a drag the old
// highlight goes first.
void ToggleHighlight(ServiceContext& ctx, EventKind kind, const HitTarget& target);

// Inverts a pixel rectangle (every pixel's colour XORed with the map mask's
// planes), clipped to the graphics screen; nothing on the text screen.
void InvertPixelRect(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                     std::uint16_t height);

// Pieces of the wait that tracking shares.
enum class HookResult { Delivered, Consumed };
// Runs the key hook for eventCode (see above).
HookResult RunKeyHook(ServiceContext& ctx);
void CallIdleRoutine(ServiceContext& ctx);
// INT 33h function 3 as it is: the position is not kept in pointerX, pointerY.
MouseReading ReadMouseState(ServiceContext& ctx);

}  // namespace velmor
