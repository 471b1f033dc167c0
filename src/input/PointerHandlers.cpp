// The pointer functions: 77h-7Dh, the mickey ratios 5Ah and 63h, ReadMouse
// 62h, SetKeyMode A1h and SetSoftPointer D0h.

#include "core/HandlerList.h"
#include "input/Pointer.h"

namespace velmor {

namespace {

// AL = 1 asks for the stored values without changing them; SetKeyModeHandler uses 2 for that, as
// any other nonzero AL there turns key mode on.
constexpr std::uint8_t Query = 1;
}  // namespace

void ShowPointerHandler(ServiceContext& ctx, Registers& regs) {
    ShowPointer(ctx);
    regs.SetAL(ctx.state.contextBlock.input.keyModeResume);  // the key mode it suspended
}

// AX is the state after the hide, not before it: HidePointer refreshes the word last, giving
// 0000h, or 0001h when a key mode was resumed.
void HidePointerHandler(ServiceContext& ctx, Registers& regs) {
    HidePointer(ctx);
    regs.ax = ctx.state.contextBlock.input.savedPointerState;
}

void ResetPointerHandler(ServiceContext& ctx, Registers& regs) {
    ResetPointer(ctx);
    regs.ax = 0x0008;
    regs.dx = ctx.state.pointer.windowBottom;
}

void SetPointerPositionHandler(ServiceContext& ctx, Registers& regs) {
    MouseReading kept = SetPointerPosition(ctx, regs.cx, regs.dx);
    regs.ax = 0x0004;
    const InputSettings& in = ctx.state.contextBlock.input;
    // Only the software pointer reports its clamped position: with a window of 0..639, CX = 700
    // comes back as 639. With a mouse CX and DX are left as passed.
    if (in.mouseHooked == 0 && in.softPointer != 0) {
        regs.cx = kept.x;
        regs.dx = kept.y;
    }
}

void SetPointerWindowHandler(ServiceContext& ctx, Registers& regs) {
    PointerState& p = ctx.state.pointer;
    if (regs.AL() == Query) {
        regs.cx = p.windowLeft;
        regs.dx = p.windowRight;
        regs.si = p.windowTop;
        regs.di = p.windowBottom;
        return;
    }
    SetPointerWindow(ctx, regs.cx, regs.dx, regs.si, regs.di);
    regs.ax = 0x0008;
    // After a set, CX and DX carry the vertical bounds, so the caller's left and right are
    // overwritten.
    regs.cx = regs.si;
    regs.dx = regs.di;
}

void SetPointerShapeHandler(ServiceContext& ctx, Registers& regs) {
    SetPointerShape(ctx, FarPtr{regs.dx, regs.es}, regs.bx, regs.cx);
}

void ResetPointerWindowHandler(ServiceContext& ctx, Registers& regs) {
    ResetPointerWindow(ctx);
    const PointerState& p = ctx.state.pointer;
    regs.ax = 0x0008;
    regs.cx = p.windowTop;
    regs.dx = p.windowBottom;
    regs.si = p.windowTop;
    regs.di = p.windowBottom;
}

void SetKeyModeRatioHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    if (regs.AL() == Query) {
        regs.cx = in.keyMickeyX;
        regs.dx = in.keyMickeyY;
        regs.SetAL(in.keyMode);
        regs.SetAH(in.keyModeResume);
        return;
    }
    in.keyMickeyX = regs.cx;
    in.keyMickeyY = regs.dx;
    // Outside key mode the ratio is only stored; HidePointer or EnterKeyMode sends it when key
    // mode starts, and AX stays as the caller passed it.
    if (in.keyMode == 0) return;
    ApplyMickeyRatio(ctx, regs.cx, regs.dx);
    regs.ax = 0x000F;
}

void SetPointerRatioHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    if (regs.AL() == Query) {
        regs.cx = in.pointerMickeyX;
        regs.dx = in.pointerMickeyY;
        regs.SetAL(in.pointerCounter);
        return;
    }
    in.pointerMickeyX = regs.cx;
    in.pointerMickeyY = regs.dx;
    // At 0 the driver may be running at key mode's ratio, so the new one waits for MakeVisible.
    if (in.pointerCounter == 0) return;
    ApplyMickeyRatio(ctx, regs.cx, regs.dx);
    regs.ax = 0x000F;
}

void ReadMouseHandler(ServiceContext& ctx, Registers& regs) {
    MouseReading m = ReadPointerPosition(ctx);
    // Buttons of 5 (left and middle) give AX = 1, BH = 0, BL = 1.
    regs.ax = m.buttons & 1;
    regs.SetBH((m.buttons >> 1) & 1);
    regs.SetBL((m.buttons >> 2) & 1);
    regs.cx = m.x;
    regs.dx = m.y;
}

void SetKeyModeHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    switch (regs.AL()) {
        case 0:
            LeaveKeyMode(ctx);
            break;
        case 2:
            regs.SetAL(in.keyMode);
            regs.SetAH(in.keyModeResume);
            return;
        default:
            EnterKeyMode(ctx);
            break;
    }
    regs.ax = in.savedPointerState;
}

// Only stores the switch; nothing is drawn or erased here. AL of 80h or more asks for the value
// instead.
void SetSoftPointerHandler(ServiceContext& ctx, Registers& regs) {
    InputSettings& in = ctx.state.contextBlock.input;
    if (regs.AL() < 0x80) {
        in.softPointer = regs.AL();
    } else {
        regs.SetAL(in.softPointer);
    }
}

}  // namespace velmor
