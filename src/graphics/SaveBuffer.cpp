#include "graphics/SaveBuffer.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/HandlerList.h"
#include "graphics/Addresses.h"
#include "graphics/CellWalks.h"
#include "input/PointerGuard.h"

namespace velmor {

namespace {

// `rectClipping` is 1 exactly while a save or restore runs.
class ClippingOn {
public:
    explicit ClippingOn(ServiceState& s) : s_(s) { s_.rectClipping = 1; }
    ~ClippingOn() { s_.rectClipping = 0; }
    ClippingOn(const ClippingOn&) = delete;
    ClippingOn& operator=(const ClippingOn&) = delete;

private:
    ServiceState& s_;
};

// The part of the CellRect in progress that lies within the cell clip window.
struct Visible {
    std::uint16_t rows;
    std::uint16_t columns;
};

Visible VisiblePart(const ServiceState& s) {
    const CommandListRun& run = s.contextBlock.run;
    Visible v{s.rectHeight, s.rectWidth};
    if (static_cast<std::uint8_t>(s.rectRow + s.rectHeight) > run.bottomRow + 1)
        v.rows = static_cast<std::uint16_t>(run.bottomRow + 1 - s.rectRow);
    if (static_cast<std::uint8_t>(s.rectColumn + s.rectWidth) > run.rightColumn + 1)
        v.columns = static_cast<std::uint16_t>(run.rightColumn + 1 - s.rectColumn);
    return v;
}

// Validation, then the buffer check; false when the operation stops.
bool CanCopy(ServiceContext& ctx, const CellRect& rect) {
    if (!ValidateCellRect(ctx, rect)) return false;
    if (ctx.state.contextBlock.saveBuffer.IsNull()) {
        ctx.Fail(StatusCode::NoSaveBuffer);
        return false;
    }
    return true;
}

// Host scratch for the bytes on their way: one pass of lines of all four
// planes, small enough to stay in the nearest cache.
constexpr std::size_t ScratchBytes = 16 * 1024;

// Where the CellRect in progress lies on the screen and in the PlaneImage.
struct ImageCopy {
    explicit ImageCopy(const ServiceState& s) {
        Visible v = VisiblePart(s);
        start = CellAddress(s.rectRow, s.rectColumn);
        lines = static_cast<std::uint16_t>(v.rows * CellLines);
        width = s.rectWidth;
        columns = v.columns;
        std::uint32_t fullBytes = std::uint32_t{s.rectWidth} * s.rectHeight * CellLines;
        planeBytes = static_cast<std::uint16_t>(fullBytes);
        for (int p = 0; p < 4; ++p)
            parts[p] = PlaneImagePart(s.contextBlock.saveBuffer, planeBytes, p);
        // The image as four separate runs of ordinary RAM, none wrapping in
        // its segment: then the copies may go in whatever order suits.
        plainRam = fullBytes <= 0xFFFF && 4u * columns <= ScratchBytes &&
                   parts[0].Linear() + 4u * planeBytes <= Memory::GraphicsBase &&
                   std::all_of(parts.begin(), parts.end(),
                               [&](FarPtr part) { return part.offset + planeBytes <= 0x10000u; });
    }
    // Byte `i` of image line `line` in plane part p (16-bit offsets).
    FarPtr At(int p, std::uint32_t line, std::uint32_t i = 0) const {
        return parts[p].Advanced(static_cast<std::uint16_t>(line * width + i));
    }
    std::uint16_t ScreenLine(std::uint32_t line) const {
        return static_cast<std::uint16_t>(start + line * BytesPerScanLine);
    }
    // The whole image as one run of RAM, planes one after the other, so the
    // planes can go straight between it and the adapter; empty otherwise.
    std::span<std::uint8_t> WholeImage(Memory& memory, RamAccess access) const {
        if (!plainRam || columns != width) return {};
        for (int p = 1; p < 4; ++p)
            if (parts[p].Linear() != parts[0].Linear() + p * std::uint32_t{planeBytes}) return {};
        return memory.PlainRamView(parts[0].Linear(), 4 * std::size_t{planeBytes}, access);
    }
    // Lines per pass of the scratch.
    std::uint32_t PassLines() const {
        return static_cast<std::uint32_t>(ScratchBytes / (4u * columns));
    }

