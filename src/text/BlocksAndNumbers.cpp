// Glyph blocks (DrawGlyphBlock, XorGlyphBlock) and decimal numbers (DrawNumber).

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/HandlerList.h"
#include "text/Blitters.h"
#include "text/OutputScope.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

// A count of 0 stands for 256, so a block with width or height 0 is drawn at full size and not
// left out.
constexpr int Cells(std::uint8_t count) {
    return count == 0 ? 256 : count;
}

constexpr std::uint8_t Comma = 0x2C;
constexpr std::uint8_t DigitZero = 0x30;

}  // namespace

// Codes count up cell by cell, left to right and on into the next row. When they pass FFh they go
// on at 00h in the next font bank: first code FEh and width 4 draw FEh and FFh from the first
// bank, 00h and 01h from the second.
void GlyphBlockLoop(ServiceContext& ctx, std::uint8_t firstCode, std::uint8_t row,
                    std::uint8_t column, std::uint8_t width, std::uint8_t height,
                    FontSelector selector, BlockBlitter blitter) {
    ServiceState& s = ctx.state;
    s.text.blockFirstCode = firstCode;
    s.text.blockRow = row;
    s.text.blockColumn = column;
    s.text.blockWidth = width;
    s.text.blockHeight = height;
    s.textAttribute = selector.value;
    FarPtr base = CellFontBase(s, selector);
    BlitterChoice choice =
        blitter == BlockBlitter::Xor ? BlitterChoice{TileMode::Xor, 1, 1, 1} : SelectedBlitter(s);
    GlyphPainter painter(ctx, choice, base.segment);
    std::uint8_t code = firstCode;
    std::uint16_t rowStart = CellAddress(row, column);
    if (choice.tileCount != 1 || choice.widthTiles != 1 || choice.heightTiles != 1) {
        // Glyphs of many tiles one cell apart cover each other: the painter
        // takes the whole block to draw only what shows.
        std::vector<GlyphPainter::PlacedGlyph> glyphs;
        glyphs.reserve(static_cast<std::size_t>(Cells(height) * Cells(width)));
        for (int i = 0; i < Cells(height); ++i, rowStart += BytesPerCellRow) {
            for (int j = 0; j < Cells(width); ++j) {
                glyphs.push_back({static_cast<std::uint16_t>(rowStart + j), code, base});
                // The test follows the push, so code FFh still gets the old bank and 00h is the
                // first to use the new one.
                if (++code == 0) base = NextCellFontBank(base);
            }
        }
        painter.PaintGlyphs(glyphs);
        // Replaces the last drawn code, which the painter left, with the one after it: a 2 x 2
        // block from 41h ends with 45h.
        s.glyphCode = code;
        return;
    }
    // Each row goes in runs that end where the codes pass FFh.
    std::array<std::uint8_t, 256> codes;
    for (int i = 0; i < Cells(height); ++i) {
        std::uint16_t cell = rowStart;
        for (int left = Cells(width); left > 0;) {
            // PaintRun takes one bank for all its codes, so a run must not cross FFh: code FEh
            // with five cells left gives runs of two and three.
            int run = std::min(left, 256 - code);
            for (int j = 0; j < run; ++j) codes[j] = static_cast<std::uint8_t>(code + j);
            cell = painter.PaintRun(cell, 1, base,
                                    std::span(codes.data(), static_cast<std::size_t>(run)));
            code = static_cast<std::uint8_t>(code + run);
            if (code == 0) base = NextCellFontBank(base);
            left -= run;
        }
        rowStart = static_cast<std::uint16_t>(rowStart + BytesPerCellRow);
    }
    s.glyphCode = code;
}

void DrawGlyphBlockAt(ServiceContext& ctx, std::uint8_t firstCode, std::uint8_t row,
                      std::uint8_t column, std::uint8_t width, std::uint8_t height,
                      FontSelector selector) {
    // The scope must span the loop: the painter inside takes the plane mask in force at its first
    // tile and has put it back before the scope ends.
    GraphicsOutputScope scope(ctx, ElementColour::Icon);
    GlyphBlockLoop(ctx, firstCode, row, column, width, height, selector);
}

