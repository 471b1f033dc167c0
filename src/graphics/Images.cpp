#include "graphics/Images.h"

#include <algorithm>
#include <array>

#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// Image pixels that one drawn line can show: the clip window is at most the
// 16-bit coordinate range wide.
constexpr std::size_t MaxLineBytes = 0x10000 / 8 + 2;

void PutImageHandler(ServiceContext& ctx, Registers& regs) {
    PutImage(ctx, regs.bx, regs.di, regs.dx, regs.cx, ImagePlanes::Four);
}
void PutMonoImageHandler(ServiceContext& ctx, Registers& regs) {
    PutImage(ctx, regs.bx, regs.di, regs.dx, regs.cx, ImagePlanes::Mono);
}

}  // namespace

void PutImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
              std::uint16_t height, ImagePlanes planes) {
    if (width == 0 || height == 0) return;
    const auto& run = ctx.state.context.run;
    const std::int32_t left = x, top = y;
    const std::int32_t right = left + width - 1, bottom = top + height - 1;
    if (left > run.clipRight || top > run.clipBottom || right < run.clipLeft || bottom < run.clipTop)
        return;
    const std::uint32_t bytesPerLine = (width - 1u) / 8 + 1;
    const std::uint32_t planeSize = bytesPerLine * height;
    if (planeSize > 0xFFFF) return;
    const FarPtr buffer = ctx.state.context.saveBuffer;
    if (buffer.segment == 0) {
        ctx.Fail(StatusCode::NoSaveBuffer);
        return;
    }

    // The visible part, in screen coordinates.
    const std::int32_t visibleLeft = std::max<std::int32_t>(left, run.clipLeft);
    const std::int32_t visibleRight = std::min<std::int32_t>(right, run.clipRight);
    const std::int32_t visibleTop = std::max<std::int32_t>(top, run.clipTop);
    const std::int32_t visibleBottom = std::min<std::int32_t>(bottom, run.clipBottom);
    if (visibleLeft > visibleRight || visibleTop > visibleBottom) return;

    PointerGuard guard(ctx);
    Vga& vga = ctx.vga;
    Memory& memory = ctx.memory;
    const std::int32_t firstByte = visibleLeft / 8, lastByte = visibleRight / 8;
    const auto screenBytes = static_cast<std::size_t>(lastByte - firstByte + 1);
    const std::uint8_t firstMask = static_cast<std::uint8_t>(0xFF >> (visibleLeft & 7));
    const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF << (7 - (visibleRight & 7)));
    const int shift = left & 7;
    // Screen byte firstByte + k is made of image bytes m - 1 and m, m = k + skip.
    const std::int32_t skip = firstByte - left / 8;
    const std::int32_t imageFirst = std::max<std::int32_t>(skip - 1, 0);
    const std::int32_t imageLast =
        std::min<std::int32_t>(skip + static_cast<std::int32_t>(screenBytes) - 1,
                               static_cast<std::int32_t>(bytesPerLine) - 1);

    std::array<std::uint8_t, MaxLineBytes> image{};  // image bytes imageFirst - 1 .. imageLast
    std::array<std::uint8_t, MaxLineBytes> screen{};
    for (int plane = 0; plane < 4; ++plane) {
        ctx.SetPlaneMask(static_cast<std::uint8_t>(1 << plane));
        vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(plane));
        const std::uint32_t planeStart =
            buffer.Linear() + (planes == ImagePlanes::Mono ? 0 : plane * planeSize);
        for (std::int32_t line = visibleTop; line <= visibleBottom; ++line) {
            const std::uint32_t lineStart =
                planeStart + static_cast<std::uint32_t>(line - top) * bytesPerLine;
            // image[i] holds image byte imageFirst - 1 + i; the byte before the first is empty.
            image[0] = 0;
            for (std::int32_t m = imageFirst; m <= imageLast; ++m)
                image[static_cast<std::size_t>(m - imageFirst + 1)] =
                    memory.Read8(lineStart + static_cast<std::uint32_t>(m));
            image[static_cast<std::size_t>(imageLast - imageFirst + 2)] = 0;
            for (std::size_t k = 0; k < screenBytes; ++k) {
                const std::int32_t m = static_cast<std::int32_t>(k) + skip;
                const std::size_t at = static_cast<std::size_t>(m - imageFirst + 1);
                const unsigned pair = (m - 1 >= imageFirst ? image[at - 1] : 0u) << 8 |
                                      (m <= imageLast ? image[at] : 0u);
                screen[k] = static_cast<std::uint8_t>(pair >> shift);
            }
            const std::uint16_t lineAddress = PixelAddress(0, static_cast<std::uint32_t>(line));
            const auto firstAt = static_cast<std::uint16_t>(lineAddress + firstByte);
            const auto lastAt = static_cast<std::uint16_t>(lineAddress + lastByte);
            // The screen's own pixels beside the image in its first and last byte stay.
            std::uint8_t mask = screenBytes == 1 ? (firstMask & lastMask) : firstMask;
            screen[0] = static_cast<std::uint8_t>((vga.Read(firstAt) & ~mask) | (screen[0] & mask));
            if (screenBytes > 1) {
                std::uint8_t& last = screen[screenBytes - 1];
                last = static_cast<std::uint8_t>((vga.Read(lastAt) & ~lastMask) | (last & lastMask));
            }
            for (std::size_t k = 0; k < screenBytes; ++k)
                vga.Write(static_cast<std::uint16_t>(firstAt + k), screen[k]);
        }
    }
    vga.SetGc(GcRegister::ReadMapSelect, 0);
    ctx.RestoreDrawColour();
}

void RegisterImageHandlers(ApiTable& table) {
    table.Set(0x61, &PutImageHandler);
    table.Set(0xC4, &PutMonoImageHandler);
}

}  // namespace velmor
