/*
 * Answers small service calls by moving values between registers and the service state, converting
 * units or passing a character to the printer BIOS. Each handler works alone.
 */
#include "core/HandlerList.h"
#include "core/ServiceContext.h"
#include "platform/Hardware.h"

namespace velmor {

void GetStatusHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.statusCode);
    // Reading clears: a second call with no new status in between gets 0.
    ctx.state.statusCode = 0;
}

void SetSpareByteHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.run.spareSetting = regs.AL();
}

void CellsToPixelsHandler(ServiceContext&, Registers& regs) {
    // Only 16 bits are kept, so cell counts up to 8191 convert exactly (to 65528).
    regs.si = static_cast<std::uint16_t>(regs.si << 3);
    regs.SetCL(3);
}

void PixelsToCellsHandler(ServiceContext&, Registers& regs) {
    // Rounds down: pixel 15 gives cell 1.
    regs.si = static_cast<std::uint16_t>(regs.si >> 3);
    regs.SetCL(3);
}

void PrintCharacterHandler(ServiceContext& ctx, Registers& regs) {
    Registers bios;
    bios.SetAH(0x00);
    bios.SetAL(regs.BH());
    bios.dx = regs.AL();
    ctx.machine.Interrupt(Vector::PrinterService, bios);
    regs.SetAH(bios.AH());
}

void GetScrollBarStateHandler(ServiceContext& ctx, Registers& regs) {
    if (regs.AL() != 0) return;
    const ScrollBarState& bars = ctx.state.contextBlock.scrollBars;
    regs.SetAH(bars.vBarThumb);
    regs.SetAL(bars.hBarThumb);
    regs.bx = bars.vBarUnitsPerStep;
    regs.dx = bars.hBarUnitsPerStep;
}

}  // namespace velmor
