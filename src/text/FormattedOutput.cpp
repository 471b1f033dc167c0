// Formatted strings: carriage returns and tabs (DrawFormattedString), a
// colour per character (DrawColouredString), and their text-screen form
// (WriteFormattedTextString); SetTabMode.

#include <optional>

#include "core/HandlerList.h"
#include "text/Blitters.h"
#include "text/OutputScope.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

constexpr std::uint8_t Tab = 0x09;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t TabModeGlyph = 0;
constexpr std::uint8_t TabModeStops = 2;
constexpr int TabStopColumns = 5;

// Reads a client string byte by byte for at most one segment; past the
// bound it reads 00h, so every loop ends.
class StringReader {
public:
    StringReader(Memory& memory, FarPtr text) : memory_(memory), at_(text), last_(text.offset) {}

    std::uint8_t Next() {
        if (count_ >= MaxStringBytes) {
            last_ = at_.offset;
            return 0;
        }
        last_ = at_.offset;
        std::uint8_t byte = memory_.Read8(at_);
        at_ = at_.Advanced(1);
        ++count_;
        return byte;
    }
    // Offset of the byte read last.
    std::uint16_t LastOffset() const { return last_; }

private:
    Memory& memory_;
    FarPtr at_;
    std::uint16_t last_;
    std::uint32_t count_ = 0;
};

// What NextFormattedCharacter makes of a byte.
enum class Formatted { End, Draw, Skip, Tab, CarriageReturn };

Formatted Classify(std::uint8_t byte, std::uint8_t tabMode) {
    if (byte == 0) return Formatted::End;
    if (byte == Tab) return tabMode == TabModeGlyph ? Formatted::Draw : Formatted::Tab;
    if (byte >= LineFeed && byte < CarriageReturn) return Formatted::Skip;
    if (byte == CarriageReturn) return Formatted::CarriageReturn;
    return Formatted::Draw;
}

}  // namespace

// A TAB count of 00h ends the string instead of being stepped over: the
// byte is the terminator of a string that lacks its count, and reading on
// would draw whatever follows it.
std::uint16_t FormattedStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                                  FontSelector selector, FarPtr text, StringColours colours) {
    ServiceState& s = ctx.state;
    s.textRow = row;
    s.textColumn = column;
    s.textAttribute = selector.value;
    const FarPtr base = CellFontBase(s, selector);
    const BlitterChoice choice = SelectedBlitter(s);
    const std::uint8_t tabMode = s.contextBlock.tabMode;
    const std::uint8_t advance = s.contextBlock.run.glyphCellWidth;
    const auto lineStep =
        static_cast<std::uint16_t>(BytesPerCellRow * s.contextBlock.run.glyphCellHeight);
    // A per-character colour changes the map mask between glyphs, so each
    // glyph then gets a painter of its own.
    std::optional<GlyphPainter> painter;
    if (colours == StringColours::PlaneMaskInForce)
        painter.emplace(ctx, choice, base.segment, text.segment);
    std::uint16_t lineStart = CellAddress(row, column);
    std::uint16_t cell = lineStart;
    StringReader reader(ctx.memory, text);
    for (bool more = true; more;) {
        std::uint8_t byte = reader.Next();
        switch (Classify(byte, tabMode)) {
            case Formatted::End:
                more = false;
                break;
            case Formatted::Skip:
                break;
            case Formatted::CarriageReturn:
                lineStart = static_cast<std::uint16_t>(lineStart + lineStep);
                cell = lineStart;
                break;
            case Formatted::Tab:
                if (tabMode == TabModeStops) {
                    auto n = static_cast<std::uint16_t>(cell - lineStart);
                    cell = static_cast<std::uint16_t>(cell + TabStopColumns - n % TabStopColumns);
                } else {
                    std::uint8_t count = reader.Next();
                    if (count == 0) more = false;
                    cell = static_cast<std::uint16_t>(cell + count);
                }
                break;
            case Formatted::Draw:
                if (colours == StringColours::PerCharacter) {
                    // The old painter first: the transparent one puts back the
                    // mask it was armed with as it ends.
                    painter.reset();
                    ctx.SetPlaneMask(reader.Next() ^ 0x0F);
                    painter.emplace(ctx, choice, base.segment, text.segment);
                }
                painter->PaintGlyph(cell, base, byte);
                cell = static_cast<std::uint16_t>(cell + advance);
                break;
        }
    }
    painter.reset();
    if (colours == StringColours::PerCharacter) ctx.SetPlaneMask(s.contextBlock.run.drawColour);
    s.stringEnd = reader.LastOffset();
    s.textRow = static_cast<std::uint8_t>(cell / BytesPerCellRow);
    s.textColumn = static_cast<std::uint8_t>(cell % BytesPerCellRow);
    return s.stringEnd;
}

std::uint16_t FormattedTextStringLoop(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                                      std::uint8_t attribute, FarPtr text) {
    ServiceState& s = ctx.state;
    s.textRow = row;
    s.textColumn = column;
    s.textAttribute = attribute;
    const std::uint8_t tabMode = s.contextBlock.tabMode;
    StringReader reader(ctx.memory, text);
    for (;;) {
        std::uint8_t byte = reader.Next();
        if (byte == 0) break;
        if (byte == CarriageReturn) {
            ++s.textRow;
            s.textColumn = column;
        } else if (byte == LineFeed) {
        } else if (byte == Tab && tabMode == TabModeStops) {
            auto n = static_cast<std::uint8_t>(s.textColumn - column);
            s.textColumn =
                static_cast<std::uint8_t>(s.textColumn + TabStopColumns - n % TabStopColumns);
        } else if (byte == Tab && tabMode != TabModeGlyph) {
            std::uint8_t count = reader.Next();
            if (count == 0) break;
            s.textColumn = static_cast<std::uint8_t>(s.textColumn + count);
        } else {
            WriteTextCell(ctx, s.textRow, s.textColumn, byte, attribute);
            ++s.textColumn;
        }
    }
    s.stringEnd = reader.LastOffset();
    return s.stringEnd;
}

void DrawFormattedStringHandler(ServiceContext& ctx, Registers& regs) {
    GraphicsOutputScope scope(ctx, ElementColour::Text);
    FormattedStringLoop(ctx, regs.BH(), regs.BL(), FontSelector{regs.DH()},
                        FarPtr{regs.si, regs.es});
}

// The colour bytes go to the map mask whether element colours are on or
// not; no element colour of its own is applied.
void DrawColouredStringHandler(ServiceContext& ctx, Registers& regs) {
    if (regs.AL() != 0) return;
    PointerGuard guard(ctx);
    FormattedStringLoop(ctx, regs.BH(), regs.BL(), FontSelector{regs.DH()},
                        FarPtr{regs.si, regs.es}, StringColours::PerCharacter);
}

void WriteFormattedTextStringHandler(ServiceContext& ctx, Registers& regs) {
    FormattedTextStringLoop(ctx, regs.BH(), regs.BL(), regs.DH(), FarPtr{regs.si, regs.es});
}

void SetTabModeHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.tabMode = regs.AL();
}

}  // namespace velmor
