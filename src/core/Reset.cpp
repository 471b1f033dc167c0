// ResetService, ResetWithReentry and ResetKeepingScreen.

#include "controls/ControlState.h"
#include "core/HandlerList.h"
#include "core/Service.h"
#include "core/ServiceContext.h"
#include "graphics/DrawingState.h"
#include "input/InputState.h"
#include "menus/MenuState.h"

namespace velmor {

// Step1 falls through into the shared steps, while Step4 leaves screenLines, textRows, the drawing
// colour and the polarity as they are. The Step1 values must be set first, because the clip edges
// further down are computed from them.
void ResetSteps(ServiceContext& ctx, ResetFrom from) {
    ServiceState& s = ctx.state;
    ContextBlock& c = s.contextBlock;
    CommandListRun& run = c.run;
    if (from == ResetFrom::Step1) {
        run.textModeAttribute = 0x70;  // 1
        c.keepScreen = 0;
        run.drawColour = 0x0F;
        SetPolarity(ctx, true);  // 2
        s.screenLines = 480;     // 3
        s.textRows = 60;
    }
    run.fontSlots[0] = s.systemFont;  // 4
    ClearPointerAndEventState(s);     // 5
    s.altSeen = 0;                    // 6
    s.altTap = 0;
    ClearMenuMemorySwitches(s);  // 7
    c.scrollNoFill = 0;
    c.saveUnderOn = 0;
    ClearListBoxEdgeExits(s);  // 8
    c.saveBuffer = FarPtr{};   // 9: the client's own form keeps its value
    s.firstGlyphCode = 0;      // 10
    ClearHotKeyMode(s);
    c.input.keyModeResume = 0;
    c.elementColoursOn = 1;  // 11
    run.transparentText = 0;
    // With every bit set, SetPlaneMask passes the requested mask on unchanged.
    run.planeEnableMask = 0xFF;
    run.glyphCellWidth = 1;  // 12
    run.glyphCellHeight = 1;
    run.glyphTileCount = 1;
    run.glyphBlitter = GlyphBlitter::Plain;
    run.clipLeft = 0;  // 13
    run.clipTop = 0;
    run.clipRight = 639;
    // Edges are inclusive, so 480 lines give 479; from Step4 the current line count decides.
    run.clipBottom = static_cast<std::uint16_t>(s.screenLines - 1);
    run.leftColumn = 0;
    run.topRow = 0;
    run.rightColumn = 79;
    // Likewise 60 rows give 59.
    run.bottomRow = static_cast<std::uint8_t>(s.textRows - 1);
    ReadHostValues(ctx);  // 14
}

namespace {

// AX, CX and DX change; BX, SI and DI come back as given.
void ResetReturn(Registers& regs) {
    regs.ax = 0;
    regs.cx = 0;
    regs.dx = 0;
}

}  // namespace

void ResetServiceHandler(ServiceContext& ctx, Registers& regs) {
    ResetSteps(ctx, ResetFrom::Step1);
    ResetReturn(regs);
}

void ResetWithReentryHandler(ServiceContext& ctx, Registers& regs) {
    // The registers must be stored before the reset, since ResetReturn zeroes CX and DX. The entry
    // point takes its offset from CX and its segment from BX.
    ReentryRecord& r = ctx.state.programs.reentry;
    r.reentryPoint = FarPtr{regs.cx, regs.bx};
    r.reentryDS = regs.dx;
    r.reentrySS = regs.di;
    r.reentrySP = regs.si;
    r.reentryDepth = 0;
    ResetServiceHandler(ctx, regs);
}

void ResetKeepingScreenHandler(ServiceContext& ctx, Registers& regs) {
    // DH is read before ResetReturn clears DX, and starting at Step4 skips the line that would
    // zero keepScreen again.
    ctx.state.contextBlock.keepScreen = regs.DH();
    ResetSteps(ctx, ResetFrom::Step4);
    ResetReturn(regs);
}

}  // namespace velmor
