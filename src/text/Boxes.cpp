// Glyph boxes (plain and with an icon), their removal, and button labels.

#include <vector>

#include "graphics/CellRects.h"
#include "graphics/DrawingState.h"
#include "graphics/SaveBuffer.h"
#include "input/PointerGuard.h"
#include "text/Decorations.h"
#include "text/TextOutput.h"
#include "text/Windows.h"

namespace velmor {

namespace {

// The last row and column of a box, in 8 bits.
std::uint8_t LastOf(std::uint8_t first, std::uint16_t count) {
    // 3 cells from 5 end at 7. A count of 0 would give the cell before the first, so callers rule
    // out empty boxes beforehand.
    return static_cast<std::uint8_t>(first + count - 1);
}

std::uint8_t Offset(std::uint8_t first, std::uint32_t n) {
    return static_cast<std::uint8_t>(first + n);
}

// The first of the side rows 1 to height - 2 worth drawing: rows wrap at 8
// bits, and a row that comes round again draws the same glyphs in the same
// cells as the last time, over whatever came between.
std::uint32_t FirstSideRow(std::uint16_t height) {
    constexpr std::uint32_t Rows = 256;
    return height > Rows + 1 ? height - 1u - Rows : 1u;
}

void PaintBoxGlyphs(ServiceContext& ctx, const CellRect& box) {
    ServiceState& s = ctx.state;
    SystemFontInSlot0 lend(s);
    s.textAttribute = 0;
    const FarPtr base = CellFontBase(s, FontSelector{0});
    const std::uint8_t right = LastOf(box.column, box.width);
    const std::uint32_t middles = MiddleCells(box.width);
    GlyphPainter painter(ctx, SelectedBlitter(s), base.segment);
    PaintGlyphRow(painter, base, SystemGlyph::BoxTop, box.row, box.column, right, middles);
    for (std::uint32_t i = FirstSideRow(box.height); i + 1 < box.height; ++i) {
        std::uint8_t row = Offset(box.row, i);
        painter.PaintGlyph(CellAddress(row, box.column), base, SystemGlyph::BoxSides.left);
        painter.PaintGlyph(CellAddress(row, right), base, SystemGlyph::BoxSides.right);
    }
    if (box.height >= 2)
        PaintGlyphRow(painter, base, SystemGlyph::BoxBottom, LastOf(box.row, box.height),
                      box.column, right, middles);
}

// The icon block reads the client's own slot 0, bank 1.
void PaintIcon(ServiceContext& ctx, const CellRect& box, BoxIcon icon) {
    const bool first = icon == BoxIcon::First;
    // Only the first icon brings a plane mask of its own; the second is drawn in the mask in
    // force. That is why the drawing colour is restored after the first alone.
    if (first) ctx.SetPlaneMask(FirstIconPlaneMask);
    GlyphBlockLoop(ctx, first ? FirstIconCode : SecondIconCode, Offset(box.row, 1),
                   Offset(box.column, 2), IconColumns, IconRows, FontSelector{IconBank});
    if (first) ctx.RestoreDrawColour();
}

void DrawTextBox(ServiceContext& ctx, const CellRect& box) {
    const std::uint8_t attribute = ctx.state.contextBlock.run.textModeAttribute;
    SaveCells(ctx, box);
    TextFill(ctx, box, TextGlyph::Blank, attribute);
    if (box.width == 0 || box.height == 0) return;
    const std::uint8_t right = LastOf(box.column, box.width);
    const std::uint32_t middles = MiddleCells(box.width);
    WriteTextRow(ctx, TextGlyph::BoxTop, box.row, box.column, right, middles, attribute);
    for (std::uint32_t i = FirstSideRow(box.height); i + 1 < box.height; ++i) {
        std::uint8_t row = Offset(box.row, i);
        WriteTextChar(ctx, row, box.column, TextGlyph::Side, attribute);
        WriteTextChar(ctx, row, right, TextGlyph::Side, attribute);
    }
    if (box.height >= 2)
        WriteTextRow(ctx, TextGlyph::Bottom, LastOf(box.row, box.height), box.column, right,
                     middles, attribute);
}

}  // namespace

// The order matters: save what lies beneath, clear, draw the frame, then the icon on top. The icon
// also has to wait until PaintBoxGlyphs has given slot 0 back to the client. The text screen
// ignores `icon`.
void DrawBoxShape(ServiceContext& ctx, const CellRect& box, BoxIcon icon) {
    if (!ctx.GraphicsScreen()) {
        DrawTextBox(ctx, box);
        return;
    }
    // Held from before the save until the icon is done, so the pointer is out of the way both when
    // the cells are read and when they are painted.
    PointerGuard guard(ctx);
    SaveCells(ctx, box);
    // The clear leaves the map mask at the drawing colour, which the frame is drawn in.
    ClearCells(ctx, box);
    if (box.width == 0 || box.height == 0) return;
    PaintBoxGlyphs(ctx, box);
    if (icon != BoxIcon::None) PaintIcon(ctx, box, icon);
}

// Counterpart of DrawBoxShape, whose SaveCells call must have come first.
void RemoveBoxShape(ServiceContext& ctx, const CellRect& box) {
    RestoreCells(ctx, box);
    ctx.RestoreDrawColour();
}

void DrawButtonLabelAt(ServiceContext& ctx, std::uint8_t top, std::uint8_t left,
                       std::uint8_t innerColumns, std::uint8_t attribute, FarPtr label) {
    ServiceState& s = ctx.state;
    const std::uint8_t lower = Offset(top, 1);
    const std::uint8_t first = Offset(left, 1);
    if (!ctx.GraphicsScreen()) {
        // The text screen has no half rows to centre it on: the label alone,
        // on the button's top row.
        TextStringLoop(ctx, top, first, attribute, label);
        return;
    }
    ctx.ApplyElementColour(s.colourScheme[ColourSlot::Icon]);
    PointerGuard guard(ctx);
    {
        SystemFontInSlot0 lend(s);
        s.textAttribute = 0;
        const FarPtr base = CellFontBase(s, FontSelector{0});
        const std::uint8_t end = Offset(left, innerColumns + 1u);
        // The whole button to the painter at once: glyphs of many tiles
        // cover each other, and it draws only what shows.
        std::vector<GlyphPainter::PlacedGlyph> glyphs;
        const auto place = [&](std::uint8_t row, std::uint8_t column, std::uint8_t code) {
            glyphs.push_back({CellAddress(row, column), code, base});
        };
        place(top, left, SystemGlyph::ButtonUpper.left);
        place(lower, left, SystemGlyph::ButtonLower.left);
        for (std::uint32_t i = 0; i < innerColumns; ++i) {
            const std::uint8_t column = Offset(first, i);
            place(top, column, SystemGlyph::ButtonUpper.middle);
            place(lower, column, SystemGlyph::ButtonLower.middle);
        }
        place(top, end, SystemGlyph::ButtonUpper.right);
        place(lower, end, SystemGlyph::ButtonLower.right);
        GlyphPainter(ctx, SelectedBlitter(s), base.segment).PaintGlyphs(glyphs);
    }
    RaisedStringLoop(ctx, lower, first, FontSelector{attribute}, label, DecorationRaiseLines);
    ctx.RestoreDrawColour();
}

}  // namespace velmor
