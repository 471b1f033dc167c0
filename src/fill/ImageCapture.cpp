#include "fill/ImageCapture.h"

#include <algorithm>
#include <array>

#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

constexpr std::size_t MaxLineBytes = 0x10000 / 8 + 1;

void GetImageHandler(ServiceContext& ctx, Registers& regs) {
    GetImage(ctx, regs.bx, regs.di, regs.dx, regs.cx);
}

}  // namespace

void GetImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
              std::uint16_t height) {
    const FarPtr buffer = ctx.state.context.saveBuffer;
    if (buffer.segment == 0) {
        ctx.Fail(StatusCode::NoSaveBuffer);
        return;
    }
    const auto& run = ctx.state.context.run;
    if (y > run.clipBottom || x > run.clipRight || height == 0 || width == 0) return;

    const std::uint32_t visibleLines = std::min<std::uint32_t>(height, run.clipBottom - y + 1u);
    const std::uint32_t visibleWidth = std::min<std::uint32_t>(width, run.clipRight - x + 1u);
    const std::uint32_t bytesPerLine = (width + 7u) / 8;
    const std::uint32_t copiedBytes = (visibleWidth + 7) / 8;
    const std::uint32_t planeSize = bytesPerLine * height;

    // The service's own pointer is taken off the screen so that it is not
    // captured with the pixels under it.
    PointerGuard guard(ctx);
    Vga& vga = ctx.vga;
    const int shift = x & 7;
    std::array<std::uint8_t, MaxLineBytes> line{};
    for (int plane = 0; plane < 4; ++plane) {
        vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(plane));
        const std::uint32_t planeStart = buffer.Linear() + plane * planeSize;
        for (std::uint32_t j = 0; j < visibleLines; ++j) {
            auto at = static_cast<std::uint16_t>((y + j) * Vga::BytesPerLine + x / 8);
            // Each byte from the screen byte that holds its first pixel and the next one.
            unsigned previous = vga.Read(at);
            for (std::uint32_t k = 0; k < copiedBytes; ++k) {
                unsigned next = vga.Read(static_cast<std::uint16_t>(at + k + 1));
                line[k] = static_cast<std::uint8_t>((previous << 8 | next) >> (8 - shift));
                previous = next;
            }
            const std::uint32_t lineStart = planeStart + j * bytesPerLine;
            for (std::uint32_t k = 0; k < copiedBytes; ++k)
                ctx.memory.Write8(lineStart + k, line[k]);
        }
    }
    vga.SetGc(GcRegister::ReadMapSelect, 0);
    ctx.RestoreDrawColour();
}

void RegisterImageCaptureHandlers(ApiTable& table) { table.Set(0x60, &GetImageHandler); }

}  // namespace velmor
