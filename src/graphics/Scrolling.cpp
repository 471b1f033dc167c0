/*
 * Handles requests to scroll a window of the screen, from the client's registers down to the copy
 * and the fill. The handlers unpack the registers into a window, an amount and a fill value and
 * pass them to the scroll functions, which pick the text or graphics routine by `GraphicsScreen`.
 * Row scrolls on the graphics screen become scan-line scrolls, so they share one routine with the
 * pixel scrolls. The graphics routines copy the part that stays, then fill the vacated part, then
 * restore the draw colour. That order matters, because the copy and the fill need different VGA
 * write modes.
 */
#include "graphics/Scrolling.h"

#include <algorithm>

#include "core/HandlerList.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Hardware.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

constexpr int CellLines = 8;
constexpr std::uint8_t Blank = 0x20;

// The way the contents move; the vacated part lies at the opposite edge, so Up vacates the bottom
// and Left the right-hand columns.
enum class Direction { Up, Down, Left, Right };

// `column` counts bytes, not pixels, so it is added to the line's start instead of being passed as
// the pixel position. The sum is cut to 16 bits.
std::uint16_t LineAddress(std::int32_t line, std::int32_t column) {
    return PixelAddress(0, static_cast<std::uint32_t>(line)) + static_cast<std::uint16_t>(column);
}

// Only the value 1 turns filling off; any other value a client stores leaves it on. The graphics
// routines ask this, the text ones do not.
bool FillsVacated(const ServiceContext& ctx) {
    return ctx.state.contextBlock.scrollNoFill != 1;
}

// A window of whole lines that stays inside the plane: its lines follow each
// other without a gap, so a copy over them is one span.
bool WholeLines(std::int32_t top, std::int32_t bottom, std::int32_t left, std::int32_t right) {
    return left == 0 && right == Vga::BytesPerLine - 1 && top <= bottom &&
           (bottom + 1) * Vga::BytesPerLine <= static_cast<std::int32_t>(Vga::PlaneSize);
}

void VerticalPixelScroll(ServiceContext& ctx, LineWindow window, std::uint16_t lines,
                         std::uint8_t fill, Direction direction) {
    if (lines == 0) return;
    const std::int32_t top = window.top, bottom = window.bottom, n = lines;
    const std::int32_t width = std::int32_t{window.right} - window.left + 1;
    if (bottom < top || width <= 0) return;
    // Created after the early returns and alive until the function ends, so it spans both the copy
    // and the fill.
    PointerGuard guard(ctx);
    Vga& vga = ctx.vga;
    // In write mode 1 a write stores the latches loaded by the read before it and ignores the
    // CPU's byte. The plane mask still applies, so all four planes must be enabled or some would
    // keep their old contents.
    SetWriteMode(vga, 1);
    ctx.SetPlaneMask(0x0F);
    const auto bytes = static_cast<std::uint32_t>(width);
    std::int32_t vacatedTop = top, vacatedBottom = bottom;
    if (bottom - n >= top) {
        const std::int32_t moved = bottom - n - top + 1;
        const bool whole = WholeLines(top, bottom, window.left, window.right);
        if (direction == Direction::Down) {
            if (whole) {
                // One copy from the end; then the read the line-by-line copy ends with.
                vga.CopySpanLatchedBackward(LineAddress(top, 0), LineAddress(top + n, 0),
                                            static_cast<std::uint32_t>(moved * Vga::BytesPerLine));
                // The backward copy ends at the first byte of line `top`, the line-by-line one at
                // its last byte; this read leaves the latches the same either way.
                vga.Read(LineAddress(top, Vga::BytesPerLine - 1));
            } else {
                for (std::int32_t line = bottom - n; line >= top; --line)
                    vga.CopySpanLatched(LineAddress(line, window.left),
                                        LineAddress(line + n, window.left), bytes);
            }
            vacatedBottom = top + n - 1;
        } else {
            // Moving up, the destination lies before the source, so running forwards reads a byte
            // before anything is written over it.
            if (whole) {
                vga.CopySpanLatched(LineAddress(top + n, 0), LineAddress(top, 0),
                                    static_cast<std::uint32_t>(moved * Vga::BytesPerLine));
            } else {
                for (std::int32_t line = top + n; line <= bottom; ++line)
                    vga.CopySpanLatched(LineAddress(line, window.left),
                                        LineAddress(line - n, window.left), bytes);
            }
            vacatedTop = bottom - n + 1;
        }
    }
    // The fill byte reaches the planes from the CPU in mode 0; in mode 1 the fill would store the
    // latches again. The switch is made even when filling is off, so that mode 1 does not outlast
    // the copy.
    SetWriteMode(vga, 0);
    if (FillsVacated(ctx)) {
        vga.FillRect(LineAddress(vacatedTop, window.left), bytes,
                     static_cast<std::uint32_t>(vacatedBottom - vacatedTop + 1), fill);
    }
    ctx.RestoreDrawColour();
}

