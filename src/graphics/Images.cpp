#include "graphics/Images.h"

#include <algorithm>
#include <array>

#include "core/HandlerList.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// The bytes of one line of an image or of the screen: a line of the clip
// window is at most the 16-bit coordinate range wide.
constexpr std::size_t MaxLineBytes = 0x10000 / 8 + 1;
// The lines of each plane composed at a time hold at most this many bytes
// (one line at least).
constexpr std::size_t BatchBytes = MaxLineBytes + 1;
constexpr std::size_t MaxBatchLines = 512;
constexpr std::size_t Spare = 8;
// Where an image goes: its top line, the visible lines and screen bytes, and
// how its bytes meet them.
struct ImagePlacement {
    std::int32_t top, visibleTop, visibleBottom, firstByte;
    std::size_t screenBytes;
    std::int32_t skip;
    int shift;
    std::uint32_t bytesPerLine, planeSize;
    std::uint8_t firstMask, lastMask, planeMask;
};

// The put composed a batch of lines at a time, for an image outside ordinary
// RAM or a write the adapter does not take in one pass (kept out of line: its
// buffers are large).
[[gnu::noinline]] void PutImageComposed(ServiceContext& ctx, FarPtr buffer,
                                        const ImagePlacement& place, ImagePlanes planes) {
    Vga& vga = ctx.vga;
    const auto [top, visibleTop, visibleBottom, firstByte, screenBytes, skip, shift, bytesPerLine,
                planeSize, firstMask, lastMask, planeMask] = place;
    // The planes are composed a batch of lines at a time: the image's lines
    // from the client's buffer, shifted to the screen's bit positions, with
    // the screen's own pixels beside the image in the first and last byte.
    const auto lineBytes = std::max<std::size_t>(bytesPerLine, screenBytes);
    const auto batchLines = static_cast<std::int32_t>(
        std::clamp<std::size_t>(BatchBytes / lineBytes, 1, MaxBatchLines));
    // Each plane's lines with a spare byte before and after: the bytes just
    // outside an image line only reach screen pixels that the edge masks keep.
    constexpr std::size_t PlaneRoom = BatchBytes + 2 * Spare;
    std::array<std::uint8_t, 4 * PlaneRoom> image;
    std::array<std::uint8_t, 4 * BatchBytes> screen;
    std::array<std::uint8_t, 4 * MaxBatchLines> firstColumn, lastColumn;
    for (std::int32_t from = visibleTop; from <= visibleBottom; from += batchLines) {
        const auto lines = static_cast<std::size_t>(std::min(batchLines, visibleBottom - from + 1));
        const std::uint16_t at = static_cast<std::uint16_t>(
            PixelAddress(0, static_cast<std::uint32_t>(from)) + firstByte);
        const Vga::ImageLayout columnLayout{1, lines};
        vga.ReadRectPlanes(at, 1, static_cast<std::uint32_t>(lines), firstColumn, columnLayout);
        vga.ReadRectPlanes(static_cast<std::uint16_t>(at + screenBytes - 1), 1,
                           static_cast<std::uint32_t>(lines), lastColumn, columnLayout);
        const std::size_t batchBytes = lines * bytesPerLine;
        for (int plane = 0; plane < 4; ++plane) {
            std::uint8_t* planeImage = image.data() + plane * PlaneRoom + Spare;
            std::fill_n(planeImage - Spare, Spare, 0);
            if (planes == ImagePlanes::Four || plane == 0) {
                const std::uint32_t start = buffer.Linear() +
                                            (planes == ImagePlanes::Mono ? 0 : plane * planeSize) +
                                            static_cast<std::uint32_t>(from - top) * bytesPerLine;
                ctx.memory.ReadBlock(start, std::span(planeImage, batchBytes));
            } else {
                std::copy_n(image.data() + Spare, batchBytes, planeImage);
            }
            std::fill_n(planeImage + batchBytes, Spare, 0);
            for (std::size_t j = 0; j < lines; ++j) {
                const std::uint8_t* from = planeImage + j * bytesPerLine + skip - 1;
                std::uint8_t* out = screen.data() + plane * BatchBytes + j * screenBytes;
                ShiftPixels(out, from, screenBytes, static_cast<unsigned>(8 - shift));
                const std::size_t edge = plane * lines + j;
                out[0] = static_cast<std::uint8_t>((firstColumn[edge] & ~firstMask) |
                                                   (out[0] & firstMask));
                if (screenBytes > 1) {
                    std::uint8_t& last = out[screenBytes - 1];
                    last = static_cast<std::uint8_t>((lastColumn[edge] & ~lastMask) |
                                                     (last & lastMask));
                }
            }
        }
        vga.WriteRectPlanes(at, static_cast<std::uint32_t>(screenBytes),
                            static_cast<std::uint32_t>(lines),
                            std::span(screen.data(), screen.size()),
                            Vga::ImageLayout{screenBytes, BatchBytes}, planeMask);
    }
}

}  // namespace

