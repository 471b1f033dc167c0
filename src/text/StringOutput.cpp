// Characters and plain strings: DrawCharacter, DrawString, DrawStringToControl,
// the raised outputs, WriteTextString and the cursor query.

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/HandlerList.h"
#include "text/Blitters.h"
#include "text/OutputScope.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

// Draws single characters and zero-terminated strings on the graphics and text screens, and
// records the cursor and `stringEnd` in the shared state. Handlers unpack the registers and pass
// them to a loop or a single-glyph routine, with a GraphicsOutputScope held around graphics
// drawing. The single-glyph path takes its cell, font and code from the state, so these must be
// stored before it runs. Later queries, such as GetTextCursor, report what the last output left
// there.
constexpr std::size_t RunBytes = 128;

void DrawGlyphRaisedBy(ServiceContext& ctx, std::uint16_t raiseBytes) {
    ServiceState& s = ctx.state;
    FarPtr base = CellFontBase(s, FontSelector{s.textAttribute});
    // The result is cut to 16 bits, so a raise beyond address 0 wraps: 0 less 80 bytes gives
    // 0xFFB0.
    auto cell = static_cast<std::uint16_t>(CellAddress(s.textRow, s.textColumn) - raiseBytes);
    GlyphPainter painter(ctx, SelectedBlitter(s), base.segment);
    painter.PaintGlyph(cell, base, s.glyphCode);
}

// DI / 80 in the 8-bit division the raise is defined by; a DI whose quotient
// does not fit a byte lifts by the most a byte holds.
std::uint8_t RaiseLines(std::uint16_t di) {
    // DI = 400 gives 5 lines; DI = 20480 gives 256, which is held at 255.
    unsigned lines = di / Vga::BytesPerLine;
    return static_cast<std::uint8_t>(lines > 0xFF ? 0xFF : lines);
}

// A string's bytes one after another: read ahead a run at a time where they
// lie in ordinary RAM (reads there have no effect) and the caller allows it,
// else one at a time.
class StringBytes {
public:
    StringBytes(Memory& memory, bool ahead) : memory_(memory), ahead_(ahead) {}
    std::uint8_t At(FarPtr at) {
        if (left_ == 0 && ahead_) ReadAhead(at);
        if (left_ == 0) return memory_.Read8(at);
        --left_;
        return *next_++;
    }

private:
    // Up to a run, not past the end of the segment, where the offsets wrap.
    void ReadAhead(FarPtr at) {
        const std::size_t room = std::min<std::size_t>(RunBytes, 0x10000 - at.offset);
        const std::span<const std::uint8_t> view = memory_.PlainRamView(at.Linear(), room);
        next_ = view.data();
        left_ = view.size();
        ahead_ = !view.empty();
    }

    Memory& memory_;
    bool ahead_;
    const std::uint8_t* next_ = nullptr;
    std::size_t left_ = 0;
};

void StoreCursor(ServiceState& s, std::uint8_t row, std::uint8_t column, std::uint8_t attribute) {
    s.textRow = row;
    s.textColumn = column;
    s.textAttribute = attribute;
}

}  // namespace

void DrawGlyphAtCursor(ServiceContext& ctx) {
    DrawGlyphRaisedBy(ctx, 0);
}

void DrawRaisedGlyph(ServiceContext& ctx) {
    DrawGlyphRaisedBy(ctx, static_cast<std::uint16_t>(ctx.state.glyphRaise * Vga::BytesPerLine));
}

// Fast painters take the string in runs read ahead of the drawing; reads
// that load the latches keep the byte-by-glyph order.
std::uint16_t PlainStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                              FontSelector selector, FarPtr text) {
    ServiceState& s = ctx.state;
    StoreCursor(s, row, column, selector.value);
    FarPtr base = CellFontBase(s, selector);
    // The font base is taken once, before the first byte: a string that
    // draws nothing leaves its segment as well.
    s.glyphSegment = base.segment;
    GlyphPainter painter(ctx, SelectedBlitter(s), base.segment, text.segment);
    const bool stopAtControls = s.text.stopAtControls == 1;
    const std::uint8_t advance = s.contextBlock.run.glyphCellWidth;
    const std::size_t runLength = painter.TakesRuns() ? RunBytes : 1;
    std::array<std::uint8_t, RunBytes> run;
    std::size_t pending = 0;
    std::uint16_t cell = CellAddress(row, column);
    std::uint32_t drawn = 0;
    // Glyphs of many tiles go to the painter as one sequence, so that it
    // draws only what shows of glyphs that cover each other.
    std::vector<GlyphPainter::PlacedGlyph> glyphs;
    const bool whole = painter.TakesRuns() && painter.TilesPerGlyph() > 1;
    StringBytes bytes(ctx.memory, painter.TakesRuns());
    FarPtr at = text;
    for (std::uint32_t n = 0; n < MaxStringBytes; ++n, at = at.Advanced(1)) {
        std::uint8_t code = bytes.At(at);
        if (code == 0) break;
        if (stopAtControls && (code < 0x20 || code == 0xFF)) break;
        if (whole) {
            glyphs.push_back({cell, code, base});
            cell = static_cast<std::uint16_t>(cell + advance);
            ++drawn;
            continue;
        }
        run[pending++] = code;
        if (pending == runLength) {
            cell = painter.PaintRun(cell, advance, base, std::span(run.data(), pending));
            drawn += static_cast<std::uint32_t>(pending);
            pending = 0;
        }
    }
    painter.PaintRun(cell, advance, base, std::span(run.data(), pending));
    painter.PaintGlyphs(glyphs);
    drawn += static_cast<std::uint32_t>(pending);
    s.stringEnd = at.offset;
    s.textColumn = static_cast<std::uint8_t>(s.textColumn + drawn);
    return s.stringEnd;
}