std::uint16_t NumberLoop(ServiceContext& ctx, std::uint32_t value, std::uint8_t row,
                         std::uint8_t column, std::uint8_t format, std::uint8_t textAttribute) {
    ServiceState& s = ctx.state;
    s.textRow = row;
    s.textColumn = column;
    s.textAttribute = textAttribute;

    std::array<std::uint8_t, 10> digits{};  // least significant first
    int count = 0;
    // Runs at least once, so the value 0 still gives one digit; the largest 32-bit value fills all
    // ten places.
    do {
        digits[count++] = static_cast<std::uint8_t>(value % 10);
        value /= 10;
    } while (value != 0);
    // One comma for each full group of three digits below the leading one: none for 3 digits, one
    // for 4, three for 10.
    const int separators = (count - 1) / 3;
    const bool withSeparators = format >= 2;

    int start = column;
    switch (format) {
        case 0:
        case 2:
            break;
        case 3:
            // The given column is that of the last character. 1234567 at column 20 starts at 12
            // here, leaving room for two commas; format 1 starts it at 14.
            start = column - count + 1 - separators;
            break;
        default:
            start = column - count + 1;
            break;
    }

    // Built only on the graphics screen and kept for the whole number, so the mode registers are
    // set once for all its characters.
    std::optional<GlyphPainter> painter;
    FarPtr base;
    if (ctx.GraphicsScreen()) {
        base = CellFontBase(s, FontSelector{textAttribute});
        painter.emplace(ctx, SelectedBlitter(s), base.segment);
    }
    // Columns count modulo 256, so a start of -3 becomes 253 and the step after 255 leads to 0.
    auto at = static_cast<std::uint8_t>(start);
    auto put = [&](std::uint8_t code) {
        s.textColumn = at;
        s.glyphCode = code;
        if (painter) {
            painter->PaintGlyph(CellAddress(row, at), base, code);
        } else {
            WriteTextCell(ctx, row, at, code, textAttribute);
        }
        ++at;
    };
    for (int i = count - 1; i >= 0; --i) {
        put(static_cast<std::uint8_t>(DigitZero + digits[i]));
        // i is the number of digits still to come, so 1234567 gets commas at i = 6 and i = 3, and
        // none after the last digit.
        if (withSeparators && i > 0 && i % 3 == 0) put(Comma);
    }
    // Leaves the text column one past the last character, where following output can go on.
    s.textColumn = at;
    return static_cast<std::uint16_t>(count + (withSeparators ? separators : 0));
}

// The pointer is hidden on the graphics screen, as for every frame-buffer write.
std::uint16_t DrawNumberAt(ServiceContext& ctx, std::uint32_t value, std::uint8_t row,
                           std::uint8_t column, std::uint8_t format, std::uint8_t textAttribute) {
    if (!ctx.GraphicsScreen()) return NumberLoop(ctx, value, row, column, format, textAttribute);
    GraphicsOutputScope scope(ctx, ElementColour::Text);
    return NumberLoop(ctx, value, row, column, format, textAttribute);
}

void DrawGlyphBlockHandler(ServiceContext& ctx, Registers& regs) {
    DrawGlyphBlockAt(ctx, regs.AL(), regs.BH(), regs.BL(), regs.CH(), regs.CL(),
                     FontSelector{regs.DH()});
}

// In the plane mask in force: no element colour.
void XorGlyphBlockHandler(ServiceContext& ctx, Registers& regs) {
    // Only the pointer needs care here. XOR drawing is its own inverse, so the same block drawn
    // again in the same plane mask brings the old pixels back.
    PointerGuard guard(ctx);
    GlyphBlockLoop(ctx, regs.AL(), regs.BH(), regs.BL(), regs.CH(), regs.CL(),
                   FontSelector{regs.DH()}, BlockBlitter::Xor);
}

void DrawNumberHandler(ServiceContext& ctx, Registers& regs) {
    // DI is the high word and SI the low: 0001h and 86A0h make 100000. AX returns the number of
    // characters drawn, commas included.
    auto value = static_cast<std::uint32_t>(regs.di) << 16 | regs.si;
    regs.ax = DrawNumberAt(ctx, value, regs.BH(), regs.BL(), regs.DL(), regs.DH());
}

}  // namespace velmor
