#include "graphics/PixelRects.h"

#include <algorithm>

#include "core/HandlerList.h"
#include "graphics/Ellipses.h"
#include "graphics/Images.h"
#include "graphics/Lines.h"
#include "graphics/PlaneWriting.h"
#include "graphics/ProportionalText.h"
#include "graphics/Scrolling.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// Where a rectangle's bytes lie on its top line.
struct RectBytes {
    std::uint16_t offset = 0;  // first byte of the top line
    std::uint32_t count = 0;   // bytes per line, at least 1
    std::uint8_t firstMask =
        0;  // the rectangle's pixels in the first byte (both ends when count is 1)
    std::uint8_t lastMask = 0;  // and in the last byte
};

RectBytes BytesOf(PixelRect rect) {
    std::uint32_t right = std::uint32_t{rect.x} + rect.width - 1;
    RectBytes b;
    b.offset = PixelAddress(rect.x, rect.y);
    b.count = right / 8 - rect.x / 8 + 1;
    b.firstMask = static_cast<std::uint8_t>(0xFF >> (rect.x & 7));
    b.lastMask = static_cast<std::uint8_t>(0xFF << (7 - (right & 7)));
    if (b.count == 1) b.firstMask &= b.lastMask;
    return b;
}

bool IsEmpty(PixelRect rect) {
    return rect.width == 0 || rect.height == 0;
}

// Line l of a walk lies where line l + LinePeriod does: 4096 lines of 80
// bytes wrap the 64 KiB planes exactly five times. Walking a period again
// changes nothing more where every write sets, clears or writes the same bits
// whatever the order (OR, AND, a colour under a mask), and two periods cancel
// in an XOR. So a walk of more lines takes only what can still change: the
// lines of one period (two for an XOR), then those up to its own end (at
// least one), so that it ends on the line it would, reads it as it would
// find it and leaves the latches it would.
constexpr std::uint32_t LinePeriod = 4096;
static_assert(LinePeriod * Vga::BytesPerLine % Vga::PlaneSize == 0);

std::uint32_t LinesThatChange(std::uint32_t height, WriteFunction function) {
    if (function == WriteFunction::Xor) {
        const std::uint32_t cancelling = 2 * LinePeriod;
        return height <= cancelling ? height
                                    : (height % cancelling == 0 ? cancelling : height % cancelling);
    }
    return height <= LinePeriod ? height : LinePeriod + (height - 1) % LinePeriod + 1;
}

// Reads and writes every byte of the rectangle under function `function`; the
// byte written carries the rectangle's pixels: valueFor(mask of those pixels).
// The function select goes back to what lines rest at (XOR while XOR drawing).
template <class ValueFor>
void ReadWriteRect(ServiceContext& ctx, PixelRect rect, WriteFunction function, ValueFor valueFor) {
    Vga& vga = ctx.vga;
    SetFunction(vga, function);
    const RectBytes b = BytesOf(rect);
    const std::uint8_t firstValue = valueFor(b.firstMask);
    const std::uint8_t middleValue = valueFor(0xFF);
    const std::uint8_t lastValue = valueFor(b.lastMask);
    const std::uint32_t lines = LinesThatChange(rect.height, function);
    ctx.work.Count(std::uint64_t{lines} * b.count);
    for (std::uint32_t line = 0; line < lines; ++line) {
        auto at = static_cast<std::uint16_t>(b.offset + line * Vga::BytesPerLine);
        vga.Read(at);
        vga.Write(at, firstValue);
        if (b.count == 1) continue;
        vga.ReadWriteSpan(static_cast<std::uint16_t>(at + 1), b.count - 2, middleValue);
        auto last = static_cast<std::uint16_t>(at + b.count - 1);
        vga.Read(last);
        vga.Write(last, lastValue);
    }
    SetFunction(vga, ctx.state.shape.xorDrawing == 1 ? WriteFunction::Xor : WriteFunction::Replace);
}

// Write mode 2 over the rectangle: the bit mask selects its pixels and every
// byte is written with `colour`. Column by column, so that the bit mask is
// programmed three times rather than three times per line.
void ColourRect(ServiceContext& ctx, PixelRect rect, std::uint8_t colour) {
    Vga& vga = ctx.vga;
    const RectBytes b = BytesOf(rect);
    const GcAtRest rest(vga, {GcRegister::BitMask});
    const std::uint32_t lines = LinesThatChange(rect.height, WriteFunction::Replace);
    ctx.work.Count(std::uint64_t{lines} * b.count);
    auto column = [&](std::uint32_t index, std::uint8_t mask) {
        vga.SetGc(GcRegister::BitMask, mask);
        for (std::uint32_t line = 0; line < lines; ++line) {
            auto at = static_cast<std::uint16_t>(b.offset + index + line * Vga::BytesPerLine);
            vga.Read(at);
            vga.Write(at, colour);
        }
    };
    column(0, b.firstMask);
    if (b.count > 1) {
        column(b.count - 1, b.lastMask);
        vga.SetGc(GcRegister::BitMask, 0xFF);
        for (std::uint32_t line = 0; line < lines; ++line) {
            auto at = static_cast<std::uint16_t>(b.offset + 1 + line * Vga::BytesPerLine);
            vga.ReadWriteSpan(at, b.count - 2, colour);
        }
    }
}