void PutImageHandler(ServiceContext& ctx, Registers& regs) {
    PutImage(ctx, regs.bx, regs.di, regs.dx, regs.cx, ImagePlanes::Four);
}
void PutMonoImageHandler(ServiceContext& ctx, Registers& regs) {
    PutImage(ctx, regs.bx, regs.di, regs.dx, regs.cx, ImagePlanes::Mono);
}

void PutImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y, std::uint16_t width,
              std::uint16_t height, ImagePlanes planes) {
    if (width == 0 || height == 0) return;
    const auto& run = ctx.state.contextBlock.run;
    const std::int32_t left = x, top = y;
    const std::int32_t right = left + width - 1, bottom = top + height - 1;
    if (left > run.clipRight || top > run.clipBottom || right < run.clipLeft ||
        bottom < run.clipTop)
        return;
    const std::uint32_t bytesPerLine = (width - 1u) / 8 + 1;
    const std::uint32_t planeSize = bytesPerLine * height;
    if (planeSize > 0xFFFF) return;
    const FarPtr buffer = ctx.state.contextBlock.saveBuffer;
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
    const std::int32_t firstByte = visibleLeft / 8, lastByte = visibleRight / 8;
    const auto screenBytes = static_cast<std::size_t>(lastByte - firstByte + 1);
    std::uint8_t firstMask = static_cast<std::uint8_t>(0xFF >> (visibleLeft & 7));
    const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF << (7 - (visibleRight & 7)));
    if (screenBytes == 1) firstMask &= lastMask;
    const int shift = left & 7;
    // Screen byte firstByte + k is made of image bytes m - 1 and m, m = k + skip.
    const std::int32_t skip = firstByte - left / 8;

    const std::uint8_t planeMask = 0x0F & ctx.state.contextBlock.run.planeEnableMask;
    const std::uint16_t rectAt = static_cast<std::uint16_t>(
        PixelAddress(0, static_cast<std::uint32_t>(visibleTop)) + firstByte);
    const auto rows = static_cast<std::uint32_t>(visibleBottom - visibleTop + 1);
    // An image in ordinary RAM goes to the planes in one pass when the
    // adapter can take it so.
    const std::size_t imageBytes = (planes == ImagePlanes::Mono ? 1 : 4) * std::size_t{planeSize};
    if (const std::span<std::uint8_t> view = ctx.memory.PlainRamView(buffer.Linear(), imageBytes);
        !view.empty()) {
        const auto planeStart = [&](std::size_t p) {
            return planes == ImagePlanes::Mono ? 0 : p * planeSize;
        };
        const std::size_t firstLine = static_cast<std::size_t>(visibleTop - top) * bytesPerLine;
        const Vga::ShiftedImage image{view.subspan(firstLine),
                                      {planeStart(0), planeStart(1), planeStart(2), planeStart(3)},
                                      bytesPerLine,
                                      static_cast<std::size_t>(skip),
                                      shift};
        if (vga.WriteRectPlanesShifted(rectAt, static_cast<std::uint32_t>(screenBytes), rows, image,
                                       firstMask, lastMask, planeMask)) {
            ctx.RestoreDrawColour();
            return;
        }
    }

    PutImageComposed(ctx, buffer,
                     {top, visibleTop, visibleBottom, firstByte, screenBytes, skip, shift,
                      bytesPerLine, planeSize, firstMask, lastMask, planeMask},
                     planes);
    ctx.RestoreDrawColour();
}

}  // namespace velmor
