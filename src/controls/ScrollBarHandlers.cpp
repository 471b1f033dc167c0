// The scroll bar functions: registers in, the bar operations, nothing out.

#include "controls/ScrollBars.h"
#include "core/HandlerList.h"

namespace velmor {

namespace {

// DI:DX, DI the high word: a count of positions or a position.
std::uint32_t DoubleWord(const Registers& regs) {
    // DI is widened before the shift so that its bits are not lost: DI 0001h and DX 0002h give
    // 00010002h.
    return (std::uint32_t{regs.di} << 16) | regs.dx;
}

// Save and restore both take their buffer from ES:DI.
FarPtr Buffer(const Registers& regs) {
    return FarPtr{regs.di, regs.es};
}

}  // namespace

void InitVerticalScrollBarHandler(ServiceContext& ctx, Registers& regs) {
    // Only an AL of exactly 1 asks for arrow cells; other nonzero values count as no.
    InitVerticalBar(ctx, regs.AL() == 1 ? ArrowCells::Yes : ArrowCells::No, regs.BH(), regs.BL(),
                    regs.CL(), DoubleWord(regs));
}

void MoveVerticalThumbUpHandler(ServiceContext& ctx, Registers& regs) {
    // BX limits one call to 65535 units, while setting the thumb takes a 32-bit position.
    MoveThumbBack(ctx, ScrollBar::Vertical, regs.bx);
}

void MoveVerticalThumbDownHandler(ServiceContext& ctx, Registers& regs) {
    MoveThumbForward(ctx, ScrollBar::Vertical, regs.bx);
}

void SetVerticalThumbHandler(ServiceContext& ctx, Registers& regs) {
    // DI counts even for small positions: a 1 left there with DX 5 asks for position 65541.
    SetThumb(ctx, ScrollBar::Vertical, DoubleWord(regs));
}

void SaveScrollBarsHandler(ServiceContext& ctx, Registers& regs) {
    SaveScrollBarsTo(ctx, Buffer(regs));
}

void RestoreScrollBarsHandler(ServiceContext& ctx, Registers& regs) {
    RestoreScrollBarsFrom(ctx, Buffer(regs));
}

void InitHorizontalScrollBarHandler(ServiceContext& ctx, Registers& regs) {
    // The registers are laid out as for the vertical bar, but AL chooses end pieces instead of
    // arrow cells.
    InitHorizontalBar(ctx, regs.AL() == 1 ? EndPieces::Yes : EndPieces::No, regs.BH(), regs.BL(),
                      regs.CL(), DoubleWord(regs));
}

void MoveHorizontalThumbLeftHandler(ServiceContext& ctx, Registers& regs) {
    // Left is back, towards position 1, as up is for the vertical bar.
    MoveThumbBack(ctx, ScrollBar::Horizontal, regs.bx);
}

void MoveHorizontalThumbRightHandler(ServiceContext& ctx, Registers& regs) {
    MoveThumbForward(ctx, ScrollBar::Horizontal, regs.bx);
}

void SetHorizontalThumbHandler(ServiceContext& ctx, Registers& regs) {
    SetThumb(ctx, ScrollBar::Horizontal, DoubleWord(regs));
}

}  // namespace velmor