// ClearPixels in normal Polarity: OR in all planes.
void WhitenRect(ServiceContext& ctx, PixelRect rect) {
    ctx.SetPlaneMask(0x0F);
    ReadWriteRect(ctx, rect, WriteFunction::Or, [](std::uint8_t mask) { return mask; });
    ctx.RestoreDrawColour();
}

// PaintPixels in normal Polarity: AND in the planes of the map mask in force.
void DarkenRect(ServiceContext& ctx, PixelRect rect) {
    ReadWriteRect(ctx, rect, WriteFunction::And,
                  [](std::uint8_t mask) { return static_cast<std::uint8_t>(~mask); });
}

bool NormalPolarity(const ServiceContext& ctx) {
    return ctx.state.contextBlock.run.normalPolarity == 1;
}

// A horizontal or vertical line as a rectangle one pixel high or wide.
void LineRect(ServiceContext& ctx, PixelRect rect) {
    if (ctx.state.shape.xorDrawing == 1) {
        InvertPixels(ctx, rect);
        return;
    }
    std::uint8_t stored = ctx.state.contextBlock.run.drawColour;
    FillPixels(ctx, rect, NormalPolarity(ctx) ? static_cast<std::uint8_t>(stored ^ 0x0F) : stored);
}

PixelRect RectFrom(const Registers& regs) {
    return PixelRect{regs.si, regs.di, regs.bx, regs.dx};
}

}  // namespace

void ClearPixelsHandler(ServiceContext& ctx, Registers& regs) {
    ClearPixels(ctx, RectFrom(regs));
}
void PaintPixelsHandler(ServiceContext& ctx, Registers& regs) {
    PaintPixels(ctx, RectFrom(regs));
}
void InvertPixelsHandler(ServiceContext& ctx, Registers& regs) {
    InvertPixels(ctx, RectFrom(regs));
}
void FillPixelsHandler(ServiceContext& ctx, Registers& regs) {
    FillPixels(ctx, RectFrom(regs), regs.AL());
}
void PlotPixelHandler(ServiceContext& ctx, Registers& regs) {
    PlotPixel(ctx, regs.si, regs.di);
}
void XorPixelHandler(ServiceContext& ctx, Registers& regs) {
    XorPixel(ctx, regs.si, regs.di);
}

void ClearPixels(ServiceContext& ctx, PixelRect rect) {
    if (IsEmpty(rect)) return;
    PointerGuard guard(ctx);
    if (NormalPolarity(ctx)) {
        WhitenRect(ctx, rect);
    } else {
        DarkenRect(ctx, rect);
    }
}

void PaintPixels(ServiceContext& ctx, PixelRect rect) {
    if (IsEmpty(rect)) return;
    PointerGuard guard(ctx);
    if (NormalPolarity(ctx)) {
        DarkenRect(ctx, rect);
    } else {
        WhitenRect(ctx, rect);
    }
}

void InvertPixels(ServiceContext& ctx, PixelRect rect) {
    if (IsEmpty(rect)) return;
    PointerGuard guard(ctx);
    ReadWriteRect(ctx, rect, WriteFunction::Xor, [](std::uint8_t mask) { return mask; });
}

void FillPixels(ServiceContext& ctx, PixelRect rect, std::uint8_t colour) {
    if (IsEmpty(rect)) return;
    PointerGuard guard(ctx);
    const GcAtRest rest(ctx.vga, {GcRegister::Mode});
    SetWriteMode(ctx.vga, 2);
    ctx.SetPlaneMask(0x0F);
    ColourRect(ctx, rect, colour);
    ctx.RestoreDrawColour();
}

void PlotPixel(ServiceContext& ctx, std::uint16_t x, std::uint16_t y) {
    Vga& vga = ctx.vga;
    const GcAtRest rest(vga, {GcRegister::Mode, GcRegister::BitMask});
    SetWriteMode(vga, 2);
    ctx.SetPlaneMask(0x0F);
    vga.SetGc(GcRegister::BitMask, PixelBit(x));
    std::uint16_t at = PixelAddress(x, y);
    vga.Read(at);
    vga.Write(at, static_cast<std::uint8_t>(~ctx.state.contextBlock.run.drawColour));
    ctx.RestoreDrawColour();
}

void XorPixel(ServiceContext& ctx, std::uint16_t x, std::uint16_t y) {
    PointerGuard guard(ctx);
    BeginXorDrawing(ctx);
    std::uint8_t& drawColour = ctx.state.contextBlock.run.drawColour;
    drawColour ^= 0x0F;
    PlotPixel(ctx, x, y);
    drawColour ^= 0x0F;
    ctx.RestoreDrawColour();
    EndXorDrawing(ctx);
}

void HorizontalLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t x2, std::uint16_t y) {
    auto [left, right] = std::minmax(x1, x2);
    LineRect(ctx, PixelRect{left, y, std::uint32_t{right} - left + 1, 1});
}

void VerticalLine(ServiceContext& ctx, std::uint16_t x, std::uint16_t y1, std::uint16_t y2) {
    auto [top, bottom] = std::minmax(y1, y2);
    LineRect(ctx, PixelRect{x, top, 1, std::uint32_t{bottom} - top + 1});
}

void BeginXorDrawing(ServiceContext& ctx) {
    SetFunction(ctx.vga, WriteFunction::Xor);
    ctx.state.shape.xorDrawing = 1;
}

void EndXorDrawing(ServiceContext& ctx) {
    SetFunction(ctx.vga, WriteFunction::Replace);
    ctx.state.shape.xorDrawing = 0;
}

}  // namespace velmor
