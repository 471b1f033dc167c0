// The scroll bar functions: registers in, the bar operations, nothing out.

#include "controls/ScrollBars.h"

namespace velmor {

namespace {

// DI:DX, DI the high word: a count of positions or a position.
std::uint32_t DoubleWord(const Registers& regs) {
    // DI is widened to 32 bits before the shift so that its top bit is kept: DI = 0001h and DX =
    // 0005h give 65541.
    return (std::uint32_t{regs.di} << 16) | regs.dx;
}

FarPtr Buffer(const Registers& regs) {
    // Here DI belongs with ES as the buffer pointer, not with DX as a high word.
    return FarPtr{regs.di, regs.es};
}

}  // namespace

void InitVerticalScrollBar(ServiceContext& ctx, Registers& regs) {
    // Only AL = 1 asks for arrow cells; any other value gives a bar without them. BH is the
    // column, BL and CL the top and bottom rows.
    InitVerticalBar(ctx, regs.AL() == 1 ? ArrowCells::Yes : ArrowCells::No, regs.BH(), regs.BL(),
                    regs.CL(), DoubleWord(regs));
}

void MoveVerticalThumbUp(ServiceContext& ctx, Registers& regs) {
    MoveThumbBack(ctx, ScrollBar::Vertical, regs.bx);
}

void MoveVerticalThumbDown(ServiceContext& ctx, Registers& regs) {
    MoveThumbForward(ctx, ScrollBar::Vertical, regs.bx);
}

void SetVerticalThumb(ServiceContext& ctx, Registers& regs) {
    // The position counts from 1, and 0 is taken as 1.
    SetThumb(ctx, ScrollBar::Vertical, DoubleWord(regs));
}

void SaveScrollBars(ServiceContext& ctx, Registers& regs) {
    SaveScrollBarsTo(ctx, Buffer(regs));
}

void RestoreScrollBars(ServiceContext& ctx, Registers& regs) {
    // This puts back the state of both bars but draws nothing.
    RestoreScrollBarsFrom(ctx, Buffer(regs));
}

void InitHorizontalScrollBar(ServiceContext& ctx, Registers& regs) {
    // BH is the row here, BL and CL the first and last columns: the roles of row and column are
    // swapped against the vertical bar.
    InitHorizontalBar(ctx, regs.AL() == 1 ? EndPieces::Yes : EndPieces::No, regs.BH(), regs.BL(),
                      regs.CL(), DoubleWord(regs));
}

void MoveHorizontalThumbLeft(ServiceContext& ctx, Registers& regs) {
    MoveThumbBack(ctx, ScrollBar::Horizontal, regs.bx);
}

void MoveHorizontalThumbRight(ServiceContext& ctx, Registers& regs) {
    MoveThumbForward(ctx, ScrollBar::Horizontal, regs.bx);
}

void SetHorizontalThumb(ServiceContext& ctx, Registers& regs) {
    SetThumb(ctx, ScrollBar::Horizontal, DoubleWord(regs));
}

void RegisterScrollBarHandlers(ApiTable& table) {
    // Both groups keep the same order: set-up, back, forward, absolute position.
    table.Set(0x64, &InitHorizontalScrollBar);
    table.Set(0x65, &MoveHorizontalThumbLeft);
    table.Set(0x66, &MoveHorizontalThumbRight);
    table.Set(0x67, &SetHorizontalThumb);
    table.Set(0xB3, &InitVerticalScrollBar);
    table.Set(0xB4, &MoveVerticalThumbUp);
    table.Set(0xB5, &MoveVerticalThumbDown);
    table.Set(0xB6, &SetVerticalThumb);
    table.Set(0xB7, &SaveScrollBars);
    table.Set(0xB8, &RestoreScrollBars);
}

}  // namespace velmor
