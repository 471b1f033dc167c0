// The glyph size, blitter and transparency settings, and the element colour switch.

#include "core/HandlerList.h"
#include "text/Blitters.h"

namespace velmor {

namespace {

void SetPlainSingleCell(ServiceContext& ctx, Registers& regs) {
    CommandListRun& run = ctx.state.contextBlock.run;
    run.glyphCellWidth = 1;
    run.glyphCellHeight = 1;
    run.glyphTileCount = 1;
    run.glyphBlitter = GlyphBlitter::Plain;
    regs.bx = 0x0101;
}

}  // namespace

// A width of 0 with a height of 2 or more is taken as width 1, so that
// every glyph drawn still has a tile.
void SetGlyphSizeHandler(ServiceContext& ctx, Registers& regs) {
    if (regs.bx <= 0x0101) {
        SetPlainSingleCell(ctx, regs);
        return;
    }
    CommandListRun& run = ctx.state.contextBlock.run;
    run.glyphCellWidth = regs.BL() == 0 ? 1 : regs.BL();
    run.glyphCellHeight = regs.BH();
    run.glyphTileCount = static_cast<std::uint16_t>(run.glyphCellWidth * run.glyphCellHeight);
    run.glyphBlitter = GlyphBlitter::Scaled;
    regs.ax = run.glyphTileCount;
}

void GetGlyphSizeHandler(ServiceContext& ctx, Registers& regs) {
    regs.SetBL(ctx.state.contextBlock.run.glyphCellWidth);
    regs.SetBH(ctx.state.contextBlock.run.glyphCellHeight);
}

void SetGreyedGlyphsHandler(ServiceContext& ctx, Registers& regs) {
    if (regs.AL() == 0) {
        SetPlainSingleCell(ctx, regs);
        return;
    }
    ctx.state.contextBlock.run.glyphBlitter = GlyphBlitter::Greyed;
}

void SetTransparentTextHandler(ServiceContext& ctx, Registers& regs) {
    if (regs.AL() < 0x80) ctx.state.contextBlock.run.transparentText = regs.AL();
    regs.SetAL(ctx.state.contextBlock.run.transparentText);
}

void ElementColoursOffHandler(ServiceContext& ctx, Registers&) {
    ctx.state.contextBlock.elementColoursOn = 0;
}

void ElementColoursOnHandler(ServiceContext& ctx, Registers&) {
    ctx.state.contextBlock.elementColoursOn = 1;
}

}  // namespace velmor
