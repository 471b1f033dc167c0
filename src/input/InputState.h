#pragma once
// State of the pointer, key mode and event input.
//
// Pointer counter: the PointerGuard's nesting counter. The pointer is visible
// exactly when it is 1. HidePointer sets it to 0; a guard's hide subtracts 1
// and its show adds 1, wrapping as a byte, so nested hides take it to 0, FFh,
// FEh... and a drawing operation after HidePointer takes it 0, FFh, 0 and
// leaves the pointer off.

#include <array>
#include <cstdint>

#include "platform/FarPtr.h"

namespace velmor {

struct ServiceState;

// Input variables that belong to the ContextBlock (saved around nested runs).
struct InputSettings {
    // Key mode: the mouse produces cursor-key codes instead of moving the pointer.
    std::uint8_t keyModeResume = 0;  // the key mode ShowPointer suspended
    std::uint8_t keyMode = 0;
    std::uint8_t mouseHooked = 0;  // a driver was found, reset and given the motion handler
    // Key codes of key mode for the left button, the right button, and any other
    // combination: Enter, Esc, Tab.
    std::array<std::uint16_t, 3> buttonKeys{0x1C0D, 0x011B, 0x0F09};
    // Mouse sensitivity while the pointer is used, mickeys per 8 pixels.
    std::uint16_t pointerMickeyX = 8;
    std::uint16_t pointerMickeyY = 16;

    // From softPointer to keyHookRoutine: the run that ResetService clears.
    std::uint8_t softPointer = 0;  // nonzero: without a driver, keep and draw a position
    std::uint8_t pointerCounter = 0;
    std::uint8_t mouseActive = 0;         // the mouse drives the pointer or key mode
    std::uint16_t savedPointerState = 0;  // mouseActive (low byte), pointerCounter (high)
    // Which operation waits: 0 event read or wait, 1 list box, 2 menu, 3 line
    // editor, 4 event poll, 5 the editor's key read.
    std::uint8_t inputContext = 0;
    std::uint8_t menuBarKeys = 0;  // 1: a menu-bar title hit comes as 38nnh
    std::uint8_t regionChainOn = 0;
    FarPtr regionChain;
    std::uint8_t gridExportOn = 0;
    FarPtr gridExport;
    std::uint8_t keyHookOn = 0;
    FarPtr keyHookList;  // zero-terminated KeyCodes
    FarPtr keyHookRoutine;
    // End of the run.

    // Mouse sensitivity while key mode is active.
    std::uint16_t keyMickeyX = 700;
    std::uint16_t keyMickeyY = 800;

    // The playback queue: KeyCodes in client memory delivered before any
    // key or click. A zero word is an escape: it is skipped and the word
    // after it is delivered as if typed (eventFromPlayback 0); both count.
    FarPtr playbackQueue;                // the next word
    std::uint8_t playbackCount = 0;      // words left
    std::uint8_t eventFromPlayback = 0;  // the event being delivered came from the queue
    std::uint16_t clientDS = 0;          // the waiting caller's DS, given to the key hook
};

// The pointer's own resident state (not saved with the ContextBlock).
//
// Shape: 16 rows of an AND mask and an XOR mask, one word per row, bit 15 the
// leftmost pixel. The AND pass clears all four planes where the AND bit is 0,
// the XOR pass then inverts all four planes where the XOR bit is 1: AND 1 /
// XOR 0 leaves the pixel, AND 0 / XOR 0 gives colour 0, AND 0 / XOR 1 colour
// 15, AND 1 / XOR 1 inverts it.
//
// Background: the frame-buffer bytes under the image, for planes 3, 2, 1, 0
// in this order, for each drawn row 3 bytes (the bytes that hold the image's
// 16 columns at its bit offset); slots of bytes off the screen's left or
// right edge hold 0 and are never written back.
struct PointerState {
    static constexpr int Rows = 16;
    static constexpr int BytesPerRow = 3;

    std::array<std::uint16_t, Rows> shapeScreenMask{0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF,
                                                    0x00FF, 0x007F, 0x003F, 0x001F, 0x000F, 0xF0FF,
                                                    0xF87F, 0xF87F, 0xFC3F, 0xFC3F};
    std::array<std::uint16_t, Rows> shapeCursorMask{0xC000, 0xA000, 0x9000, 0x8800, 0x8400, 0x8200,
                                                    0x8100, 0x8080, 0x8040, 0x8020, 0xF9F0, 0x0900,
                                                    0x0480, 0x0480, 0x0240, 0x03C0};
    std::uint16_t hotSpotX = 0, hotSpotY = 0;  // image pixel at the pointer position

    // Pointer window, inclusive bounds in pixels. The load values are not
    // given to the driver; ResetPointerWindow sets the whole screen.
    std::uint16_t windowLeft = 0, windowRight = 640, windowTop = 0, windowBottom = 199;

    // The last position read from the driver or set by the service (the
    // motion handler does not update it).
    std::uint16_t pointerX = 0, pointerY = 0;

    std::uint8_t pointerDrawn = 0;  // the image is on screen, the background valid
    std::uint16_t drawnX = 0, drawnY = 0;
    std::array<std::uint8_t, 4 * Rows * BytesPerRow> pointerBackground{};

    // Geometry of the image on screen: the frame-buffer offset of the first
    // drawn row's first byte slot (one to the left of the row at the left
    // edge), the image's bit offset in it (0-7), the rows drawn, the first
    // image row drawn, the image columns off the screen (bit 15 = column 0),
    // which of the 3 byte slots lie on the screen (bit k = slot k), and which
    // bytes the masks change (bit 3 x drawn row + slot): only those are
    // written back.
    std::uint16_t drawOffset = 0;
    std::uint8_t drawShift = 0;
    std::uint8_t drawRows = 0;
    std::uint16_t drawFirstRow = 0;
    std::uint16_t drawClip = 0;
    std::uint8_t drawBytes = 0;
    std::uint64_t drawChanged = 0;

    std::uint8_t drawBusy = 0;  // a drawing of the image is in progress
};

// Event state of the wait in progress (not saved with the ContextBlock).
// After a wait it keeps describing the last event: TrackRegion, the list box
// and AccessEventState read and change it.
struct EventState {
    std::uint8_t waitOptions = 0;  // WaitOptions of the wait in progress
    FarPtr idleRoutine;            // called on idle passes with option 01h
    // A KeyCode, a region value, a menu-bar title, FFFFh (motion or a click
    // on nothing) or 0 (nothing).
    std::uint16_t eventCode = 0;
    // Grid hit: column (low byte) and row (high byte), both from 1.
    std::uint16_t eventCell = 0;
    std::uint8_t menuBarHit = 0;   // the current hit is a menu-bar title
    std::uint8_t keySelected = 0;  // the current region was selected by its shortcut key
    // The current region's or cell's rectangle in pixels.
    std::uint16_t highlightX = 0, highlightY = 0, highlightW = 0, highlightH = 0;
    std::uint8_t highlightShown = 0;          // a highlight drawn for the current hit is on screen
    std::uint8_t dragging = 0;                // drag tracking across regions is active
    std::array<std::uint16_t, 4> dragRect{};  // the highlight when the drag began (x, y, w, h)
    std::uint16_t trackCell = 0;              // eventCell when the drag began
    std::uint8_t hitTitle = 0;                // the menu-bar title of the current hit, from 1
};

// Reset step: the input and pointer state from `softPointer` through
// `keyHookRoutine` is cleared.
void ClearPointerAndEventState(ServiceState& state);

}  // namespace velmor
