#include "graphics/DrawingState.h"

#include "core/HandlerList.h"

namespace velmor {

void SetPolarity(ServiceContext& ctx, bool normal) {
    ctx.state.contextBlock.run.normalPolarity = normal ? 1 : 0;
}

namespace {

constexpr std::uint16_t LastPixelColumn = 639;
constexpr std::uint16_t LastCellColumn = 79;
}  // namespace

void SetDrawColourHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.run.drawColour = StoredColour(regs.AL());
    ctx.RestoreDrawColour();
}

void GetDrawColourHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetAL(ClientColour(ctx.state.contextBlock.run.drawColour));
}

void SetNormalPolarityHandler(ServiceContext& ctx, Registers&) {
    SetPolarity(ctx, true);
}
void SetInversePolarityHandler(ServiceContext& ctx, Registers&) {
    SetPolarity(ctx, false);
}

void SetDesktopPatternHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.desktopPattern = {static_cast<std::uint8_t>(~regs.BH()),
                                             static_cast<std::uint8_t>(~regs.BL())};
}

// AL 00h-7Fh sets the mask, 80h and above only asks; so the reset value FFh
// cannot be set again here. The map mask itself is not rewritten: the new
// mask applies from the next map-mask write on.
void AccessPlaneMaskHandler(ServiceContext& ctx, Registers& regs) {
    std::uint8_t& mask = ctx.state.contextBlock.run.planeEnableMask;
    if (regs.AL() < 0x80) mask = regs.AL();
    regs.SetAL(mask);
}

// AL = 1 sets the cell clip window, 2 returns the pixel window, 3 sets it,
// anything else returns the cell window. Right and bottom edges are held to
// the screen; left and top are stored as given, and nothing checks their order.
void AccessClipWindowHandler(ServiceContext& ctx, Registers& regs) {
    ServiceState& s = ctx.state;
    CommandListRun& run = s.contextBlock.run;
    switch (regs.AL()) {
        case 1:
            run.bottomRow =
                regs.BL() < s.textRows ? regs.BL() : static_cast<std::uint8_t>(s.textRows - 1);
            run.rightColumn =
                static_cast<std::uint8_t>(regs.cx > LastCellColumn ? LastCellColumn : regs.cx);
            run.leftColumn = static_cast<std::uint8_t>(regs.si);
            run.topRow = static_cast<std::uint8_t>(regs.di);
            break;
        case 2:
            regs.bx = run.clipRight;
            regs.cx = run.clipBottom;
            regs.si = run.clipLeft;
            regs.di = run.clipTop;
            break;
        case 3:
            run.clipRight = regs.bx > LastPixelColumn ? LastPixelColumn : regs.bx;
            run.clipBottom =
                regs.cx < s.screenLines ? regs.cx : static_cast<std::uint16_t>(s.screenLines - 1);
            run.clipLeft = regs.si;
            run.clipTop = regs.di;
            break;
        default:
            regs.bx = run.bottomRow;
            regs.cx = run.rightColumn;
            regs.si = run.leftColumn;
            regs.di = run.topRow;
            break;
    }
}

}  // namespace velmor