    std::uint16_t start;
    std::uint32_t lines;
    std::uint16_t width;    // image bytes per line
    std::uint16_t columns;  // of them copied
    std::uint16_t planeBytes;
    std::array<FarPtr, 4> parts;
    bool plainRam;
};

// Whether no plane part of the image reaches into the graphics window, where
// a copy would read what it writes.
bool ApartFromPlanes(const ImageCopy& image) {
    return std::none_of(image.parts.begin(), image.parts.end(), [](FarPtr part) {
        std::uint32_t first = part.Linear();
        return first <= Memory::GraphicsBase + 0xFFFF && first + 0xFFFF >= Memory::GraphicsBase;
    });
}

// The image's lines of one plane part as rows of client memory: a rectangle
// whose lines fall onto each other (they wrap at 64 KiB) is copied once per
// byte, by its last writer.
WrappingRect PartRows(const ImageCopy& image) {
    return {0, image.width, image.columns, image.lines, 0x10000};
}
WrappingRect ScreenRows(const ImageCopy& image) {
    return {image.start, BytesPerScanLine, image.columns, image.lines, Vga::PlaneSize};
}

bool CopiesTwice(const ImageCopy& image) {
    return ApartFromPlanes(image) && (PartRows(image).Overlaps() || ScreenRows(image).Overlaps());
}

void SaveOnce(ServiceContext& ctx, const ImageCopy& image) {
    for (int p = 0; p < 4; ++p) {
        ctx.vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(p));
        CopyRows(PartRows(image), RowPeriod(BytesPerScanLine, Vga::PlaneSize), ctx.work,
                 [&](std::uint32_t line, std::uint32_t i, std::uint32_t at, std::uint32_t length) {
                     auto from = static_cast<std::uint16_t>(image.ScreenLine(line) + i);
                     for (std::uint32_t k = 0; k < length; ++k)
                         ctx.memory.Write8(
                             image.parts[p].Advanced(static_cast<std::uint16_t>(at + k)),
                             ctx.vga.Read(static_cast<std::uint16_t>(from + k)));
                 });
    }
    // The planes do not change while they are read: the last byte read loads the latches.
    ctx.vga.Read(static_cast<std::uint16_t>(image.ScreenLine(image.lines - 1) + image.columns - 1));
}

// Plane by plane, byte by byte, as the adapter and memory see it: for a
// buffer that wraps in its segment or lies in the adapter's own windows.
void SaveBytes(ServiceContext& ctx, const ImageCopy& image) {
    if (CopiesTwice(image)) return SaveOnce(ctx, image);
    ctx.work.Count(4ull * image.lines * image.columns);
    for (int p = 0; p < 4; ++p) {
        ctx.vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(p));
        for (std::uint32_t line = 0; line < image.lines; ++line)
            for (std::uint32_t i = 0; i < image.columns; ++i)
                ctx.memory.Write8(
                    image.At(p, line, i),
                    ctx.vga.Read(static_cast<std::uint16_t>(image.ScreenLine(line) + i)));
    }
}

void SaveGraphics(ServiceContext& ctx) {
    PointerGuard guard(ctx);
    const ImageCopy image(ctx.state);
    if (!image.plainRam) {
        SaveBytes(ctx, image);
        return;
    }
    ctx.work.Count(4ull * image.lines * image.columns);
    if (std::span<std::uint8_t> whole = image.WholeImage(ctx.memory, RamAccess::Write);
        !whole.empty()) {
        ctx.vga.ReadRectPlanes(image.ScreenLine(0), image.columns, image.lines, whole,
                               Vga::ImageLayout{image.columns, image.planeBytes});
        ctx.vga.SetGc(GcRegister::ReadMapSelect, 3);
        return;
    }
    // All four planes of a pass of lines at once, then each plane's part.
    std::array<std::uint8_t, ScratchBytes> scratch;
    std::uint32_t passLines = image.PassLines();
    for (std::uint32_t first = 0; first < image.lines; first += passLines) {
        std::uint32_t count = std::min(passLines, image.lines - first);
        std::size_t bytes = std::size_t{count} * image.columns;
        ctx.vga.ReadRectPlanes(image.ScreenLine(first), image.columns, count,
                               std::span(scratch.data(), 4 * bytes),
                               Vga::ImageLayout{image.columns, bytes});
        for (int p = 0; p < 4; ++p) {
            std::span<const std::uint8_t> plane(scratch.data() + p * bytes, bytes);
            if (image.columns == image.width) {
                ctx.memory.WriteBlock(image.At(p, first), plane);
                continue;
            }
            for (std::uint32_t line = 0; line < count; ++line)
                ctx.memory.WriteBlock(
                    image.At(p, first + line),
                    plane.subspan(std::size_t{line} * image.columns, image.columns));
        }
    }
    // The plane-by-plane copy ends reading plane 3.
    ctx.vga.SetGc(GcRegister::ReadMapSelect, 3);
}

