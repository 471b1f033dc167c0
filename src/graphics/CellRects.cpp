#include "graphics/CellRects.h"

#include <algorithm>
#include <vector>

#include "core/HandlerList.h"
#include "graphics/Addresses.h"
#include "graphics/CellWalks.h"
#include "graphics/DrawingState.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint8_t Blank = 0x20;
constexpr std::uint8_t LightAttribute = 0x70;  // black on light grey
constexpr std::uint8_t DarkAttribute = 0x07;   // light grey on black

// Scan lines of a CellRect's rows, counted in 16 bits as the line loop does.
std::uint16_t ScanLines(std::uint16_t rows) {
    // The cut to 16 bits matters for huge heights: 8192 rows make 65536 lines, which becomes 0 and
    // draws nothing, and 8193 rows draw just 8 lines.
    return static_cast<std::uint16_t>(rows * CellLines);
}

constexpr std::uint32_t TextBufferCells = Vga::TextBufferSize / 2;

// Text cells of the CellRect in progress: visit(offset of the character byte,
// times the walk passes the cell). Rows of 160 bytes wrap at 64 KiB and the
// buffer repeats every 32 KiB; a rectangle that passes cells more than once
// is walked over the buffer's cells instead, each visited once with its count.
template <typename Visit>
void ForEachTextCell(ServiceContext& ctx, Visit visit) {
    const ServiceState& s = ctx.state;
    std::uint16_t start = TextCellAddress(s.rectRow, s.rectColumn);
    const WrappingRect cells{start / 2u, TextColumns, s.rectWidth, s.rectHeight, TextBufferCells};
    if (cells.Overlaps()) {
        std::vector<std::uint32_t> passes = PassCounts(cells, ctx.work);
        for (std::uint32_t cell = 0; cell < TextBufferCells; ++cell)
            if (passes[cell] != 0) visit(static_cast<std::uint16_t>(cell * 2), passes[cell]);
        return;
    }
    ctx.work.Count(std::uint64_t{s.rectWidth} * s.rectHeight);
    for (std::uint32_t row = 0; row < s.rectHeight; ++row) {
        auto line = static_cast<std::uint16_t>(start + row * BytesPerTextRow);
        for (std::uint32_t cell = 0; cell < s.rectWidth; ++cell)
            visit(static_cast<std::uint16_t>(line + cell * 2), 1u);
    }
}

// The plane bytes of the CellRect in progress: its scan lines of 80 bytes,
// wrapping at 64 KiB.
WrappingRect PlaneBytes(const ServiceState& s) {
    return {CellAddress(s.rectRow, s.rectColumn), BytesPerScanLine, s.rectWidth,
            ScanLines(s.rectHeight), Vga::PlaneSize};
}

// The end of an XOR walk that passes bytes more than once: each byte takes
// the XOR of all its passes at once. The latches end as the walk's last read
// left them, one pass (of `lastValue`) before the byte's final value.
void XorPasses(ServiceContext& ctx, const WrappingRect& bytes,
               const std::vector<std::uint8_t>& xors, std::uint8_t lastValue) {
    Vga& vga = ctx.vga;
    for (std::uint32_t at = 0; at < Vga::PlaneSize;) {
        std::uint32_t end = at + 1;
        while (end < Vga::PlaneSize && xors[end] == xors[at]) ++end;
        if (xors[at] != 0) vga.ReadWriteSpan(static_cast<std::uint16_t>(at), end - at, xors[at]);
        at = end;
    }
    ctx.work.Count(Vga::PlaneSize);
    const auto last =
        static_cast<std::uint16_t>(bytes.start + (bytes.rows - 1) * bytes.stride + bytes.width - 1);
    const std::uint32_t final = vga.PlaneWord(last);
    vga.SetPlaneWord(last, final ^ (SpreadByte(lastValue) & NibbleToPlanes(vga.MapMask())));
    vga.Read(last);
    vga.SetPlaneWord(last, final);
}

// The shift works on an int, so the cast is what drops the bits above the byte: 1Eh gives 1E0h OR
// 01h = 1E1h, cut to E1h.
std::uint8_t SwapNibbles(std::uint8_t b) {
    return static_cast<std::uint8_t>(b << 4 | b >> 4);
}

