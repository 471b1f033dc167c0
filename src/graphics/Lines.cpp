#include "graphics/Lines.h"

#include <algorithm>
#include <cstdlib>

#include "core/HandlerList.h"
#include "graphics/PixelRects.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// The pixels of x's byte from x to the right and from its left up to x.
constexpr std::uint8_t BitsFrom(int x) {
    return static_cast<std::uint8_t>(0xFF >> (x & 7));
}
constexpr std::uint8_t BitsUpTo(int x) {
    return static_cast<std::uint8_t>(0xFF << (7 - (x & 7)));
}

// Pixels lo to hi of the scan line at `line`, a byte at a time. A run of at
// most nine pixels spans two bytes at most: those two puts are made whatever
// the run, the second with no bits when the run ends in the first, which
// spares the loop a branch it cannot predict.
template <bool Short, class Put>
[[gnu::always_inline]] inline void Run(Put& put, std::uint16_t line, int lo, int hi) {
    const int first = lo >> 3;
    const auto at = static_cast<std::uint16_t>(line + first);
    if constexpr (Short) {
        const unsigned bits = (0xFFFFu >> (lo & 7)) & ~(0xFFFFu >> (hi - 8 * first + 1));
        put(at, static_cast<std::uint8_t>(bits >> 8));
        put(static_cast<std::uint16_t>(at + 1), static_cast<std::uint8_t>(bits));
    } else {
        const int last = hi >> 3;
        if (first == last) return put(at, static_cast<std::uint8_t>(BitsFrom(lo) & BitsUpTo(hi)));
        put(at, BitsFrom(lo));
        for (int byte = first + 1; byte < last; ++byte)
            put(static_cast<std::uint16_t>(line + byte), std::uint8_t{0xFF});
        put(static_cast<std::uint16_t>(line + last), BitsUpTo(hi));
    }
}

// Bresenham's line with x the major axis, as its runs: the pixels that one
// scan line holds follow each other, and each run is written a byte at a
// time. Row by row the decision value goes as it would pixel by pixel: a run
// ends at its first pixel whose d is not below 0, so a run that starts at d
// holds 1 + ceil(-d / 2dy) pixels; after the first, runs hold dx / dy pixels
// or one more, one more when d is below -2dy (dx / dy - 1). The line's dy
// steps end dy whole runs; the last scan line holds the rest, of which the
// last pixel is left to the caller.
template <bool Short, int StepX, class Put>
void XMajorRuns(Put& put, int x, int y, int x2, int dx, int dy, std::uint16_t lineStep) {
    const int twoDy = 2 * dy;
    const int shortest = dx / dy;
    const int longerBelow = -twoDy * (shortest - 1);
    const int shortStep = twoDy * shortest - 2 * dx, longStep = shortStep + twoDy;
    int d = twoDy - dx;
    int n = d < 0 ? 1 + (twoDy - 1 - d) / twoDy : 1;
    d += twoDy * n - 2 * dx;
    auto line = PixelAddress(0, static_cast<std::uint32_t>(y));
    for (int row = 0; row < dy; ++row) {
        if constexpr (StepX > 0) {
            Run<Short>(put, line, x, x + n - 1);
            x += n;
        } else {
            Run<Short>(put, line, x - n + 1, x);
            x -= n;
        }
        line = static_cast<std::uint16_t>(line + lineStep);
        const bool longer = d < longerBelow;
        n = shortest + (longer ? 1 : 0);
        d += longer ? longStep : shortStep;
    }
    if (x == x2) return;
    if constexpr (StepX > 0) {
        Run<Short>(put, line, x, x2 - 1);
    } else {
        Run<Short>(put, line, x2 + 1, x);
    }
}

// Bresenham's line a pixel at a time, for lines so steep that a byte holds
// one pixel of a scan line, or at most two. The last pixel is left to the
// caller.
template <bool XMajor, class Put>
void Pixels(Put& put, int x, int y, int major, int minor, int stepX, std::uint16_t lineStep) {
    int d = 2 * minor - major;
    auto line = PixelAddress(0, static_cast<std::uint32_t>(y));
    for (int i = 0; i < major; ++i) {
        put(static_cast<std::uint16_t>(line + (x >> 3)), PixelBit(static_cast<std::uint32_t>(x)));
        const bool step = d >= 0;
        d += step ? 2 * minor - 2 * major : 2 * minor;
        if constexpr (XMajor) {
            x += stepX;
            line = static_cast<std::uint16_t>(line + (step ? lineStep : 0));
        } else {
            x += step ? stepX : 0;
            line = static_cast<std::uint16_t>(line + lineStep);
        }
    }
}

