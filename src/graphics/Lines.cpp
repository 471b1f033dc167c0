#include "graphics/Lines.h"

#include <cstdlib>

#include "graphics/PixelRects.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// Bresenham's line between two ends that differ in both coordinates, in write
// mode 2. Pixels that follow each other in one byte are written together:
// the bytes end exactly as with one write per pixel, with far fewer
// bit-mask changes on shallow lines.
void SlantedLine(ServiceContext& ctx, int x1, int y1, int x2, int y2) {
    Vga& vga = ctx.vga;
    const auto& run = ctx.state.context.run;
    std::uint8_t colour;
    if (ctx.state.shape.xorDrawing == 1) {
        colour = run.drawColour;  // XORed onto the pixel: the client colour XOR 0Fh
    } else if (run.normalPolarity == 1) {
        colour = static_cast<std::uint8_t>(~run.drawColour);
    } else {
        colour = 0x0F;
    }
    SetWriteMode(vga, 2);
    ctx.SetPlaneMask(0x0F);

    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int stepX = x2 < x1 ? -1 : 1, stepY = y2 < y1 ? -1 : 1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    int d = 2 * minor - major;
    int x = x1, y = y1;

    BitMaskSetter bitMask(vga);
    std::uint16_t pendingAt = PixelAddress(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    std::uint8_t pendingBits = 0;
    auto flush = [&] {
        bitMask.Set(pendingBits);
        vga.Read(pendingAt);
        vga.Write(pendingAt, colour);
    };
    for (int i = 0; i <= major; ++i) {
        auto at = PixelAddress(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        if (at != pendingAt) {
            flush();
            pendingAt = at;
            pendingBits = 0;
        }
        pendingBits |= PixelBit(static_cast<std::uint32_t>(x));
        if (xMajor) {
            x += stepX;
        } else {
            y += stepY;
        }
        if (d < 0) {
            d += 2 * minor;
        } else {
            d += 2 * minor - 2 * major;
            if (xMajor) {
                y += stepY;
            } else {
                x += stepX;
            }
        }
    }
    flush();
    SetWriteMode(vga, 0);
    ctx.RestoreDrawColour();
    vga.SetGc(GcRegister::BitMask, 0xFF);
}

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

}  // namespace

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

void RegisterLineHandlers(ApiTable& table) {
    table.Set(0x48, &DrawLineHandler);
    table.Set(0xA2, &XorLineHandler);
    table.Set(0x9E, &XorHorizontalLineHandler);
    table.Set(0x9F, &XorVerticalLineHandler);
    table.Set(0x49, &DrawBoxHandler);
    table.Set(0x97, &XorBoxHandler);
}

}  // namespace velmor
