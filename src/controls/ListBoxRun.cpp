#include "controls/ListBoxRun.h"

#include "core/ServiceContext.h"

namespace velmor {

namespace {

// BH = top, BL = bottom, CH = left, CL = right: 0 off, any other value on.
void SetListBoxEdgeExits(ServiceContext& ctx, Registers& regs) {
    ListBoxState& box = ctx.state.context.listBox;
    box.exitAtTop = regs.BH();
    box.exitAtBottom = regs.BL();
    box.exitAtLeft = regs.CH();
    box.exitAtRight = regs.CL();
}

void GetListBoxEdgeExits(ServiceContext& ctx, Registers& regs) {
    const ListBoxState& box = ctx.state.context.listBox;
    regs.SetBH(box.exitAtTop);
    regs.SetBL(box.exitAtBottom);
    regs.SetCH(box.exitAtLeft);
    regs.SetCL(box.exitAtRight);
}

}  // namespace

void RegisterListBoxRunHandlers(ApiTable& table) {
    table.Set(0x52, &SetListBoxEdgeExits);
    table.Set(0x57, &GetListBoxEdgeExits);
}

}  // namespace velmor
