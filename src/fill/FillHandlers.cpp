// FillArea (54h), FillPaperArea (3Ch), PatternFillArea (5Fh) and
// PatternFillPaperArea (3Dh): the entry of the four seed fills and the
// pattern fill's work buffer.

#include "core/HandlerList.h"
#include "fill/SeedFill.h"
#include "fill/SpanFiller.h"
#include "input/PointerGuard.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint16_t WorkBufferParagraphs = 0x97;  // 2416 bytes, room for the 2400
constexpr std::uint8_t CompareFillColour = 0xFF;

// The rule, and a fresh error flag for the call.
void SetRule(ServiceContext& ctx, FillRule rule) {
    FillState& fill = ctx.state.fill;
    if (rule == FillRule::Boundary) {
        fill.fillInvert = 0xFF;
        fill.fillCompareColour = CompareFillColour;
    } else {
        fill.fillInvert = 0x00;
        fill.fillCompareColour = ctx.state.contextBlock.run.normalPolarity != 0 ? 0x0F : 0x00;
    }
    fill.fillErrorSignalled = 0;
}

// The seed must lie strictly inside the clip window.
bool SeedInside(const CommandListRun& run, std::uint16_t x, std::uint16_t y) {
    return run.clipLeft < x && x < run.clipRight && run.clipTop < y && y < run.clipBottom;
}

// The pattern fill's work buffer for one call: a DOS block, given back when
// the call ends, or else the client's save buffer from its normalised start.
// With neither, the buffer has no room: spans that would be recorded stay
// solid, rather than records landing at 0000:0000 on the vector table.
class WorkBuffer {
public:
    explicit WorkBuffer(ServiceContext& ctx) : ctx_(ctx) {
        FillState& fill = ctx.state.fill;
        Registers regs;
        regs.ax = 0x4800;
        regs.bx = WorkBufferParagraphs;
        regs.SetCarry(true);  // no DOS to answer is no memory
        ctx.machine.Interrupt(Vector::DosService, regs);
        std::uint16_t room = WorkBufferBytes;
        if (!regs.Carry()) {
            fill.spanBuffer = FarPtr{0, regs.ax};
            fill.spanBufferOwned = FillFlagOn;
        } else {
            fill.spanBuffer = ctx.state.contextBlock.saveBuffer;
            fill.spanBufferOwned = 0;
            if (fill.spanBuffer == FarPtr{}) room = 0;
        }
        fill.spanWrite = fill.spanBuffer.offset;
        fill.spanBufferEnd = static_cast<std::uint16_t>(fill.spanBuffer.offset + room);
    }
    ~WorkBuffer() {
        FillState& fill = ctx_.state.fill;
        if (fill.spanBufferOwned == 0) return;
        Registers regs;
        regs.ax = 0x4900;
        regs.es = fill.spanBuffer.segment;
        ctx_.machine.Interrupt(Vector::DosService, regs);
        fill.spanBufferOwned = 0;
    }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;

private:
    ServiceContext& ctx_;
};
}  // namespace

void FillAreaHandler(ServiceContext& ctx, Registers& regs) {
    SeedFill(ctx, regs.di, regs.si, FillRule::Boundary);
}

void FillPaperAreaHandler(ServiceContext& ctx, Registers& regs) {
    SeedFill(ctx, regs.di, regs.si, FillRule::Paper);
}

void PatternFillAreaHandler(ServiceContext& ctx, Registers& regs) {
    PatternSeedFill(ctx, regs.di, regs.si, FillRule::Boundary, FarPtr{regs.dx, regs.es});
}

void PatternFillPaperAreaHandler(ServiceContext& ctx, Registers& regs) {
    PatternSeedFill(ctx, regs.di, regs.si, FillRule::Paper, FarPtr{regs.dx, regs.es});
}

void SeedFill(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, FillRule rule) {
    SetRule(ctx, rule);
    if (!SeedInside(ctx.state.contextBlock.run, x, y)) return;
    ctx.state.fill.patternMode = 0;
    SpanFiller filler(ctx);
    if (filler.Refused()) return;
    PointerGuard guard(ctx);
    filler.Run(x, y);
}

void PatternSeedFill(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, FillRule rule,
                     FarPtr pattern) {
    SetRule(ctx, rule);
    if (!SeedInside(ctx.state.contextBlock.run, x, y)) return;
    FillState& fill = ctx.state.fill;
    for (std::size_t i = 0; i < fill.fillPattern.size(); ++i) {
        fill.fillPattern[i] = ctx.memory.Read8(pattern.Advanced(static_cast<int>(i)));
    }
    {
        WorkBuffer buffer(ctx);
        fill.patternMode = FillFlagOn;
        SpanFiller filler(ctx);
        if (!filler.Refused()) {
            PointerGuard guard(ctx);
            filler.Run(x, y);  // a stopped fill still patterns what it filled
            filler.PatternRecorded();
        }
    }
    RestoreFillEndState(ctx);
}

}  // namespace velmor
