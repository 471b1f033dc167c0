/*
 * Connects the mouse driver to a pointer image that the service paints itself. Calls that need a
 * mouse go through FindMouse, which on its first success resets the driver and installs
 * MotionHandler; from then on movement interrupts redraw the image while pointerCounter is 1. The
 * setters for position, window and shape hold a PointerGuard, whose hide and show step that
 * counter and end in MakeVisible when it returns to 1. Key mode shares the mouse with the pointer,
 * so ShowPointer suspends it and HidePointer resumes it, with the mickey ratio switched to match.
 */
#include "input/Pointer.h"

#include "core/HandlerList.h"
#include "core/Service.h"
#include "input/PointerGuard.h"
#include "input/PointerImage.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {


namespace DriverFunction {
constexpr std::uint16_t Reset = 0x00;
constexpr std::uint16_t Read = 0x03;
constexpr std::uint16_t SetPosition = 0x04;
constexpr std::uint16_t HorizontalRange = 0x07;
constexpr std::uint16_t VerticalRange = 0x08;
constexpr std::uint16_t SetHandler = 0x0C;
constexpr std::uint16_t MickeyRatio = 0x0F;
}  // namespace DriverFunction

constexpr std::uint16_t CallOnPositionChange = 0x0001;

// The vector's four bytes straight from the interrupt table, as the presence test reads them.
bool DriverLoaded(ServiceContext& ctx) {
    FarPtr entry{static_cast<std::uint16_t>(Vector::Mouse * 4), 0};
    return ctx.memory.Read16(entry) != 0 || ctx.memory.Read16(entry.Advanced(2)) != 0;
}

Registers Driver(ServiceContext& ctx, std::uint16_t function, std::uint16_t cx = 0,
                 std::uint16_t dx = 0) {
    Registers regs;
    regs.ax = function;
    regs.cx = cx;
    regs.dx = dx;
    CallMouseDriver(ctx, regs);
    return regs;
}

void RefreshSavedPointerState(InputSettings& in) {
    // An active mouse with counter 1 gives 0101h; LeaveKeyMode takes the two bytes apart again.
    in.savedPointerState = static_cast<std::uint16_t>(in.mouseActive | in.pointerCounter << 8);
}

// With the mouse the driver's position is taken, and the image moved there
// unless it is already drawn at that place; without one only the software
// pointer is drawn, and only when it is not already on screen.
void MakeVisible(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    PointerState& p = ctx.state.pointer;
    if (FindMouse(ctx)) {
        in.mouseActive = 1;
        ApplyMickeyRatio(ctx, in.pointerMickeyX, in.pointerMickeyY);
        MouseReading at = ReadPointerPosition(ctx);
        if (p.pointerDrawn == 0 || p.drawnX != at.x || p.drawnY != at.y) {
            // The old image must go first: drawing saves the bytes under the new place, and would
            // otherwise save parts of the old image as background.
            ErasePointerImage(ctx);
            DrawPointerImage(ctx, at.x, at.y);
        }
        in.pointerCounter = 1;
    } else if (in.softPointer != 0 && p.pointerDrawn == 0) {
        DrawPointerImage(ctx, p.pointerX, p.pointerY);
        in.pointerCounter = 1;
    }
    RefreshSavedPointerState(in);
}

// Compares as signed, so a coordinate of FFFFh counts as -1 and is raised to a low bound of 0
// instead of being cut to the high one.
std::uint16_t Clamp(std::uint16_t value, std::uint16_t low, std::uint16_t high) {
    auto v = static_cast<std::int16_t>(value);
    if (v < static_cast<std::int16_t>(low)) return low;
    if (v > static_cast<std::int16_t>(high)) return high;
    return value;
}

}  // namespace

// Called by the driver on every movement, at interrupt time: the pointer
// follows only while it is visible and no drawing operation holds it off.
// pointerX, pointerY are left alone.
void MotionHandler(ServiceContext& ctx, const Registers& regs) {
    if (ctx.state.contextBlock.input.pointerCounter != 1) return;
    ErasePointerImage(ctx);
    DrawPointerImage(ctx, regs.cx, regs.dx);
}