// BH = top row, BL = left column, CX = width, DX = height.
CellRect RectFrom(const Registers& regs) {
    return CellRect{regs.BH(), regs.BL(), regs.cx, regs.dx};
}

}  // namespace

bool ValidateCellRect(ServiceContext& ctx, const CellRect& rect) {
    ServiceState& s = ctx.state;
    s.rectRow = rect.row;
    s.rectColumn = rect.column;
    s.rectWidth = rect.width;
    s.rectHeight = rect.height;
    if (s.rectWidth == 0) {
        ctx.Fail(StatusCode::ZeroWidth);
        return false;
    }
    if (s.rectHeight == 0) {
        ctx.Fail(StatusCode::ZeroHeight);
        return false;
    }
    if (s.rectClipping == 1) {
        if (s.rectRow > s.contextBlock.run.bottomRow) {
            ctx.Fail(StatusCode::RectOutsideClip);
            s.rectHeight = 0;
            return false;
        }
        if (s.rectColumn > s.contextBlock.run.rightColumn) {
            ctx.Fail(StatusCode::RectOutsideClip);
            s.rectWidth = 0;
            return false;
        }
    }
    return true;
}

bool CellFill(ServiceContext& ctx, const CellRect& rect, std::array<std::uint8_t, 2> fillBytes,
              std::uint8_t colour) {
    if (!ValidateCellRect(ctx, rect)) return false;
    ServiceState& s = ctx.state;
    s.fillBytes = fillBytes;
    PointerGuard guard(ctx);
    Vga& vga = ctx.vga;
    std::uint8_t m = IsNormalPolarity(s) ? colour : static_cast<std::uint8_t>(~colour);
    // Set/reset forces the planes of m's 0 bits to ones; the others take the pattern.
    auto forced = static_cast<std::uint8_t>(~m & 0x0F);
    const GcAtRest rest(vga, {GcRegister::SetReset, GcRegister::EnableSetReset});
    vga.SetGc(GcRegister::EnableSetReset, forced);
    vga.SetGc(GcRegister::SetReset, forced);
    ctx.SetPlaneMask(0x0F);
    const std::array<std::uint8_t, 2> written{static_cast<std::uint8_t>(~fillBytes[0]),
                                              static_cast<std::uint8_t>(~fillBytes[1])};
    const WrappingRect bytes = PlaneBytes(s);
    if (bytes.Overlaps()) {
        // The last line to pass a byte is the one whose pattern byte stays.
        LastPasses(bytes, 2, ctx.work)
            .ForEach([&](std::uint32_t line, std::uint32_t first, std::uint32_t length) {
                vga.FillSpan(static_cast<std::uint16_t>(first), length, written[line & 1]);
            });
    } else {
        ctx.work.Count(std::uint64_t{bytes.width} * bytes.rows);
        vga.FillRectAlternating(static_cast<std::uint16_t>(bytes.start), bytes.width, bytes.rows,
                                written[0], written[1]);
    }
    ctx.RestoreDrawColour();
    return true;
}

bool TextFill(ServiceContext& ctx, const CellRect& rect, std::uint8_t character,
              std::uint8_t attribute) {
    if (!ValidateCellRect(ctx, rect)) return false;
    ServiceState& s = ctx.state;
    s.fillBytes = {character, attribute};
    Vga& vga = ctx.vga;
    ForEachTextCell(ctx, [&](std::uint16_t at, std::uint32_t) {
        vga.SetTextByte(at, s.fillBytes[0]);
        vga.SetTextByte(static_cast<std::uint16_t>(at + 1), s.fillBytes[1]);
    });
    return true;
}

bool TextColour(ServiceContext& ctx, const CellRect& rect, std::uint8_t attribute) {
    if (!ValidateCellRect(ctx, rect)) return false;
    Vga& vga = ctx.vga;
    ForEachTextCell(ctx, [&](std::uint16_t at, std::uint32_t) {
        vga.SetTextByte(static_cast<std::uint16_t>(at + 1), attribute);
    });
    return true;
}

