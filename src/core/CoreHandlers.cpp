/*
 * Answers the small calls of the resident core from registers and shared state, and enters these
 * and the reset, sound and configuration handlers in the table from which Service::Dispatch picks
 * by AH.
 */
#include "core/CoreHandlers.h"

namespace velmor {

void GetStatus(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ctx.state.statusCode);
    // Reading clears the code, so a second read with no new failure between returns 0.
    ctx.state.statusCode = 0;
}

void SetSpareByte(ServiceContext& ctx, Registers& regs) {
    ctx.state.context.run.spareSetting = regs.AL();
}

void CellsToPixels(ServiceContext&, Registers& regs) {
    regs.si = static_cast<std::uint16_t>(regs.si << 3);
    // CL hands back the shift count. A cell is 8 pixels, so SI 5 becomes 40.
    regs.SetCL(3);
}

void PixelsToCells(ServiceContext&, Registers& regs) {
    regs.si = static_cast<std::uint16_t>(regs.si >> 3);
    regs.SetCL(3);
}

void PrintCharacter(ServiceContext& ctx, Registers& regs) {
    Registers bios;
    bios.SetAH(0x00);
    bios.SetAL(regs.BH());
    // DX selects the printer: DL comes from the client's AL and DH is 0.
    bios.dx = regs.AL();
    ctx.machine.Interrupt(0x17, bios);
    regs.SetAH(bios.AH());
}

void GetScrollBarState(ServiceContext& ctx, Registers& regs) {
    // Only AL 0 is answered; other values leave the registers as given.
    if (regs.AL() != 0) return;
    const ScrollBarState& bars = ctx.state.context.scrollBars;
    regs.SetAH(bars.vBarThumb);
    regs.SetAL(bars.hBarThumb);
    regs.bx = bars.vBarUnitsPerStep;
    regs.dx = bars.hBarUnitsPerStep;
}

void RegisterCoreHandlers(ApiTable& table) {
    table.Set(0x01, &Beep);
    table.Set(0x07, &ResetService);
    table.Set(0x16, &PlayTone);
    table.Set(0x17, &Delay);
    table.Set(0x18, &ResetWithReentry);
    table.Set(0x26, &SetSpareByte);
    table.Set(0x45, &PrintCharacter);
    table.Set(0x46, &GetStatus);
    table.Set(0x4A, &CellsToPixels);
    table.Set(0x4B, &PixelsToCells);
    table.Set(0x70, &ResetKeepingScreen);
    table.Set(0xA7, &GetPathDrive);
    table.Set(0xD4, &GetScrollBarState);
    table.Set(0xD6, &Configure);
}

}  // namespace velmor