void InstallMotionHandler(ServiceContext& ctx) {
    FarPtr handler = ctx.service.MotionHandlerPoint();
    ServiceContext* context = &ctx;
    // The driver's far call lands on this trap, which holds only a pointer to the context, so the
    // context must outlive it.
    ctx.machine.SetTrap(handler, [context](Registers& regs) { MotionHandler(*context, regs); });
    Registers regs;
    regs.ax = DriverFunction::SetHandler;
    regs.cx = CallOnPositionChange;
    regs.es = handler.segment;
    regs.dx = handler.offset;
    CallMouseDriver(ctx, regs);
}

void CallMouseDriver(ServiceContext& ctx, Registers& regs) {
    if (!DriverLoaded(ctx)) return;
    ctx.machine.Interrupt(Vector::Mouse, regs);
}

void ApplyMickeyRatio(ServiceContext& ctx, std::uint16_t x, std::uint16_t y) {
    Driver(ctx, DriverFunction::MickeyRatio, x, y);
}

bool FindMouse(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    if (in.mouseHooked == 1) return true;
    if (!DriverLoaded(ctx)) return false;
    // A driver without a mouse is reset again at every later check.
    if (Driver(ctx, DriverFunction::Reset).ax == 0) return false;
    InstallMotionHandler(ctx);
    in.mouseHooked = 1;
    return true;
}

void HidePointerForDrawing(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    // Counted down before the erase, so a movement interrupt in between no longer finds the
    // counter at 1 and cannot draw the image again.
    in.pointerCounter = static_cast<std::uint8_t>(in.pointerCounter - 1);
    ErasePointerImage(ctx);
}

// With two nested guards the counter runs 1, 0, FFh, 0, 1. Only the last step redraws, and with a
// mouse it reads the position afresh, which catches up on movement ignored meanwhile.
void ShowPointerAfterDrawing(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    in.pointerCounter = static_cast<std::uint8_t>(in.pointerCounter + 1);
    if (in.pointerCounter == 1) MakeVisible(ctx);
}

void ShowPointer(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    in.keyModeResume = in.keyMode;
    in.keyMode = 0;
    MakeVisible(ctx);
}

void HidePointer(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    in.pointerCounter = 0;
    in.mouseActive = 0;
    ErasePointerImage(ctx);
    in.keyMode = in.keyModeResume;
    if (in.keyMode != 0) {
        in.mouseActive = 1;
        in.keyMode = 1;
        in.keyModeResume = 1;
        ApplyMickeyRatio(ctx, in.keyMickeyX, in.keyMickeyY);
    }
    RefreshSavedPointerState(in);
}

void DropPointerImage(ServiceContext& ctx) {
    ctx.state.pointer.pointerDrawn = 0;
}

MouseReading ReadPointerPosition(ServiceContext& ctx) {
    PointerState& p = ctx.state.pointer;
    if (FindMouse(ctx)) {
        Registers regs = Driver(ctx, DriverFunction::Read);
        p.pointerX = regs.cx;
        p.pointerY = regs.dx;
        return MouseReading{regs.bx, regs.cx, regs.dx};
    }
    if (ctx.state.contextBlock.input.softPointer != 0)
        return MouseReading{0, p.pointerX, p.pointerY};
    return MouseReading{};
}

MouseReading SetPointerPosition(ServiceContext& ctx, std::uint16_t x, std::uint16_t y) {
    PointerState& p = ctx.state.pointer;
    PointerGuard guard(ctx);
    if (FindMouse(ctx)) {
        Driver(ctx, DriverFunction::SetPosition, x, y);
        p.pointerX = x;
        p.pointerY = y;
    } else if (ctx.state.contextBlock.input.softPointer != 0) {
        p.pointerX = Clamp(x, p.windowLeft, p.windowRight);
        p.pointerY = Clamp(y, p.windowTop, p.windowBottom);
    }
    // Built before the guard ends. With a mouse it holds the requested position even if the driver
    // limits it; a redraw by the guard then reads the driver's position into pointerX and
    // pointerY.
    return MouseReading{0, p.pointerX, p.pointerY};
}

