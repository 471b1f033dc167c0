// The window, box and decoration functions in the ApiTable: registers in,
// the operation, registers out.

#include "core/ApiTable.h"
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

void DrawWindowFrame(ServiceContext& ctx, Registers& regs) {
    DrawWindowShape(ctx, CornersFrom(regs), WindowShape::Frame);
}

// AL 0: the title bar alone; 01h-FEh: the title bar alone, second style;
// FFh: the whole frame.
void DrawTitleBar(ServiceContext& ctx, Registers& regs) {
    const std::uint8_t selector = regs.AL();
    const WindowShape shape = selector == 0                   ? WindowShape::TitleBar
                              : selector == FullFrameSelector ? WindowShape::Frame
                                                              : WindowShape::SecondTitleBar;
    DrawWindowShape(ctx, CornersFrom(regs), shape);
    regs.ax = static_cast<std::uint16_t>(regs.ax + 1);
}

void OpenWindow(ServiceContext& ctx, Registers& regs) {
    OpenWindowAt(ctx, CornersFrom(regs));
}
void CloseWindow(ServiceContext& ctx, Registers& regs) {
    CloseWindowAt(ctx, CornersFrom(regs));
}

void DrawWindowTitle(ServiceContext& ctx, Registers& regs) {
    DrawWindowTitleAt(ctx, regs.BH(), regs.BL(), regs.CL(), regs.AL(), StringFrom(regs));
}

void DrawGlyphBox(ServiceContext& ctx, Registers& regs) {
    DrawBoxShape(ctx, BoxFrom(regs));
}
void DrawBoxWithIcon1(ServiceContext& ctx, Registers& regs) {
    DrawBoxShape(ctx, BoxFrom(regs), BoxIcon::First);
}
void DrawBoxWithIcon2(ServiceContext& ctx, Registers& regs) {
    DrawBoxShape(ctx, BoxFrom(regs), BoxIcon::Second);
}
void RemoveGlyphBox(ServiceContext& ctx, Registers& regs) {
    RemoveBoxShape(ctx, BoxFrom(regs));
}

void DrawButtonLabel(ServiceContext& ctx, Registers& regs) {
    DrawButtonLabelAt(ctx, regs.BH(), regs.BL(), regs.AL(), regs.DL(), StringFrom(regs));
}

void SetSaveUnder(ServiceContext& ctx, Registers& regs) {
    ctx.state.context.saveUnderOn = regs.AL();
}

void SetTextModeAttribute(ServiceContext& ctx, Registers& regs) {
    ctx.state.context.run.textModeAttribute = regs.AL();
}

void GetTextModeAttribute(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.context.run.textModeAttribute);
}

}  // namespace

void RegisterWindowHandlers(ApiTable& table) {
    table.Set(0x0C, &DrawWindowFrame);
    table.Set(0x1C, &DrawGlyphBox);
    table.Set(0x1D, &RemoveGlyphBox);
    table.Set(0x1F, &DrawBoxWithIcon1);
    table.Set(0x20, &DrawBoxWithIcon2);
    // The plain box is the same box.
    table.Set(0x21, &DrawGlyphBox);
    table.Set(0x27, &SetSaveUnder);
    table.Set(0x2A, &OpenWindow);
    table.Set(0x2B, &CloseWindow);
    table.Set(0x2C, &DrawWindowTitle);
    table.Set(0x30, &SetTextModeAttribute);
    table.Set(0x31, &GetTextModeAttribute);
    table.Set(0x4F, &DrawTitleBar);
    table.Set(0xC2, &DrawButtonLabel);
}

}  // namespace velmor