// Bresenham's line between two ends that differ in both coordinates, in write
// mode 2. The pixels of one byte that follow each other go in one write; the
// last pixel goes alone, so that the latches and the bit mask end as with one
// write per pixel.
void SlantedLine(ServiceContext& ctx, int x1, int y1, int x2, int y2) {
    Vga& vga = ctx.vga;
    const auto& run = ctx.state.contextBlock.run;
    std::uint8_t colour;
    if (ctx.state.shape.xorDrawing == 1) {
        colour = run.drawColour;  // XORed onto the pixel: the client colour XOR 0Fh
    } else if (run.normalPolarity == 1) {
        colour = static_cast<std::uint8_t>(~run.drawColour);
    } else {
        colour = 0x0F;
    }
    const GcAtRest rest(vga, {GcRegister::Mode, GcRegister::BitMask});
    SetWriteMode(vga, 2);
    ctx.SetPlaneMask(0x0F);

    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int stepX = x2 < x1 ? -1 : 1;
    const auto lineStep =
        static_cast<std::uint16_t>(y2 < y1 ? -Vga::BytesPerLine : Vga::BytesPerLine);
    vga.MaskedWalk(colour, [&](auto& put) {
        if (dx < dy) {
            Pixels<false>(put, x1, y1, dy, dx, stepX, lineStep);
        } else if (dx < 3 * dy) {
            Pixels<true>(put, x1, y1, dx, dy, stepX, lineStep);
        } else if (dx / dy > 8) {
            if (stepX > 0) XMajorRuns<false, 1>(put, x1, y1, x2, dx, dy, lineStep);
            if (stepX < 0) XMajorRuns<false, -1>(put, x1, y1, x2, dx, dy, lineStep);
        } else {
            if (stepX > 0) XMajorRuns<true, 1>(put, x1, y1, x2, dx, dy, lineStep);
            if (stepX < 0) XMajorRuns<true, -1>(put, x1, y1, x2, dx, dy, lineStep);
        }
        put(PixelAddress(static_cast<std::uint32_t>(x2), static_cast<std::uint32_t>(y2)),
            PixelBit(static_cast<std::uint32_t>(x2)));
    });
    ctx.RestoreDrawColour();
}

}  // namespace

void DrawLineHandler(ServiceContext& ctx, Registers& regs) {
    DrawLine(ctx, regs.bx, regs.cx, regs.si, regs.di);
}
void XorLineHandler(ServiceContext& ctx, Registers& regs) {
    XorLine(ctx, regs.bx, regs.cx, regs.si, regs.di);
}
void XorHorizontalLineHandler(ServiceContext& ctx, Registers& regs) {
    XorHorizontalLine(ctx, regs.bx, regs.si, regs.di);
}
void XorVerticalLineHandler(ServiceContext& ctx, Registers& regs) {
    XorVerticalLine(ctx, regs.si, regs.cx, regs.di);
}
void DrawBoxHandler(ServiceContext& ctx, Registers& regs) {
    DrawBox(ctx, regs.si, regs.di, regs.bx, regs.cx);
}
void XorBoxHandler(ServiceContext& ctx, Registers& regs) {
    XorBox(ctx, regs.si, regs.di, regs.bx, regs.cx);
}

void DrawLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
              std::uint16_t y2) {
    if (x1 == x2) {
        VerticalLine(ctx, x1, y1, y2);
    } else if (y1 == y2) {
        HorizontalLine(ctx, x1, x2, y1);
    } else {
        PointerGuard guard(ctx);
        SlantedLine(ctx, x1, y1, x2, y2);
    }
}

void XorLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
             std::uint16_t y2) {
    PointerGuard guard(ctx);
    BeginXorDrawing(ctx);
    DrawLine(ctx, x1, y1, x2, y2);
    EndXorDrawing(ctx);
}

void XorHorizontalLine(ServiceContext& ctx, std::uint16_t x1, std::uint16_t x2, std::uint16_t y) {
    PointerGuard guard(ctx);
    BeginXorDrawing(ctx);
    HorizontalLine(ctx, x1, x2, y);
    EndXorDrawing(ctx);
}

void XorVerticalLine(ServiceContext& ctx, std::uint16_t x, std::uint16_t y1, std::uint16_t y2) {
    PointerGuard guard(ctx);
    BeginXorDrawing(ctx);
    VerticalLine(ctx, x, y1, y2);
    EndXorDrawing(ctx);
}

void DrawBox(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
             std::uint16_t y2) {
    PointerGuard guard(ctx);
    HorizontalLine(ctx, x1, x2, y1);
    VerticalLine(ctx, x1, y1, y2);
    HorizontalLine(ctx, x2, x1, y2);
    VerticalLine(ctx, x2, y2, y1);
}

void XorBox(ServiceContext& ctx, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
            std::uint16_t y2) {
    PointerGuard guard(ctx);
    XorHorizontalLine(ctx, x1, x2, y1);
    XorVerticalLine(ctx, x1, y1, y2);
    XorHorizontalLine(ctx, x2, x1, y2);
    XorVerticalLine(ctx, x2, y2, y1);
    // Each corner was XORed by two lines; once more makes it XORed once.
    XorPixel(ctx, x2, y2);
    XorPixel(ctx, x1, y2);
    XorPixel(ctx, x1, y1);
    XorPixel(ctx, x2, y1);
}

}  // namespace velmor
