#include "graphics/Lines.h"

#include <array>
#include <cstdlib>

#include "core/HandlerList.h"
#include "graphics/PixelRects.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// Bresenham's line between two ends that differ in both coordinates, in write
// mode 2, with one read and write per byte touched. The line is walked as its
// runs: the pixels of one scan line (x the major axis) or of one column (y
// the major axis) that follow each other; the bytes end the same as with one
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
    Vga::MaskedWriter bytes = vga.MaskedWrites(colour);
    // The loops choose each step's moves by masks rather than branches: the
    // steps of a line follow a pattern too irregular to predict.
    if (dx >= dy) {
        int d = 2 * dy - dx;
        int x = x1;
        std::uint16_t line = PixelAddress(0, static_cast<std::uint32_t>(y1));
        unsigned bits = 0;
        for (int i = 0; i < dx; ++i) {
            bits |= PixelBit(static_cast<std::uint32_t>(x));
            const int next = x + stepX;
            const int yStep = ~(d >> 31);  // all ones when the minor axis steps
            // A byte is done when the next pixel leaves it, by column or by line.
            if (((next >> 3) != (x >> 3)) | (yStep & 1)) {
                bytes.Put(static_cast<std::uint16_t>(line + (x >> 3)),
                          static_cast<std::uint8_t>(bits));
                bits = 0;
            }
            line = static_cast<std::uint16_t>(line + (yStep & lineStep));
            d += 2 * dy - (yStep & (2 * dx));
            x = next;
        }
        bytes.Put(static_cast<std::uint16_t>(line + (x >> 3)),
                  static_cast<std::uint8_t>(bits | PixelBit(static_cast<std::uint32_t>(x))));
    } else {
        int d = 2 * dx - dy;
        int x = x1;
        std::uint16_t address =
            PixelAddress(static_cast<std::uint32_t>(x1), static_cast<std::uint32_t>(y1));
        for (int i = 0; i <= dy; ++i) {
            bytes.Put(address, PixelBit(static_cast<std::uint32_t>(x)));
            const int xStep = ~(d >> 31);
            d += 2 * dx - (xStep & (2 * dy));
            const int next = x + (xStep & stepX);
            address = static_cast<std::uint16_t>(address + lineStep + ((next >> 3) - (x >> 3)));
            x = next;
        }
    }
    bytes.Finish();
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
