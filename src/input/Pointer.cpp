#include "input/Pointer.h"

namespace velmor {

void ReleaseMouse(ServiceContext& ctx) {
    if (ctx.state.context.input.mouseHooked == 0) return;
    Registers regs;
    regs.ax = 0x0000;
    ctx.machine.Interrupt(0x33, regs);
}

}  // namespace velmor

#include "input/PointerGuard.h"

namespace velmor {

void HidePointerForDrawing(ServiceContext&) {}
void ShowPointerAfterDrawing(ServiceContext&) {}

}  // namespace velmor