// Screen plane p takes image plane p, or plane 0 for a mono restore, written
// with map mask masks[p].
// The writes of different planes go to different planes (or, on the text
// screen, all take the same plane 0 of a mono image), so each plane's lines
// can be copied on their own.
void RestoreOnce(ServiceContext& ctx, const ImageCopy& image, bool mono,
                 const std::array<std::uint8_t, 4>& masks) {
    const std::uint32_t imageStride = image.width;
    for (int p = 0; p < 4; ++p) {
        ctx.vga.SetSeq(SeqRegister::MapMask, masks[p]);
        const FarPtr part = image.parts[mono ? 0 : p];
        CopyRows(ScreenRows(image), RowPeriod(imageStride, 0x10000), ctx.work,
                 [&](std::uint32_t line, std::uint32_t i, std::uint32_t at, std::uint32_t length) {
                     auto from = static_cast<std::uint16_t>(line * imageStride + i);
                     for (std::uint32_t k = 0; k < length; ++k)
                         ctx.vga.Write(
                             static_cast<std::uint16_t>(at + k),
                             ctx.memory.Read8(part.Advanced(static_cast<std::uint16_t>(from + k))));
                 });
    }
}

void RestoreBytes(ServiceContext& ctx, const ImageCopy& image, bool mono,
                  const std::array<std::uint8_t, 4>& masks) {
    if (CopiesTwice(image) && (mono || ctx.GraphicsScreen()))
        return RestoreOnce(ctx, image, mono, masks);
    ctx.work.Count(4ull * image.lines * image.columns);
    for (std::uint32_t line = 0; line < image.lines; ++line)
        for (int p = 0; p < 4; ++p) {
            ctx.vga.SetSeq(SeqRegister::MapMask, masks[p]);
            for (std::uint32_t i = 0; i < image.columns; ++i)
                ctx.vga.Write(static_cast<std::uint16_t>(image.ScreenLine(line) + i),
                              ctx.memory.Read8(image.At(mono ? 0 : p, line, i)));
        }
}

void RestoreGraphics(ServiceContext& ctx, bool mono) {
    PointerGuard guard(ctx);
    const ImageCopy image(ctx.state);
    Vga& vga = ctx.vga;
    // The map mask of each plane's writes, as SetPlaneMask(1, 2, 4, 8) leaves
    // it; on the text screen SetPlaneMask does nothing and the mask stays.
    const std::uint8_t enabled = ctx.state.contextBlock.run.planeEnableMask & 0x0F;
    std::array<std::uint8_t, 4> masks{};
    for (int p = 0; p < 4; ++p)
        masks[p] = ctx.GraphicsScreen() ? static_cast<std::uint8_t>((1 << p) & enabled)
                                        : vga.Seq(SeqRegister::MapMask);
    if (!image.plainRam) {
        RestoreBytes(ctx, image, mono, masks);
        ctx.RestoreDrawColour();
        return;
    }
    ctx.work.Count(4ull * image.lines * image.columns);
    if (std::span<std::uint8_t> whole = image.WholeImage(ctx.memory, RamAccess::Read);
        !whole.empty() && ctx.GraphicsScreen()) {
        vga.WriteRectPlanes(image.ScreenLine(0), image.columns, image.lines, whole,
                            Vga::ImageLayout{image.columns, mono ? 0u : image.planeBytes}, enabled);
        ctx.RestoreDrawColour();
        return;
    }
    std::array<std::uint8_t, ScratchBytes> scratch;
    std::uint32_t passLines = image.PassLines();
    for (std::uint32_t first = 0; first < image.lines; first += passLines) {
        std::uint32_t count = std::min(passLines, image.lines - first);
        std::size_t bytes = std::size_t{count} * image.columns;
        for (int p = 0; p < (mono ? 1 : 4); ++p) {
            std::span<std::uint8_t> plane(scratch.data() + p * bytes, bytes);
            if (image.columns == image.width) {
                ctx.memory.ReadBlock(image.At(p, first), plane);
                continue;
            }
            for (std::uint32_t line = 0; line < count; ++line)
                ctx.memory.ReadBlock(
                    image.At(p, first + line),
                    plane.subspan(std::size_t{line} * image.columns, image.columns));
        }
        std::span<const std::uint8_t> planes(scratch.data(), (mono ? 1 : 4) * bytes);
        if (ctx.GraphicsScreen()) {
            // A mono image is plane 0 four times over: no distance between planes.
            vga.WriteRectPlanes(image.ScreenLine(first), image.columns, count, planes,
                                Vga::ImageLayout{image.columns, mono ? 0 : bytes}, enabled);
            continue;
        }
        for (int p = 0; p < 4; ++p)
            vga.WriteRect(image.ScreenLine(first), image.columns, count, planes);
    }
    ctx.RestoreDrawColour();
}

constexpr std::uint32_t TextBufferBytes = Vga::TextBufferSize;
constexpr std::uint32_t SegmentBytes = 0x10000;

