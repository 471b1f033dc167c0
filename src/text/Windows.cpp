// Window frames, title bars, opening and closing windows, window titles.

#include "text/Windows.h"

#include "graphics/CellRects.h"
#include "graphics/DrawingState.h"
#include "graphics/PixelRects.h"
#include "graphics/SaveBuffer.h"
#include "input/PointerGuard.h"
#include "text/Decorations.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

// Takes window corners through one shape routine that branches on the screen in use: glyphs
// through a painter in graphics, character and attribute cells in text. Opening builds on that
// routine, saving the covered cells first when save-under is on; closing either restores those
// cells or fills the area with the desktop pattern. Each graphics path that applies an element
// colour returns to the drawing colour before it ends. Cell arithmetic wraps in 8 bits, while row
// counts for sides and bottom are compared as ints.
constexpr std::uint8_t WindowSideBank = 1;
constexpr std::uint8_t LightAttribute = 0x70;  // black on light grey

// Wraps in 8 bits: columns 10 to 20 give 11, but 0 to 255 gives 0.
std::uint8_t WidthOf(const WindowCorners& c) {
    return static_cast<std::uint8_t>(c.right - c.left + 1);
}

// A row or column n cells on, in 8 bits.
std::uint8_t Past(std::uint8_t cell, int n) {
    return static_cast<std::uint8_t>(cell + n);
}

// Rows strictly between the title bar and the bottom row.
std::uint32_t SideRows(const WindowCorners& c) {
    // Taken in int so that a bottom at or above the title bar goes negative and counts as no rows
    // instead of wrapping to a large number. Top 5, bottom 9 gives 2: rows 7 and 8.
    int rows = int{c.bottom} - int{c.top} - 2;
    return rows > 0 ? static_cast<std::uint32_t>(rows) : 0;
}

// The bottom row is drawn only below the title bar.
bool HasBottom(const WindowCorners& c) {
    // `c.top + 1` is an int, so a top of 255 compares with 256 and never has a bottom row.
    return c.bottom > c.top + 1;
}

// One painter serves both banks: it is set up with bank 0's segment, and each call passes the bank
// its glyph comes from.
void PaintWindowGlyphs(ServiceContext& ctx, const WindowCorners& c, WindowShape shape) {
    const ServiceState& s = ctx.state;
    const std::uint32_t middles = MiddleCells(WidthOf(c));
    const bool second = shape == WindowShape::SecondTitleBar;
    FarPtr bank0 = SystemFontBank(s, 0);
    GlyphPainter painter(ctx, PlainChoice(s), bank0.segment);
    PaintGlyphRow(painter, bank0, second ? SystemGlyph::PlainTitleUpper : SystemGlyph::TitleUpper,
                  c.top, c.left, c.right, middles);
    PaintGlyphRow(painter, bank0, second ? SystemGlyph::PlainTitleLower : SystemGlyph::TitleLower,
                  Past(c.top, 1), c.left, c.right, middles);
    // Both title bar styles end here; only a full frame has sides and a bottom.
    if (shape != WindowShape::Frame) return;
    FarPtr bank1 = SystemFontBank(s, WindowSideBank);
    for (std::uint32_t i = 0; i < SideRows(c); ++i) {
        std::uint8_t row = Past(c.top, static_cast<int>(i) + 2);
        painter.PaintGlyph(CellAddress(row, c.left), bank1, SystemGlyph::WindowLeftSide);
        painter.PaintGlyph(CellAddress(row, c.right), bank1, SystemGlyph::WindowRightSide);
    }
    if (HasBottom(c))
        PaintGlyphRow(painter, bank0, SystemGlyph::WindowBottom, c.bottom, c.left, c.right,
                      middles);
}

void DrawGraphicsWindowShape(ServiceContext& ctx, const WindowCorners& c, WindowShape shape) {
    // Declared first and so destroyed last: the pointer stays hidden until the drawing colour is
    // back.
    PointerGuard guard(ctx);
    ClearCells(ctx, CellRect{c.top, c.left, WidthOf(c), 2});
    ctx.ApplyElementColour(ctx.state.colourScheme[ColourSlot::Frame]);
    PaintWindowGlyphs(ctx, c, shape);
    ctx.RestoreDrawColour();
}

// The text window's attribute: black on grey with the frame colour as the
// foreground while element colours are on.
std::uint8_t TextFrameAttribute(const ServiceState& s) {
    if (s.contextBlock.elementColoursOn != 1) return s.contextBlock.run.textModeAttribute;
    // The colour fills the low four bits under the grey background: client colour 4 gives 74h.
    return static_cast<std::uint8_t>(LightAttribute +
                                     ClientColour(s.colourScheme[ColourSlot::Frame]));
}

