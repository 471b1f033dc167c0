#pragma once
// The service's own mouse pointer and its connection to the mouse driver
// (INT 33h). The driver's cursor is never shown: the driver gives the
// position, the buttons, the range limits and a call on every movement, and
// the service paints a 16 x 16 AND/XOR image into the planes itself.
//
// Mouse driver functions used (AX = function):
//   0    reset: AX = 0 no mouse; also drops the motion handler
//   3    read: BX bit 0 left, bit 1 right, bit 2 middle; CX = x, DX = y
//   4    set position CX, DX          7, 8  horizontal, vertical range CX..DX
//   0Ch  motion handler: CX = 1 (position changes), ES:DX = the handler,
//        called far with CX = x, DX = y
//   0Fh  mickeys per 8 pixels, CX horizontal, DX vertical
// A driver is taken to be loaded when vector 33h is not 0000:0000.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

// One driver call; never made when vector 33h is 0000:0000, where no driver
// (and no code) is.
void CallMouseDriver(ServiceContext& ctx, Registers& regs);

// Driver function 0Fh: the mouse's speed in mickeys per 8 pixels.
void ApplyMickeyRatio(ServiceContext& ctx, std::uint16_t x, std::uint16_t y);

// Finds the mouse: once hooked it is present; otherwise a loaded driver is
// reset and, when it reports a mouse, given the motion handler.
bool FindMouse(ServiceContext& ctx);

// ShowPointer: suspends key mode and makes the pointer visible (with a mouse,
// or with the software pointer switched on).
void ShowPointer(ServiceContext& ctx);
// HidePointer: turns the pointer off (counter 0) and erases it, then resumes
// a suspended key mode. Any drawing afterwards leaves the pointer off.
void HidePointer(ServiceContext& ctx);

// The screen under the pointer was replaced wholesale (a mode set clears
// it): the image is no longer on it and its saved background is stale, so
// nothing is written back. A visible pointer is drawn again at the next show.
void DropPointerImage(ServiceContext& ctx);

struct MouseReading {
    std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    std::uint16_t x = 0, y = 0;
};
// With a mouse: the driver's position and buttons, the position also kept in
// pointerX, pointerY. Without: no buttons, and the kept position when the
// software pointer is on, else (0, 0).
MouseReading ReadPointerPosition(ServiceContext& ctx);
// With a mouse the position goes to the driver (which applies its range);
// without one but with the software pointer it is clamped to the pointer
// window and kept. Returns the position kept (the clamped one without a mouse).
MouseReading SetPointerPosition(ServiceContext& ctx, std::uint16_t x, std::uint16_t y);

// Stores the pointer window and, with a mouse, gives it to the driver.
void SetPointerWindow(ServiceContext& ctx, std::uint16_t left, std::uint16_t right,
                      std::uint16_t top, std::uint16_t bottom);
// The whole screen: 0..639 by 0..screen lines - 1.
void ResetPointerWindow(ServiceContext& ctx);

// The shape at `shape`: 16 AND-mask words, then 16 XOR-mask words, and its hot spot.
void SetPointerShape(ServiceContext& ctx, FarPtr shape, std::uint16_t hotSpotX,
                     std::uint16_t hotSpotY);

// ResetPointer: the graphics controller in its plain state, the map mask at
// the drawing colour, the driver reset and given the motion handler again,
// the pointer off and the window on the whole screen.
void ResetPointer(ServiceContext& ctx);

// Key mode on (when a mouse is found) and off; see SetKeyMode.
void EnterKeyMode(ServiceContext& ctx);
void LeaveKeyMode(ServiceContext& ctx);

// Removal: when the mouse driver was hooked, the pointer is turned off and
// the driver reset, which drops the service's motion handler.
void ReleaseMouse(ServiceContext& ctx);

}  // namespace velmor