LineWindow LinesOf(CellWindow window) {
    return LineWindow{static_cast<std::uint16_t>(window.top * CellLines),
                      static_cast<std::uint16_t>((window.bottom + 1) * CellLines - 1), window.left,
                      window.right};
}

void TextVerticalScroll(ServiceContext& ctx, CellWindow window, std::uint8_t rows,
                        std::uint8_t fill, Direction direction) {
    Registers regs;
    regs.SetAH(direction == Direction::Up ? 0x06 : 0x07);
    // The BIOS takes 0 rows as a request to blank the whole window, whereas the graphics path
    // returns at once on 0.
    regs.SetAL(rows);
    regs.SetBH(fill);
    regs.SetCH(window.top);
    regs.SetCL(window.left);
    regs.SetDH(window.bottom);
    regs.SetDL(window.right);
    ctx.machine.Interrupt(Vector::VideoService, regs);
}

// With columns 10 to 29 and n = 3, Left copies 13 to 29 onto 10 to 26 and fills 27 to 29; Right
// copies 10 to 26 onto 13 to 29 and fills 10 to 12.
void GraphicsHorizontalScroll(ServiceContext& ctx, CellWindow window, std::uint8_t columns,
                              std::uint8_t colour, Direction direction) {
    const bool left = direction == Direction::Left;
    const std::int32_t width = std::int32_t{window.right} - window.left + 1;
    if (window.bottom < window.top || width <= 0) return;
    // Capping n at the width keeps `kept` from going negative before its cast to unsigned, and
    // keeps the fill inside the window.
    const std::int32_t n = std::min<std::int32_t>(columns, width);
    const std::int32_t top = window.top * CellLines, bottom = (window.bottom + 1) * CellLines - 1;
    const std::int32_t lines = bottom - top + 1;
    const auto kept = static_cast<std::uint32_t>(width - n);
    const bool fills = FillsVacated(ctx);
    PointerGuard guard(ctx);
    Vga& vga = ctx.vga;
    const GcAtRest rest(vga, {GcRegister::Mode});
    SetWriteMode(vga, 1);
    ctx.SetPlaneMask(0x0F);
    // The single copy is allowed only when the vacated bytes get filled. Scrolling left by 2, it
    // puts columns 0 and 1 of one line into columns 78 and 79 of the line above; without a fill
    // those bytes must keep their old contents, so the lines are copied separately.
    if (fills && kept > 0 && WholeLines(top, bottom, window.left, window.right)) {
        // Whole lines: one copy over all of them. What it carries across the
        // ends of the lines lands in the vacated bytes, which are filled below.
        const auto count = static_cast<std::uint32_t>(lines * Vga::BytesPerLine - n);
        // `count` stops n bytes short so that the copy stays inside the window: 8 lines with n = 2
        // give 640 - 2 = 638 bytes.
        if (left) {
            vga.CopySpanLatched(LineAddress(top, n), LineAddress(top, 0), count);
        } else {
            vga.CopySpanLatchedBackward(LineAddress(top, 0), LineAddress(top, n), count);
            vga.Read(LineAddress(bottom, 0));  // the read the line-by-line copy ends with
        }
    } else {
        for (std::int32_t line = top; line <= bottom; ++line) {
            if (left) {
                vga.CopySpanLatched(LineAddress(line, window.left + n),
                                    LineAddress(line, window.left), kept);
            } else {
                // The destination lies to the right of the source and may overlap it, so the copy
                // runs from the line's end.
                vga.CopySpanLatchedBackward(LineAddress(line, window.left),
                                            LineAddress(line, window.left + n), kept);
            }
        }
    }
    // In write mode 2 bit p of the written byte sets or clears plane p, which makes the fill value
    // a colour: 5 sets planes 0 and 2 and clears 1 and 3.
    SetWriteMode(vga, 2);
    if (fills) {
        const std::int32_t vacated = left ? window.right - n + 1 : window.left;
        vga.FillRect(LineAddress(top, vacated), static_cast<std::uint32_t>(n),
                     static_cast<std::uint32_t>(lines), colour);
    }
    ctx.RestoreDrawColour();
}

