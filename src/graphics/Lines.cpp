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

// The runs of a Bresenham line along its major axis: the pixels that share
// one position of the minor axis follow each other. Run by run the decision
// value goes as it would pixel by pixel: a run ends at its first pixel whose
// d is not below 0, so a run that starts at d holds 1 + ceil(-d / 2 minor)
// pixels; after the first, runs hold major / minor pixels or one more, one
// more when d is below -2 minor (major / minor - 1). The minor axis's steps
// end `minor` whole runs; the last holds the rest of the line.
struct RunLengths {
    RunLengths(int major, int minor)
        : twoMinor(2 * minor),
          shortest(major / minor),
          longerBelow(-twoMinor * (shortest - 1)),
          shortStep(twoMinor * shortest - 2 * major),
          longStep(shortStep + twoMinor) {
        d = twoMinor - major;
        first = d < 0 ? 1 + (twoMinor - 1 - d) / twoMinor : 1;
        d += twoMinor * first - 2 * major;
    }
    // Whether the next whole run after the first is one pixel longer than the shortest.
    bool NextLonger() {
        const bool longer = d < longerBelow;
        d += longer ? longStep : shortStep;
        return longer;
    }

    const int twoMinor, shortest, longerBelow, shortStep, longStep;
    int first = 1;
    int d = 0;  // of the first pixel of the next run
};

// Bresenham's line with x the major axis, a run of one scan line at a time,
// each run a byte at a time. The last pixel is left to the caller.
template <bool Short, int StepX, class Put>
[[gnu::always_inline]] inline void XMajorRuns(Put& put, int x, int y, int x2, int dx, int dy,
                                              std::uint16_t lineStep) {
    RunLengths runs(dx, dy);
    int n = runs.first;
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
        n = runs.shortest + (runs.NextLonger() ? 1 : 0);
    }
    if (x == x2) return;
    if constexpr (StepX > 0) {
        Run<Short>(put, line, x, x2 - 1);
    } else {
        Run<Short>(put, line, x2 + 1, x);
    }
}

// Bresenham's line with y the major axis, a run of one column at a time: its
// pixels have the same bit, each in its own byte. The whole runs after the
// first put their shortest length in a loop whose count does not change, and
// the pixel more of a longer run as a put that changes nothing when the run
// is not longer. The last pixel is left to the caller.
template <int StepX, class Put>
[[gnu::always_inline]] inline void YMajorRuns(Put& put, int x, int y, int dx, int dy,
                                              std::uint16_t lineStep) {
    RunLengths runs(dy, dx);
    auto at = PixelAddress(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    std::uint8_t bit = PixelBit(static_cast<std::uint32_t>(x));
    auto column = [&](int n) {
        for (int k = 0; k < n; ++k) {
            put(at, bit);
            at = static_cast<std::uint16_t>(at + lineStep);
        }
    };
    auto across = [&] {
        if constexpr (StepX > 0) {
            at = static_cast<std::uint16_t>(at + (bit & 1));
            bit = static_cast<std::uint8_t>(bit >> 1 | bit << 7);
        } else {
            at = static_cast<std::uint16_t>(at - (bit >> 7));
            bit = static_cast<std::uint8_t>(bit << 1 | bit >> 7);
        }
    };
    column(runs.first);
    across();
    int left = dy - runs.first;
    for (int c = 1; c < dx; ++c) {
        const bool longer = runs.NextLonger();
        column(runs.shortest);
        put(at, longer ? bit : std::uint8_t{0});
        at = static_cast<std::uint16_t>(at + (longer ? lineStep : 0));
        left -= runs.shortest + (longer ? 1 : 0);
        across();
    }
    column(left);
}

// Bresenham's line a pixel at a time, for lines so steep that a byte holds
// one pixel of a scan line, or at most two. The last pixel is left to the
// caller.
template <bool XMajor, class Put>
[[gnu::always_inline]] inline void Pixels(Put& put, int x, int y, int major, int minor, int stepX,
                                          std::uint16_t lineStep) {
    int d = 2 * minor - major;
    auto line = PixelAddress(0, static_cast<std::uint32_t>(y));
    for (int i = 0; i < major; ++i) {
        put(static_cast<std::uint16_t>(line + (x >> 3)), PixelBit(static_cast<std::uint32_t>(x)));
        // The moves are chosen by selects rather than branches: the steps of
        // a line follow a pattern too irregular to predict.
        const bool step = d >= 0;
        const int along = d + 2 * minor, across = along - 2 * major;
        d = step ? across : along;
        if constexpr (XMajor) {
            x += stepX;
            line = static_cast<std::uint16_t>(line + (step ? lineStep : 0));
        } else {
            x += step ? stepX : 0;
            line = static_cast<std::uint16_t>(line + lineStep);
        }
    }
}

// The walk of one slanted line through the adapter's masked puts. Inlined
// whole into each put's copy, so that the put's masks stay in registers.
struct LineWalk {
    int x1, y1, x2, y2;

    template <class Put>
    [[gnu::always_inline]] void operator()(Put& put) const {
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const int stepX = x2 < x1 ? -1 : 1;
        const auto lineStep =
            static_cast<std::uint16_t>(y2 < y1 ? -Vga::BytesPerLine : Vga::BytesPerLine);
        // Lines whose runs are shorter than three pixels go a pixel at a time.
        if (dx < dy && dy < 3 * dx) {
            Pixels<false>(put, x1, y1, dy, dx, stepX, lineStep);
        } else if (dx < dy) {
            if (stepX > 0) YMajorRuns<1>(put, x1, y1, dx, dy, lineStep);
            if (stepX < 0) YMajorRuns<-1>(put, x1, y1, dx, dy, lineStep);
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
    }
};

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

    vga.MaskedWalk(colour, LineWalk{x1, y1, x2, y2});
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
