// The window, box and decoration functions in the ApiTable: registers in,
// the operation, registers out.

#include "core/ApiTable.h"
#include "core/HandlerList.h"
#include "text/Windows.h"

namespace velmor {

namespace {

constexpr std::uint8_t FullFrameSelector = 0xFF;

// BH = top row, BL = left column, CH = bottom row, CL = right column.
WindowCorners CornersFrom(const Registers& regs) {
    return WindowCorners{regs.BH(), regs.BL(), regs.CH(), regs.CL()};
}

// BH = top row, BL = left column, CX = width, DX = height.
CellRect BoxFrom(const Registers& regs) {
    return CellRect{regs.BH(), regs.BL(), regs.cx, regs.dx};
}

FarPtr StringFrom(const Registers& regs) {
    return FarPtr{regs.si, regs.es};
}

}  // namespace

void DrawWindowFrameHandler(ServiceContext& ctx, Registers& regs) {
    DrawWindowShape(ctx, CornersFrom(regs), WindowShape::Frame);
}

// AL 0: the title bar alone; 01h-FEh: the title bar alone, second style;
// FFh: the whole frame.
void DrawTitleBarHandler(ServiceContext& ctx, Registers& regs) {
    const std::uint8_t selector = regs.AL();
    const WindowShape shape = selector == 0                   ? WindowShape::TitleBar
                              : selector == FullFrameSelector ? WindowShape::Frame
                                                              : WindowShape::SecondTitleBar;
    DrawWindowShape(ctx, CornersFrom(regs), shape);
    regs.ax = static_cast<std::uint16_t>(regs.ax + 1);
}

void OpenWindowHandler(ServiceContext& ctx, Registers& regs) {
    OpenWindowAt(ctx, CornersFrom(regs));
}
void CloseWindowHandler(ServiceContext& ctx, Registers& regs) {
    CloseWindowAt(ctx, CornersFrom(regs));
}

void DrawWindowTitleHandler(ServiceContext& ctx, Registers& regs) {
    DrawWindowTitleAt(ctx, regs.BH(), regs.BL(), regs.CL(), regs.AL(), StringFrom(regs));
}

void DrawGlyphBoxHandler(ServiceContext& ctx, Registers& regs) {
    DrawBoxShape(ctx, BoxFrom(regs));
}
void DrawBoxWithIcon1Handler(ServiceContext& ctx, Registers& regs) {
    DrawBoxShape(ctx, BoxFrom(regs), BoxIcon::First);
}
void DrawBoxWithIcon2Handler(ServiceContext& ctx, Registers& regs) {
    DrawBoxShape(ctx, BoxFrom(regs), BoxIcon::Second);
}
void RemoveGlyphBoxHandler(ServiceContext& ctx, Registers& regs) {
    RemoveBoxShape(ctx, BoxFrom(regs));
}

void DrawButtonLabelHandler(ServiceContext& ctx, Registers& regs) {
    DrawButtonLabelAt(ctx, regs.BH(), regs.BL(), regs.AL(), regs.DL(), StringFrom(regs));
}

void SetSaveUnderHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.saveUnderOn = regs.AL();
}

void SetTextModeAttributeHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.run.textModeAttribute = regs.AL();
}

void GetTextModeAttributeHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.contextBlock.run.textModeAttribute);
}

}  // namespace velmor
