#include "fill/ImageCapture.h"

#include <algorithm>
#include <array>

#include "core/HandlerList.h"
#include "graphics/Images.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// The bytes of one plane's lines handled at a time (one line at least).
constexpr std::uint32_t BatchBytes = 0x10000 / 8 + 2;
// The capture composed a batch of lines at a time, for a buffer that is not
// in ordinary RAM (kept out of line: its buffers are large).
[[gnu::noinline]] void GetImageComposed(ServiceContext& ctx, FarPtr buffer, std::uint16_t x,
                                        std::uint16_t y, std::uint32_t visibleLines,
                                        std::uint32_t copiedBytes, std::uint32_t bytesPerLine,
                                        std::uint32_t planeSize) {
    Vga& vga = ctx.vga;
    const int shift = x & 7;
    // Each image byte comes from the screen byte that holds its first pixel
    // and the next one: a batch of lines of all four planes is read at once.
    const std::uint32_t screenBytes = copiedBytes + 1;
    const std::uint32_t batchLines =
        std::clamp<std::uint32_t>(BatchBytes / screenBytes, 1, visibleLines);
    const bool wholeLines = copiedBytes == bytesPerLine;
    std::array<std::uint8_t, 4 * BatchBytes> screen;
    std::array<std::uint8_t, BatchBytes> image;
    for (std::uint32_t from = 0; from < visibleLines; from += batchLines) {
        const std::uint32_t lines = std::min(batchLines, visibleLines - from);
        const auto at = static_cast<std::uint16_t>((y + from) * Vga::BytesPerLine + x / 8);
        vga.ReadRectPlanes(at, screenBytes, lines, screen,
                           Vga::ImageLayout{screenBytes, BatchBytes});
        for (int plane = 0; plane < 4; ++plane) {
            const std::uint8_t* in = screen.data() + plane * BatchBytes;
            for (std::uint32_t j = 0; j < lines; ++j)
                ShiftPixels(image.data() + j * copiedBytes, in + j * screenBytes, copiedBytes,
                            static_cast<unsigned>(shift));
            const std::uint32_t start = buffer.Linear() + plane * planeSize + from * bytesPerLine;
            if (wholeLines) {
                ctx.memory.WriteBlock(start, std::span(image.data(), lines * copiedBytes));
            } else {
                // The buffer bytes of cut-off columns keep what they held.
                for (std::uint32_t j = 0; j < lines; ++j)
                    ctx.memory.WriteBlock(start + j * bytesPerLine,
                                          std::span(image.data() + j * copiedBytes, copiedBytes));
            }
        }
    }
}

}  // namespace

void GetImageHandler(ServiceContext& ctx, Registers& regs) {
    GetImage(ctx, regs.bx, regs.di, regs.dx, regs.cx);
}

void GetImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
              std::uint16_t height) {
    const FarPtr buffer = ctx.state.contextBlock.saveBuffer;
    if (buffer.segment == 0) {
        ctx.Fail(StatusCode::NoSaveBuffer);
        return;
    }
    const auto& run = ctx.state.contextBlock.run;
    if (y > run.clipBottom || x > run.clipRight || height == 0 || width == 0) return;

    const std::uint32_t visibleLines = std::min<std::uint32_t>(height, run.clipBottom - y + 1u);
    const std::uint32_t visibleWidth = std::min<std::uint32_t>(width, run.clipRight - x + 1u);
    const std::uint32_t bytesPerLine = (width + 7u) / 8;
    const std::uint32_t copiedBytes = (visibleWidth + 7) / 8;
    const std::uint32_t planeSize = bytesPerLine * height;

    // The service's own pointer is taken off the screen so that it is not
    // captured with the pixels under it.
    PointerGuard guard(ctx);
    // A buffer in ordinary RAM takes the lines straight from the planes.
    const std::span<std::uint8_t> view =
        ctx.memory.PlainRamView(buffer.Linear(), std::size_t{4} * planeSize, RamAccess::Write);
    if (!view.empty()) {
        ctx.vga.ReadRectPlanesShifted(static_cast<std::uint16_t>(y * Vga::BytesPerLine + x / 8),
                                      copiedBytes, visibleLines, x & 7, view,
                                      Vga::ImageLayout{bytesPerLine, planeSize});
    } else {
        GetImageComposed(ctx, buffer, x, y, visibleLines, copiedBytes, bytesPerLine, planeSize);
    }
    // Read map select was not changed: the adapter's four-plane read leaves it.
    ctx.RestoreDrawColour();
}

}  // namespace velmor