std::uint16_t RaisedStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                               FontSelector selector, FarPtr text, std::uint8_t raiseLines) {
    ServiceState& s = ctx.state;
    StoreCursor(s, row, column, selector.value);
    s.glyphRaise = raiseLines;
    FarPtr base = CellFontBase(s, selector);
    GlyphPainter painter(ctx, SelectedBlitter(s), base.segment, text.segment);
    auto raiseBytes = static_cast<std::uint16_t>(raiseLines * Vga::BytesPerLine);
    std::vector<GlyphPainter::PlacedGlyph> glyphs;
    const bool whole = painter.TakesRuns() && painter.TilesPerGlyph() > 1;
    FarPtr at = text;
    for (std::uint32_t n = 0; n < MaxStringBytes; ++n, at = at.Advanced(1)) {
        std::uint8_t code = ctx.memory.Read8(at);
        if (code == 0) break;
        auto cell = static_cast<std::uint16_t>(CellAddress(s.textRow, s.textColumn) - raiseBytes);
        if (whole)
            glyphs.push_back({cell, code, base});
        else
            painter.PaintGlyph(cell, base, code);
        s.textColumn = static_cast<std::uint8_t>(s.textColumn + s.contextBlock.run.glyphCellWidth);
    }
    painter.PaintGlyphs(glyphs);
    s.stringEnd = at.offset;
    return s.stringEnd;
}

// Moves one column per byte whatever the glyph cell width, and gives every cell the same
// attribute. Control codes other than 00h are written as characters.
std::uint16_t TextStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                             std::uint8_t attribute, FarPtr text) {
    ServiceState& s = ctx.state;
    StoreCursor(s, row, column, attribute);
    FarPtr at = text;
    for (std::uint32_t n = 0; n < MaxStringBytes; ++n, at = at.Advanced(1)) {
        std::uint8_t code = ctx.memory.Read8(at);
        if (code == 0) break;
        WriteTextCell(ctx, s.textRow, s.textColumn, code, attribute);
        ++s.textColumn;
    }
    s.stringEnd = at.offset;
    return s.stringEnd;
}

// The pointer is hidden around every graphics character, like every other
// frame-buffer write: the transparent blitter reprograms the controller,
// which the pointer's own drawing relies on.
void DrawCharacterAt(ServiceContext& ctx, std::uint8_t row, std::uint8_t column, std::uint8_t code,
                     std::uint8_t textAttribute) {
    ServiceState& s = ctx.state;
    StoreCursor(s, row, column, textAttribute);
    s.glyphCode = code;
    // The text screen returns before the scope is made, so neither the element colour nor the
    // pointer is touched there. Cursor and code are already stored for both screens.
    if (!ctx.GraphicsScreen()) {
        WriteTextCell(ctx, row, column, code, textAttribute);
        return;
    }
    GraphicsOutputScope scope(ctx, ElementColour::Text);
    DrawGlyphAtCursor(ctx);
}

void DrawStringAt(ServiceContext& ctx, std::uint8_t row, std::uint8_t column, FontSelector selector,
                  FarPtr text) {
    GraphicsOutputScope scope(ctx, ElementColour::Text);
    PlainStringLoop(ctx, row, column, selector, text);
}

void DrawCharacterHandler(ServiceContext& ctx, Registers& regs) {
    DrawCharacterAt(ctx, regs.BH(), regs.BL(), regs.CL(), regs.CH());
}

void DrawStringHandler(ServiceContext& ctx, Registers& regs) {
    DrawStringAt(ctx, regs.BH(), regs.BL(), FontSelector{regs.DH()}, FarPtr{regs.si, regs.es});
}

void DrawStringToControlHandler(ServiceContext& ctx, Registers& regs) {
    GraphicsOutputScope scope(ctx, ElementColour::Text);
    ctx.state.text.stopAtControls = 1;
    PlainStringLoop(ctx, regs.BH(), regs.BL(), FontSelector{regs.DH()}, FarPtr{regs.si, regs.es});
    ctx.state.text.stopAtControls = 0;
    regs.bx = ctx.state.stringEnd;
    regs.SetAL(ctx.state.textColumn);
}

void DrawRaisedCharacterHandler(ServiceContext& ctx, Registers& regs) {
    ServiceState& s = ctx.state;
    StoreCursor(s, regs.BH(), regs.BL(), regs.CH());
    s.glyphCode = regs.CL();
    s.glyphRaise = RaiseLines(regs.di);
    GraphicsOutputScope scope(ctx, ElementColour::Text);
    DrawRaisedGlyph(ctx);
}

void DrawRaisedStringHandler(ServiceContext& ctx, Registers& regs) {
    std::uint8_t raise = RaiseLines(regs.di);
    {
        GraphicsOutputScope scope(ctx, ElementColour::Text);
        RaisedStringLoop(ctx, regs.BH(), regs.BL(), FontSelector{regs.DH()},
                         FarPtr{regs.si, regs.es}, raise);
    }
    regs.SetAL(raise);
    regs.SetAH(static_cast<std::uint8_t>(regs.di % Vga::BytesPerLine));
    regs.SetCL(Vga::BytesPerLine);
}

void WriteTextStringHandler(ServiceContext& ctx, Registers& regs) {
    TextStringLoop(ctx, regs.BH(), regs.BL(), regs.DH(), FarPtr{regs.si, regs.es});
}

void GetTextCursorHandler(ServiceContext& ctx, Registers& regs) {
    regs.bx = ctx.state.stringEnd;
    regs.SetAH(ctx.state.textRow);
    regs.SetAL(ctx.state.textColumn);
}

}  // namespace velmor