// Text save and restore: row r of the buffer lies at r x width x 2, row r of
// the screen at r x 160, both wrapping at 64 KiB (the screen's buffer
// repeating every 32 KiB). A rectangle whose rows fall onto each other is
// copied once per byte, by the row that writes it last.
void SaveText(ServiceContext& ctx) {
    const ServiceState& s = ctx.state;
    const std::uint16_t start = TextCellAddress(s.rectRow, s.rectColumn);
    const std::uint32_t rowBytes = std::uint32_t{s.rectWidth} * 2;
    const FarPtr buffer = s.contextBlock.saveBuffer;
    const WrappingRect rows{0, rowBytes, rowBytes, s.rectHeight, SegmentBytes};
    CopyRows(rows, RowPeriod(BytesPerTextRow, TextBufferBytes), ctx.work,
             [&](std::uint32_t row, std::uint32_t i, std::uint32_t at, std::uint32_t length) {
                 auto from = static_cast<std::uint16_t>(start + row * BytesPerTextRow + i);
                 for (std::uint32_t k = 0; k < length; ++k)
                     ctx.memory.Write8(buffer.Advanced(static_cast<std::uint16_t>(at + k)),
                                       ctx.vga.TextByte(static_cast<std::uint16_t>(from + k)));
             });
}

void RestoreText(ServiceContext& ctx) {
    const ServiceState& s = ctx.state;
    const Visible v = VisiblePart(s);
    const std::uint16_t start = TextCellAddress(s.rectRow, s.rectColumn);
    const std::uint32_t imageRowBytes = std::uint32_t{s.rectWidth} * 2;
    const FarPtr buffer = s.contextBlock.saveBuffer;
    const WrappingRect rows{start, BytesPerTextRow, std::uint32_t{v.columns} * 2, s.rectHeight,
                            TextBufferBytes};
    CopyRows(rows, RowPeriod(imageRowBytes, SegmentBytes), ctx.work,
             [&](std::uint32_t row, std::uint32_t i, std::uint32_t at, std::uint32_t length) {
                 auto from = static_cast<std::uint16_t>(row * imageRowBytes + i);
                 for (std::uint32_t k = 0; k < length; ++k)
                     ctx.vga.SetTextByte(
                         (at + k) & (TextBufferBytes - 1),
                         ctx.memory.Read8(buffer.Advanced(static_cast<std::uint16_t>(from + k))));
             });
}

CellRect RectFrom(const Registers& regs) {
    return CellRect{regs.BH(), regs.BL(), regs.cx, regs.dx};
}

}  // namespace

void SaveCellsHandler(ServiceContext& ctx, Registers& regs) {
    SaveCells(ctx, RectFrom(regs));
}
void RestoreCellsHandler(ServiceContext& ctx, Registers& regs) {
    RestoreCells(ctx, RectFrom(regs));
}
void RestoreCellsMonoHandler(ServiceContext& ctx, Registers& regs) {
    RestoreCellsMono(ctx, RectFrom(regs));
}

void SetSaveBufferHandler(ServiceContext& ctx, Registers& regs) {
    FarPtr given{regs.si, regs.es};
    ctx.state.contextBlock.saveBufferGiven = given;
    ctx.state.contextBlock.saveBuffer = given.Normalised();
}

void GetSaveBufferHandler(ServiceContext& ctx, Registers& regs) {
    regs.di = ctx.state.contextBlock.saveBufferGiven.segment;
    regs.si = ctx.state.contextBlock.saveBufferGiven.offset;
}

FarPtr PlaneImagePart(FarPtr image, std::uint16_t planeBytes, int plane) {
    std::uint32_t linear =
        (image.Linear() + std::uint32_t{planeBytes} * static_cast<std::uint32_t>(plane)) & 0xFFFFF;
    return FarPtr{static_cast<std::uint16_t>(linear & 0x0F),
                  static_cast<std::uint16_t>(linear >> 4)};
}

bool SaveCells(ServiceContext& ctx, const CellRect& rect) {
    ClippingOn clipping(ctx.state);
    if (!CanCopy(ctx, rect)) return false;
    if (ctx.GraphicsScreen())
        SaveGraphics(ctx);
    else
        SaveText(ctx);
    return true;
}

bool RestoreCells(ServiceContext& ctx, const CellRect& rect) {
    ClippingOn clipping(ctx.state);
    if (!CanCopy(ctx, rect)) return false;
    if (ctx.GraphicsScreen())
        RestoreGraphics(ctx, false);
    else
        RestoreText(ctx);
    return true;
}

bool RestoreCellsMono(ServiceContext& ctx, const CellRect& rect) {
    ClippingOn clipping(ctx.state);
    if (!CanCopy(ctx, rect)) return false;
    RestoreGraphics(ctx, true);
    return true;
}

}  // namespace velmor
