#include "graphics/SaveBuffer.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "graphics/Addresses.h"
#include "graphics/PlaneSpans.h"
#include "input/PointerGuard.h"

namespace velmor {

namespace {

// Host scratch for one pass of lines: at most a segment's worth.
constexpr std::uint32_t ChunkBytes = 0x10000;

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
    const CommandListRun& run = s.context.run;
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
    if (ctx.state.context.saveBuffer.IsNull()) {
        ctx.Fail(StatusCode::NoSaveBuffer);
        return false;
    }
    return true;
}

std::uint16_t ScanLines(std::uint16_t rows) { return static_cast<std::uint16_t>(rows * CellLines); }

// Offset of line `line` within a plane part whose lines are `width` bytes.
int LineAt(std::uint32_t line, std::uint32_t width) {
    return static_cast<std::uint16_t>(line * width);
}

// Lines per pass so that one pass of `width` bytes a line fits the scratch.
std::uint32_t ChunkLines(std::uint32_t width) { return std::max<std::uint32_t>(1, ChunkBytes / width); }

void SaveGraphics(ServiceContext& ctx) {
    const ServiceState& s = ctx.state;
    Vga& vga = ctx.vga;
    PointerGuard guard(ctx);
    auto planeBytes = static_cast<std::uint16_t>(s.rectWidth * s.rectHeight * CellLines);
    Visible v = VisiblePart(s);
    std::uint32_t lines = ScanLines(v.rows);
    std::uint16_t start = CellAddress(s.rectRow, s.rectColumn);
    std::uint32_t chunk = ChunkLines(v.columns);
    std::vector<std::uint8_t> scratch(std::min<std::size_t>(std::size_t{chunk} * v.columns,
                                                            std::size_t{lines} * v.columns));
    for (int plane = 0; plane < 4; ++plane) {
        vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(plane));
        FarPtr part = PlaneImagePart(s.context.saveBuffer, planeBytes, plane);
        for (std::uint32_t first = 0; first < lines; first += chunk) {
            std::uint32_t count = std::min(chunk, lines - first);
            std::span<std::uint8_t> pass(scratch.data(), std::size_t{count} * v.columns);
            ReadLines(vga, static_cast<std::uint16_t>(start + first * BytesPerScanLine), count,
                      v.columns, pass);
            if (v.columns == s.rectWidth) {
                ctx.memory.WriteBlock(part.Advanced(LineAt(first, s.rectWidth)), pass);
                continue;
            }
            for (std::uint32_t line = 0; line < count; ++line)
                ctx.memory.WriteBlock(part.Advanced(LineAt(first + line, s.rectWidth)),
                                      pass.subspan(std::size_t{line} * v.columns, v.columns));
        }
    }
}

// Plane p of the screen takes plane source[p] of the image.
void RestoreGraphics(ServiceContext& ctx, const std::array<int, 4>& source) {
    const ServiceState& s = ctx.state;
    Vga& vga = ctx.vga;
    PointerGuard guard(ctx);
    auto planeBytes = static_cast<std::uint16_t>(s.rectWidth * s.rectHeight * CellLines);
    Visible v = VisiblePart(s);
    std::uint32_t lines = ScanLines(v.rows);
    std::uint16_t start = CellAddress(s.rectRow, s.rectColumn);
    std::uint32_t chunk = ChunkLines(v.columns);
    std::size_t passBytes = std::min<std::size_t>(std::size_t{chunk} * v.columns,
                                                  std::size_t{lines} * v.columns);
    // The map mask of each plane's writes, as SetPlaneMask leaves it; on the
    // text screen SetPlaneMask does nothing and the current mask stays.
    std::array<std::uint8_t, 4> masks{};
    for (int p = 0; p < 4; ++p)
        masks[p] = ctx.GraphicsScreen()
                       ? static_cast<std::uint8_t>((1 << p) & s.context.run.planeEnableMask)
                       : vga.Seq(SeqRegister::MapMask);
    std::array<std::vector<std::uint8_t>, 4> scratch;
    for (int p = 0; p < 4; ++p)
        if (source[p] == p) scratch[p].resize(passBytes);
    for (std::uint32_t first = 0; first < lines; first += chunk) {
        std::uint32_t count = std::min(chunk, lines - first);
        std::size_t bytes = std::size_t{count} * v.columns;
        std::array<std::span<const std::uint8_t>, 4> planes;
        for (int p = 0; p < 4; ++p) {
            if (source[p] != p) continue;
            FarPtr part = PlaneImagePart(s.context.saveBuffer, planeBytes, p);
            std::span<std::uint8_t> pass(scratch[p].data(), bytes);
            if (v.columns == s.rectWidth) {
                ctx.memory.ReadBlock(part.Advanced(LineAt(first, s.rectWidth)), pass);
            } else {
                for (std::uint32_t line = 0; line < count; ++line)
                    ctx.memory.ReadBlock(part.Advanced(LineAt(first + line, s.rectWidth)),
                                         pass.subspan(std::size_t{line} * v.columns, v.columns));
            }
        }
        for (int p = 0; p < 4; ++p) planes[p] = std::span<const std::uint8_t>(scratch[source[p]].data(), bytes);
        WritePlaneLines(vga, static_cast<std::uint16_t>(start + first * BytesPerScanLine), count,
                        v.columns, planes, masks);
    }
    ctx.RestoreDrawColour();
}