bool ClearCells(ServiceContext& ctx, const CellRect& rect) {
    if (!ctx.GraphicsScreen()) return TextFill(ctx, rect, Blank, LightAttribute);
    return CellFill(ctx, rect, {0xFF, 0xFF}, 0x00);
}

// Colour 0Fh forces no plane in normal Polarity, so all planes take NOT FFh = 00h, black. In
// inverse Polarity m is F0h, all four planes are forced to ones and the cells turn white.
bool DarkenCells(ServiceContext& ctx, const CellRect& rect) {
    if (!ctx.GraphicsScreen()) return TextFill(ctx, rect, Blank, DarkAttribute);
    return CellFill(ctx, rect, {0xFF, 0xFF}, 0x0F);
}

bool PatternCells(ServiceContext& ctx, const CellRect& rect, std::uint16_t pattern) {
    auto even = static_cast<std::uint8_t>(~(pattern >> 8));
    auto odd = static_cast<std::uint8_t>(~pattern);
    if (!ctx.GraphicsScreen()) return TextFill(ctx, rect, even, odd);
    return CellFill(ctx, rect, {even, odd}, ctx.state.contextBlock.run.drawColour);
}

bool ColourCells(ServiceContext& ctx, const CellRect& rect, std::uint8_t colour) {
    if (!ctx.GraphicsScreen()) return TextColour(ctx, rect, colour);
    return CellFill(ctx, rect, {0xFF, 0xFF}, colour);
}

bool InvertCells(ServiceContext& ctx, const CellRect& rect) {
    if (!ValidateCellRect(ctx, rect)) return false;
    const ServiceState& s = ctx.state;
    Vga& vga = ctx.vga;
    if (!ctx.GraphicsScreen()) {
        // Two exchanges give the attribute back: only the parity of the passes counts.
        ForEachTextCell(ctx, [&](std::uint16_t at, std::uint32_t passes) {
            auto attributeAt = static_cast<std::uint16_t>(at + 1);
            if (passes & 1) vga.SetTextByte(attributeAt, SwapNibbles(vga.TextByte(attributeAt)));
        });
        return true;
    }
    PointerGuard guard(ctx);
    const GcAtRest rest(vga, {GcRegister::DataRotate});
    vga.SetGc(GcRegister::DataRotate, GcFunction::Xor);
    const WrappingRect bytes = PlaneBytes(s);
    if (bytes.Overlaps()) {
        const std::uint8_t value = 0xFF;
        XorPasses(ctx, bytes, XorOfPasses(bytes, &value, 1, ctx.work), value);
    } else {
        ctx.work.Count(std::uint64_t{bytes.width} * bytes.rows);
        vga.ReadWriteRect(static_cast<std::uint16_t>(bytes.start), bytes.width, bytes.rows, 0xFF);
    }
    return true;
}

bool XorPatternCells(ServiceContext& ctx, const CellRect& rect) {
    if (!ValidateCellRect(ctx, rect)) return false;
    const ServiceState& s = ctx.state;
    const auto& pattern = s.contextBlock.run.xorPattern;
    PointerGuard guard(ctx);
    Vga& vga = ctx.vga;
    const GcAtRest rest(vga, {GcRegister::DataRotate});
    vga.SetGc(GcRegister::DataRotate, GcFunction::Xor);
    const WrappingRect bytes = PlaneBytes(s);
    if (bytes.Overlaps()) {
        XorPasses(ctx, bytes, XorOfPasses(bytes, pattern.data(), CellLines, ctx.work),
                  pattern[(bytes.rows - 1) % CellLines]);
    } else {
        ctx.work.Count(std::uint64_t{bytes.width} * bytes.rows);
        for (std::uint32_t line = 0; line < bytes.rows; ++line)
            vga.ReadWriteSpan(static_cast<std::uint16_t>(bytes.start + line * BytesPerScanLine),
                              bytes.width, pattern[line % CellLines]);
    }
    return true;
}