// No map mask is involved here: the colour travels with every cell as its attribute.
void DrawTextWindowShape(ServiceContext& ctx, const WindowCorners& c, WindowShape shape) {
    const std::uint8_t attribute = TextFrameAttribute(ctx.state);
    const std::uint32_t middles = MiddleCells(WidthOf(c));
    WriteTextRow(ctx, TextGlyph::WindowTop, c.top, c.left, c.right, middles, attribute);
    WriteTextRow(ctx, TextGlyph::WindowSecond, Past(c.top, 1), c.left, c.right, middles, attribute);
    if (shape != WindowShape::Frame) return;
    for (std::uint32_t i = 0; i < SideRows(c); ++i) {
        std::uint8_t row = Past(c.top, static_cast<int>(i) + 2);
        WriteTextChar(ctx, row, c.left, TextGlyph::Side, attribute);
        WriteTextChar(ctx, row, c.right, TextGlyph::Side, attribute);
    }
    if (HasBottom(c))
        WriteTextRow(ctx, TextGlyph::Bottom, c.bottom, c.left, c.right, middles, attribute);
}

}  // namespace

CellRect WindowArea(const WindowCorners& c) {
    // The height wraps like the width: rows 2 to 10 give 9, rows 0 to 255 give 0.
    return CellRect{c.top, c.left, WidthOf(c), static_cast<std::uint8_t>(c.bottom - c.top + 1)};
}

void DrawWindowShape(ServiceContext& ctx, const WindowCorners& corners, WindowShape shape) {
    if (ctx.GraphicsScreen())
        DrawGraphicsWindowShape(ctx, corners, shape);
    else
        DrawTextWindowShape(ctx, corners, shape);
}

void OpenWindowAt(ServiceContext& ctx, const WindowCorners& c) {
    const CellRect area = WindowArea(c);
    if (ctx.GraphicsScreen()) {
        // Taken before the save, so the pointer's image does not end up in the saved cells.
        PointerGuard guard(ctx);
        // Must come before the clear, or closing would put back blank cells.
        if (ctx.state.contextBlock.saveUnderOn == 1) SaveCells(ctx, area);
        ClearCells(ctx, area);
        DrawWindowShape(ctx, c, WindowShape::Frame);
        return;
    }
    if (ctx.state.contextBlock.saveUnderOn == 1) SaveCells(ctx, area);
    DrawWindowShape(ctx, c, WindowShape::Frame);
    // Starts below the two title rows and right of the left side: top 5, left 10, bottom 9 gives
    // row 7, column 11, 2 rows high.
    const CellRect inside{Past(c.top, 2), Past(c.left, 1),
                          static_cast<std::uint16_t>(MiddleCells(WidthOf(c))),
                          static_cast<std::uint16_t>(SideRows(c))};
    // A window too small to have an inside has nothing to blank (and no
    // status to leave for it).
    if (inside.width != 0 && inside.height != 0)
        TextFill(ctx, inside, TextGlyph::Blank, ctx.state.contextBlock.run.textModeAttribute);
}

void CloseWindowAt(ServiceContext& ctx, const WindowCorners& c) {
    ServiceState& s = ctx.state;
    const CellRect area = WindowArea(c);
    // The flag is read again at closing, so changing it while a window is open changes how that
    // window is removed.
    if (s.contextBlock.saveUnderOn == 1) {
        RestoreCells(ctx, area);
        return;
    }
    const auto& pattern = s.contextBlock.desktopPattern;
    if (!ctx.GraphicsScreen()) {
        // On the text screen the pattern's first two bytes serve as character and attribute.
        TextFill(ctx, area, pattern[0], pattern[1]);
        return;
    }
    ctx.ApplyElementColour(s.colourScheme[ColourSlot::Desktop]);
    // The mask shadow is passed after the desktop colour has been applied, so these two steps must
    // keep their order.
    CellFill(ctx, area, pattern, s.mapMaskShadow);
    // A fill stopped by its validation leaves the mask alone.
    ctx.RestoreDrawColour();
}

void DrawWindowTitleAt(ServiceContext& ctx, std::uint8_t top, std::uint8_t left, std::uint8_t right,
                       std::uint8_t attribute, FarPtr title) {
    const std::uint32_t length = StringLength(ctx.memory, title);
    const auto half = static_cast<std::uint8_t>(static_cast<std::uint8_t>(right - left) / 2);
    // An empty title is handled apart because `length - 1` is unsigned and would wrap. Left 10,
    // right 30, length 5: half 10, lead 2, start 18, so the title covers columns 18 to 22 around
    // column 20. With an even length the extra character falls on the right.
    const auto lead = static_cast<std::uint8_t>(length == 0 ? 0 : (length - 1) / 2);
    const auto start = static_cast<std::uint8_t>(left + half - lead);
    if (!ctx.GraphicsScreen()) {
        TextStringLoop(ctx, top, start, attribute, title);
        return;
    }
    const std::uint8_t barMiddle = Past(top, 1);
    PointerGuard guard(ctx);
    ClearPixels(ctx, PixelRect{static_cast<std::uint16_t>(start * 8),
                               static_cast<std::uint16_t>(barMiddle * 8 - DecorationRaiseLines),
                               length * 8, 8});
    ctx.ApplyElementColour(ctx.state.colourScheme[ColourSlot::Title]);
    // Draws in the mask in force, hence the title colour just before. It also moves the text
    // cursor and `stringEnd` to the title's end and leaves `glyphRaise` at 4.
    RaisedStringLoop(ctx, barMiddle, start, FontSelector{attribute}, title, DecorationRaiseLines);
    ctx.RestoreDrawColour();
}

}  // namespace velmor