void TextHorizontalScroll(ServiceContext& ctx, CellWindow window, std::uint8_t columns,
                          std::uint8_t attribute, Direction direction) {
    const bool left = direction == Direction::Left;
    const std::int32_t width = std::int32_t{window.right} - window.left + 1;
    if (window.bottom < window.top || width <= 0) return;
    const std::int32_t n = std::min<std::int32_t>(columns, width);
    Vga& vga = ctx.vga;
    // A text row is 80 cells of 2 bytes, so row 1, column 5 is at offset 170, with its attribute
    // at 171.
    auto cell = [](std::int32_t row, std::int32_t column) {
        return static_cast<std::uint32_t>(row * 160 + column * 2);
    };
    auto move = [&](std::int32_t row, std::int32_t from, std::int32_t to) {
        vga.SetTextByte(cell(row, to), vga.TextByte(cell(row, from)));
        vga.SetTextByte(cell(row, to) + 1, vga.TextByte(cell(row, from) + 1));
    };
    for (std::int32_t row = window.top; row <= window.bottom; ++row) {
        if (left) {
            // Cells are taken from the side the contents move towards, so a cell is read before it
            // is overwritten. When n equals the width the loop does not run and the whole row is
            // blanked below.
            for (std::int32_t c = window.left; c + n <= window.right; ++c) move(row, c + n, c);
        } else {
            for (std::int32_t c = window.right; c - n >= window.left; --c) move(row, c - n, c);
        }
        const std::int32_t vacated = left ? window.right - n + 1 : window.left;
        for (std::int32_t c = vacated; c < vacated + n; ++c) {
            vga.SetTextByte(cell(row, c), Blank);
            vga.SetTextByte(cell(row, c) + 1, attribute);
        }
    }
}

CellWindow CellWindowFrom(const Registers& regs) {
    return CellWindow{regs.CH(), regs.CL(), regs.DH(), regs.DL()};
}

// Here CH and CL are the left and right columns, not top and left as in a cell window; the lines
// come in SI and DI, which leaves DX free for a 16-bit amount.
LineWindow LineWindowFrom(const Registers& regs) {
    return LineWindow{regs.si, regs.di, regs.CH(), regs.CL()};
}

}  // namespace

void ScrollDownHandler(ServiceContext& ctx, Registers& regs) {
    ScrollDown(ctx, CellWindowFrom(regs), regs.AL(), regs.BH());
}
void ScrollUpHandler(ServiceContext& ctx, Registers& regs) {
    ScrollUp(ctx, CellWindowFrom(regs), regs.AL(), regs.BH());
}
void ScrollLeftHandler(ServiceContext& ctx, Registers& regs) {
    ScrollLeft(ctx, CellWindowFrom(regs), regs.AL(), regs.BH());
}
void ScrollRightHandler(ServiceContext& ctx, Registers& regs) {
    ScrollRight(ctx, CellWindowFrom(regs), regs.AL(), regs.BH());
}
void ScrollDownPixelsHandler(ServiceContext& ctx, Registers& regs) {
    ScrollDownPixels(ctx, LineWindowFrom(regs), regs.dx, regs.BH());
}
void ScrollUpPixelsHandler(ServiceContext& ctx, Registers& regs) {
    ScrollUpPixels(ctx, LineWindowFrom(regs), regs.dx, regs.BH());
}
void SetScrollNoFillHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.scrollNoFill = regs.AL();
}

void ScrollDownPixels(ServiceContext& ctx, LineWindow window, std::uint16_t lines,
                      std::uint8_t fill) {
    VerticalPixelScroll(ctx, window, lines, fill, Direction::Down);
}

void ScrollUpPixels(ServiceContext& ctx, LineWindow window, std::uint16_t lines,
                    std::uint8_t fill) {
    VerticalPixelScroll(ctx, window, lines, fill, Direction::Up);
}

void ScrollDown(ServiceContext& ctx, CellWindow window, std::uint8_t rows, std::uint8_t fill) {
    if (!ctx.GraphicsScreen()) {
        TextVerticalScroll(ctx, window, rows, fill, Direction::Down);
        return;
    }
    // The cast loses nothing: 255 rows make 2040 scan lines.
    VerticalPixelScroll(ctx, LinesOf(window), static_cast<std::uint16_t>(rows * CellLines), fill,
                        Direction::Down);
}

void ScrollUp(ServiceContext& ctx, CellWindow window, std::uint8_t rows, std::uint8_t fill) {
    if (!ctx.GraphicsScreen()) {
        TextVerticalScroll(ctx, window, rows, fill, Direction::Up);
        return;
    }
    VerticalPixelScroll(ctx, LinesOf(window), static_cast<std::uint16_t>(rows * CellLines), fill,
                        Direction::Up);
}

void ScrollLeft(ServiceContext& ctx, CellWindow window, std::uint8_t columns, std::uint8_t fill) {
    if (ctx.GraphicsScreen()) {
        GraphicsHorizontalScroll(ctx, window, columns, fill, Direction::Left);
    } else {
        TextHorizontalScroll(ctx, window, columns, fill, Direction::Left);
    }
}

void ScrollRight(ServiceContext& ctx, CellWindow window, std::uint8_t columns, std::uint8_t fill) {
    if (ctx.GraphicsScreen()) {
        GraphicsHorizontalScroll(ctx, window, columns, fill, Direction::Right);
    } else {
        TextHorizontalScroll(ctx, window, columns, fill, Direction::Right);
    }
}

}  // namespace velmor
