// The line editor's cursor (the blinking cell pattern on the graphics
// screens, the BIOS cursor on the text screen), its key read, and the
// functions EditLine (BDh) and ReadKeyAtCursor (C1h).

#include <array>

#include "controls/LineEditor.h"
#include "core/HandlerList.h"
#include "core/ServiceState.h"
#include "core/Timing.h"
#include "graphics/CellRects.h"
#include "input/EventStream.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint8_t SetCursorShape = 0x01;
constexpr std::uint8_t SetCursorPosition = 0x02;
constexpr std::uint8_t ReadCursor = 0x03;

// The cell patterns, top scan line first.
constexpr std::array<std::uint8_t, 8> OverwritePattern{0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
constexpr std::array<std::uint8_t, 8> InsertPattern{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
// BIOS cursor scan lines.
constexpr std::uint8_t OverwriteStartLine = 6;
constexpr std::uint8_t InsertStartLine = 3;
constexpr std::uint8_t CursorEndLine = 7;

constexpr std::uint8_t CursorDrawn = 0x00;
constexpr std::uint8_t CursorNotDrawn = 0xFF;
constexpr std::uint16_t BlinkTicks = 4;

// The position has the row in its high byte and the column in its low byte, as DX takes it: row 5,
// column 10 is 050Ah. Page 0 is always meant, as in SaveTextCursor.
void PutBiosCursor(ServiceContext& ctx, std::uint16_t position) {
    Registers regs;
    regs.SetAH(SetCursorPosition);
    regs.SetBH(0);
    regs.dx = position;
    ctx.machine.Interrupt(Vector::VideoService, regs);
}

void PutBiosCursorShape(ServiceContext& ctx, std::uint16_t shape) {
    Registers regs;
    regs.SetAH(SetCursorShape);
    regs.cx = shape;
    ctx.machine.Interrupt(Vector::VideoService, regs);
}

// Exclusive-or of the cursor pattern into its cell: drawing it twice removes it.
void ToggleCursor(ServiceContext& ctx) {
    // The phase must follow every toggle: a second exclusive-or restores the cell only if the code
    // knows whether the pattern is there now.
    LineEditState& e = ctx.state.lineEdit;
    XorPatternCells(ctx, CellRect{e.editRow, e.editColumn, 1, 1});
    e.cursorBlinkPhase = e.cursorBlinkPhase == CursorDrawn ? CursorNotDrawn : CursorDrawn;
}

// Polls with the cursor blinking until something arrives; the cursor is off
// the cell again when the key is returned.
KeyCode BlinkUntilKey(ServiceContext& ctx) {
    ServiceState& s = ctx.state;
    LineEditState& e = s.lineEdit;
    // The cell holds no pattern yet, so the phase is set to match and the toggle that follows
    // draws the cursor at once.
    e.cursorBlinkPhase = CursorNotDrawn;
    ToggleCursor(ctx);
    std::uint16_t changed = ReadTickLow(ctx.machine);
    for (;;) {
        // The attribute is put back after each poll, whatever the poll did to it, because the
        // editor redraws its text with this same field.
        const std::uint8_t attribute = s.textAttribute;
        const InputEvent input = ReadInputEvent(ctx, Listen::CodesNow);
        s.textAttribute = attribute;
        switch (input.kind) {
            case InputKind::Key:
                // Erased only if it is showing; toggling in the other phase would leave the
                // pattern in the cell.
                if (e.cursorBlinkPhase == CursorDrawn) ToggleCursor(ctx);
                return input.key;
            case InputKind::Timeout: {
                const std::uint16_t now = ReadTickLow(ctx.machine);
                // The 16-bit difference stays right when the tick word wraps: from FFFEh to 0002h
                // gives 4, which is enough to toggle.
                if (static_cast<std::uint16_t>(now - changed) >= BlinkTicks) {
                    ToggleCursor(ctx);
                    changed = now;
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

// AL is the column just past the field, since EditLine takes AL - CH as its width: CH 10 and AL 30
// give 20 columns. DL carries both the start mode and the option bits, which EditLine separates.
void EditLineHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.input.clientDS = regs.ds;
    EditRequest request;
    request.buffer = FarPtr{regs.bx, regs.es};
    request.row = regs.CL();
    request.firstColumn = regs.CH();
    request.endColumn = regs.AL();
    request.textAttribute = regs.DH();
    request.modeBits = regs.DL();
    const EditResult result = EditLine(ctx, request);
    regs.ax = result.key;
    regs.dx = result.length;
    regs.bp = result.index;
}

// Sets only the cursor's cell and the input context. The cursor's pattern or shape stays as it was
// last set, because SetEditCursorShape is not called here.
void ReadKeyAtCursorHandler(ServiceContext& ctx, Registers& regs) {
    LineEditState& e = ctx.state.lineEdit;
    e.editColumn = regs.BL();
    e.editRow = regs.BH();
    ctx.state.contextBlock.input.inputContext = InputContextKind::EditorKeyRead;
    regs.ax = ReadKeyAtEditCursor(ctx);
}

KeyCode ReadKeyAtEditCursor(ServiceContext& ctx) {
    LineEditState& e = ctx.state.lineEdit;
    KeyCode key;
    if (ctx.GraphicsScreen()) {
        key = BlinkUntilKey(ctx);
    } else {
        PutBiosCursor(ctx, static_cast<std::uint16_t>(e.editRow << 8 | e.editColumn));
        key = ReadInputEvent(ctx, Listen::Codes).key;
    }
    // The key is left split for Editor::Run, which types by the character, looks up its actions by
    // the scan code and builds its result from both: 1C0Dh becomes character 0Dh and scan code
    // 1Ch.
    e.lastKeyChar = static_cast<std::uint8_t>(key);
    e.lastKeyScan = static_cast<std::uint8_t>(key >> 8);
    return key;
}

// On the graphics screen this only swaps the pattern, so it must run while the cursor is off the
// cell; otherwise the next toggle would not undo the old pattern. BlinkUntilKey returns with the
// cursor erased, so the Insert key can call it between reads.
void SetEditCursorShape(ServiceContext& ctx) {
    const bool insert = ctx.state.lineEdit.insertMode != 0;
    if (ctx.GraphicsScreen()) {
        ctx.state.contextBlock.run.xorPattern = insert ? InsertPattern : OverwritePattern;
        return;
    }
    const std::uint8_t start = insert ? InsertStartLine : OverwriteStartLine;
    PutBiosCursorShape(ctx, static_cast<std::uint16_t>(start << 8 | CursorEndLine));
}

// Must run before SetEditCursorShape changes the shape, as EditLine does on the text screen, or
// RestoreTextCursor would bring back the editor's own cursor.
void SaveTextCursor(ServiceContext& ctx) {
    Registers regs;
    regs.SetAH(ReadCursor);
    regs.SetBH(0);
    ctx.machine.Interrupt(Vector::VideoService, regs);
    ctx.state.lineEdit.editSavedCursorShape = regs.cx;
    ctx.state.lineEdit.editSavedCursorPosition = regs.dx;
}

void RestoreTextCursor(ServiceContext& ctx) {
    PutBiosCursorShape(ctx, ctx.state.lineEdit.editSavedCursorShape);
    PutBiosCursor(ctx, ctx.state.lineEdit.editSavedCursorPosition);
}

}  // namespace velmor