void ClearScreen(ServiceContext& ctx) {
    ServiceState& s = ctx.state;
    if (!ctx.GraphicsScreen()) {
        TextFill(ctx, CellRect{0, 0, TextColumns, TextRows}, Blank,
                 IsNormalPolarity(s) ? LightAttribute : DarkAttribute);
        return;
    }
    // Colour argument 0 with the pattern 00h: white planes in normal Polarity;
    // inverse Polarity turns the argument into 0Fh, and all planes take the
    // pattern: black.
    auto rows = static_cast<std::uint8_t>(s.textRows + 1);
    CellFill(ctx, CellRect{0, 0, TextColumns, rows}, {0xFF, 0xFF}, 0x00);
}

void PaintDesktop(ServiceContext& ctx, std::uint8_t firstRow) {
    ServiceState& s = ctx.state;
    if (!ctx.GraphicsScreen()) {
        auto rows = static_cast<std::uint8_t>(TextRows - firstRow);
        TextFill(ctx, CellRect{firstRow, 0, TextColumns, rows}, s.contextBlock.desktopPattern[0],
                 s.contextBlock.desktopPattern[1]);
        return;
    }
    auto rows = static_cast<std::uint8_t>(s.textRows + 1 - firstRow);
    ctx.ApplyElementColour(s.colourScheme[ColourSlot::Desktop]);
    CellFill(ctx, CellRect{firstRow, 0, TextColumns, rows}, s.contextBlock.desktopPattern,
             s.mapMaskShadow);
    ctx.RestoreDrawColour();
}

void PaintTextScreen(ServiceContext& ctx, std::uint8_t foreground, std::uint8_t background) {
    std::uint8_t& attribute = ctx.state.contextBlock.run.textModeAttribute;
    attribute = static_cast<std::uint8_t>((background << 4) + (foreground & 0x0F));
    TextColour(ctx, CellRect{0, 0, TextColumns, TextRows}, attribute);
}

void ClearScreenHandler(ServiceContext& ctx, Registers&) {
    ClearScreen(ctx);
}
void ClearCellsHandler(ServiceContext& ctx, Registers& regs) {
    ClearCells(ctx, RectFrom(regs));
}
void DarkenCellsHandler(ServiceContext& ctx, Registers& regs) {
    DarkenCells(ctx, RectFrom(regs));
}
void InvertCellsHandler(ServiceContext& ctx, Registers& regs) {
    InvertCells(ctx, RectFrom(regs));
}

// The pattern takes BX, so the CellRect comes in CH, CL, SI, DI.
void PatternCellsHandler(ServiceContext& ctx, Registers& regs) {
    PatternCells(ctx, CellRect{regs.CH(), regs.CL(), regs.si, regs.di}, regs.bx);
}

void ColourCellsHandler(ServiceContext& ctx, Registers& regs) {
    ColourCells(ctx, RectFrom(regs), regs.AL());
}

void XorPatternCellsHandler(ServiceContext& ctx, Registers& regs) {
    XorPatternCells(ctx, RectFrom(regs));
}

void PaintDesktopHandler(ServiceContext& ctx, Registers& regs) {
    PaintDesktop(ctx, regs.AL());
}

void PaintTextScreenHandler(ServiceContext& ctx, Registers& regs) {
    PaintTextScreen(ctx, regs.BH(), regs.BL());
}

// The eight bytes travel in AL, BH, BL, CH, CL, DH, DL and the low byte of SI.
void SetXorPatternHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.run.xorPattern = {
        regs.AL(), regs.BH(), regs.BL(), regs.CH(),
        regs.CL(), regs.DH(), regs.DL(), static_cast<std::uint8_t>(regs.si)};
}

void GetXorPatternHandler(ServiceContext& ctx, Registers& regs) {
    const auto& p = ctx.state.contextBlock.run.xorPattern;
    regs.SetAL(p[0]);
    regs.SetBH(p[1]);
    regs.SetBL(p[2]);
    regs.SetCH(p[3]);
    regs.SetCL(p[4]);
    regs.SetDH(p[5]);
    regs.SetDL(p[6]);
    regs.si = p[7];
}

}  // namespace velmor