void SetPointerWindow(ServiceContext& ctx, std::uint16_t left, std::uint16_t right,
                      std::uint16_t top, std::uint16_t bottom) {
    PointerState& p = ctx.state.pointer;
    // Stored even without a mouse, since SetPointerPosition clamps the software pointer to these
    // bounds; a position already kept is not clamped here.
    p.windowLeft = left;
    p.windowRight = right;
    p.windowTop = top;
    p.windowBottom = bottom;
    if (!FindMouse(ctx)) return;
    PointerGuard guard(ctx);
    Driver(ctx, DriverFunction::HorizontalRange, left, right);
    Driver(ctx, DriverFunction::VerticalRange, top, bottom);
}

void SetPointerShape(ServiceContext& ctx, FarPtr shape, std::uint16_t hotSpotX,
                     std::uint16_t hotSpotY) {
    PointerState& p = ctx.state.pointer;
    // Takes the old image off before the masks change and, if the pointer was visible, paints the
    // new shape at the end; MakeVisible alone would skip an image already drawn at the same place.
    PointerGuard guard(ctx);
    p.hotSpotX = hotSpotX;
    p.hotSpotY = hotSpotY;
    for (int row = 0; row < PointerState::Rows; ++row) {
        p.shapeScreenMask[row] = ctx.memory.Read16(shape.Advanced(2 * row));
        // The XOR words start 32 bytes in: row 3 has its AND word at offset 6 and its XOR word at
        // 38.
        p.shapeCursorMask[row] = ctx.memory.Read16(shape.Advanced(2 * (PointerState::Rows + row)));
    }
}

void ResetPointerWindow(ServiceContext& ctx) {
    SetPointerWindow(ctx, 0, 639, 0, static_cast<std::uint16_t>(ctx.state.screenLines - 1));
}

void EnterKeyMode(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    RefreshSavedPointerState(in);
    // HidePointer refreshes the copy again, so leaving key mode later finds
    // the pointer off.
    HidePointer(ctx);
    if (!FindMouse(ctx)) return;
    // Set after HidePointer's refresh, so savedPointerState keeps mouseActive as the hide left it:
    // 0, or 1 when a suspended key mode was resumed.
    in.mouseActive = 1;
    in.keyMode = 1;
    in.keyModeResume = 1;
    ApplyMickeyRatio(ctx, in.keyMickeyX, in.keyMickeyY);
}

// Restores only the variables: nothing is drawn, and the pointer's mickey ratio goes back to the
// driver when MakeVisible next finds the mouse.
void LeaveKeyMode(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    in.keyMode = 0;
    in.keyModeResume = 0;
    in.mouseActive = static_cast<std::uint8_t>(in.savedPointerState);
    in.pointerCounter = static_cast<std::uint8_t>(in.savedPointerState >> 8);
}

void ReleaseMouse(ServiceContext& ctx) {
    InputSettings& in = ctx.state.contextBlock.input;
    if (in.mouseHooked != 0) {
        HidePointer(ctx);
        Driver(ctx, DriverFunction::Reset);
    }
    in.mouseHooked = 0;
}

// ResetPointer: the adapter's plain state, a fresh driver, the pointer off
// and the window on the whole screen.
void ResetPointer(ServiceContext& ctx) {
    Vga& vga = ctx.vga;
    // The plain state comes first because the erase inside HidePointer writes saved background
    // bytes without setting write mode, bit mask or function itself; leftover settings would alter
    // them.
    vga.SetGc(GcRegister::Mode, 0);
    vga.SetGc(GcRegister::SetReset, 0);
    vga.SetGc(GcRegister::EnableSetReset, 0);
    vga.SetGc(GcRegister::BitMask, 0xFF);
    vga.SetGc(GcRegister::DataRotate, 0);
    ctx.RestoreDrawColour();
    if (ctx.state.contextBlock.input.mouseHooked != 0) Driver(ctx, DriverFunction::Reset);
    HidePointer(ctx);
    // The reset dropped the handler while mouseHooked stayed set: give it again.
    if (FindMouse(ctx)) InstallMotionHandler(ctx);
    ResetPointerWindow(ctx);
}

}  // namespace velmor