// Text save and restore: row r of the buffer lies at r x width x 2.
void SaveText(ServiceContext& ctx) {
    const ServiceState& s = ctx.state;
    std::uint16_t start = TextCellAddress(s.rectRow, s.rectColumn);
    std::vector<std::uint8_t> row(std::size_t{s.rectWidth} * 2);
    for (std::uint32_t r = 0; r < s.rectHeight; ++r) {
        auto line = static_cast<std::uint16_t>(start + r * BytesPerTextRow);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = ctx.vga.TextByte(static_cast<std::uint16_t>(line + i));
        ctx.memory.WriteBlock(ctx.state.context.saveBuffer.Advanced(LineAt(r, s.rectWidth * 2u)), row);
    }
}

void RestoreText(ServiceContext& ctx) {
    const ServiceState& s = ctx.state;
    Visible v = VisiblePart(s);
    std::uint16_t start = TextCellAddress(s.rectRow, s.rectColumn);
    std::vector<std::uint8_t> row(std::size_t{v.columns} * 2);
    for (std::uint32_t r = 0; r < s.rectHeight; ++r) {
        ctx.memory.ReadBlock(ctx.state.context.saveBuffer.Advanced(LineAt(r, s.rectWidth * 2u)), row);
        auto line = static_cast<std::uint16_t>(start + r * BytesPerTextRow);
        for (std::size_t i = 0; i < row.size(); ++i)
            ctx.vga.SetTextByte(static_cast<std::uint16_t>(line + i), row[i]);
    }
}

CellRect RectFrom(const Registers& regs) { return CellRect{regs.BH(), regs.BL(), regs.cx, regs.dx}; }

void SaveCellsHandler(ServiceContext& ctx, Registers& regs) { SaveCells(ctx, RectFrom(regs)); }
void RestoreCellsHandler(ServiceContext& ctx, Registers& regs) { RestoreCells(ctx, RectFrom(regs)); }
void RestoreCellsMonoHandler(ServiceContext& ctx, Registers& regs) {
    RestoreCellsMono(ctx, RectFrom(regs));
}

void SetSaveBuffer(ServiceContext& ctx, Registers& regs) {
    FarPtr given{regs.si, regs.es};
    ctx.state.context.saveBufferGiven = given;
    ctx.state.context.saveBuffer = given.Normalised();
}

void GetSaveBuffer(ServiceContext& ctx, Registers& regs) {
    regs.di = ctx.state.context.saveBufferGiven.segment;
    regs.si = ctx.state.context.saveBufferGiven.offset;
}

}  // namespace

FarPtr PlaneImagePart(FarPtr image, std::uint16_t planeBytes, int plane) {
    std::uint32_t linear = (image.Linear() + std::uint32_t{planeBytes} * static_cast<std::uint32_t>(plane)) & 0xFFFFF;
    return FarPtr{static_cast<std::uint16_t>(linear & 0x0F), static_cast<std::uint16_t>(linear >> 4)};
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
        RestoreGraphics(ctx, {0, 1, 2, 3});
    else
        RestoreText(ctx);
    return true;
}

bool RestoreCellsMono(ServiceContext& ctx, const CellRect& rect) {
    ClippingOn clipping(ctx.state);
    if (!CanCopy(ctx, rect)) return false;
    RestoreGraphics(ctx, {0, 0, 0, 0});
    return true;
}

void RegisterSaveBufferHandlers(ApiTable& table) {
    table.Set(0x0F, &SaveCellsHandler);
    table.Set(0x10, &RestoreCellsHandler);
    table.Set(0x2E, &SetSaveBuffer);
    table.Set(0x2F, &GetSaveBuffer);
    table.Set(0x40, &RestoreCellsMonoHandler);
}

}  // namespace velmor
