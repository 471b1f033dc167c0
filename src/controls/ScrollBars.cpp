// The scroll bars: definition, drawing, thumb moves, saving and restoring.

#include "controls/ScrollBars.h"

#include <array>
#include <cstring>

#include "controls/Narrowing.h"
#include "graphics/CellRects.h"
#include "graphics/PixelRects.h"
#include "input/PointerGuard.h"
#include "text/Blitters.h"
#include "text/TextOutput.h"

namespace velmor {

namespace {

constexpr int ScrollBarColourSlot = 6;
constexpr int ScrollThumbColourSlot = 7;

// First codes of the pieces in bank 0 of the SystemFont (pairs take the code
// after it too).
namespace Glyph {
constexpr std::uint8_t Thumb = 0xC4;
// The two ends of a disabled horizontal bar are the halves of the thumb pair, placed singly and
// painted in the bar's colour.
constexpr std::uint8_t DisabledLeft = 0xC4;
constexpr std::uint8_t DisabledRight = 0xC5;
constexpr std::uint8_t VerticalTrack = 0xC8;
constexpr std::uint8_t VerticalTrackLast = 0xCA;
constexpr std::uint8_t VerticalDisabledFirst = 0xCC;
constexpr std::uint8_t VerticalDisabled = 0xCE;
constexpr std::uint8_t VerticalDisabledLast = 0xD0;
constexpr std::uint8_t HorizontalTrackLeft = 0xD2;
constexpr std::uint8_t HorizontalTrack = 0xD3;
constexpr std::uint8_t HorizontalDisabled = 0xD5;
constexpr std::uint8_t HorizontalTrackLast = 0xD6;
// Also the second half of the HorizontalTrackLast pair, so the track finishes on the same glyph
// whether its last piece is a pair or this single cell.
constexpr std::uint8_t HorizontalTrackRight = 0xD7;
constexpr std::uint8_t LeftEnd = 0xF6;
constexpr std::uint8_t RightEnd = 0xF8;
constexpr std::uint8_t DownArrow = 0xFA;
constexpr std::uint8_t UpArrow = 0xFC;
}  // namespace Glyph

void ClearBarCells(ServiceContext& ctx, std::uint8_t row, std::uint8_t column,
                   std::uint16_t widthCells, std::uint16_t heightCells) {
    ClearCells(ctx, CellRect{row, column, widthCells, heightCells});
}

// The line between the up arrow and the track: 16 pixels wide and 1 high.
void PaintSeparator(ServiceContext& ctx, std::uint16_t xPx, std::uint16_t y) {
    PaintPixels(ctx, PixelRect{xPx, y, 16, 1});
}

// One drawing of a bar: the pointer hidden and slot 0 on the SystemFont for
// its length; afterwards slot 0 back and the map mask at `drawColour`.
class BarDrawing {
public:
    // The client's slot is copied before the body overwrites it. A bar piece drawn without this
    // object would take its glyph from whatever font the client has in slot 0.
    explicit BarDrawing(ServiceContext& ctx)
        : ctx_(ctx), guard_(ctx), clientSlot_(ctx.state.contextBlock.run.fontSlots[0]) {
        ctx_.state.contextBlock.run.fontSlots[0] = ctx_.state.systemFont;
    }
    // Runs before guard_ is destroyed, so slot and mask are back while the guard still stands. It
    // also covers the early returns of the drawing functions, which need no clean-up of their own.
    ~BarDrawing() {
        ctx_.state.contextBlock.run.fontSlots[0] = clientSlot_;
        ctx_.ApplyElementColour(ctx_.state.contextBlock.run.drawColour);
    }
    BarDrawing(const BarDrawing&) = delete;
    BarDrawing& operator=(const BarDrawing&) = delete;

    void BarColour() { ctx_.ApplyElementColour(ctx_.state.colourScheme[ScrollBarColourSlot]); }

    // Draws in whatever colour is in force, so a caller applies BarColour first.
    void Pair(std::uint8_t code, std::uint8_t row, std::uint8_t column) {
        GlyphBlockLoop(ctx_, code, row, column, 2, 1, FontSelector{0});
    }
    void Single(std::uint8_t code, std::uint8_t row, std::uint8_t column) {
        GlyphBlockLoop(ctx_, code, row, column, 1, 1, FontSelector{0});
    }

    // A pair of the track in place of what stood there.
    void TrackPair(std::uint8_t code, std::uint8_t row, std::uint8_t column) {
        ClearBarCells(ctx_, row, column, 2, 1);
        BarColour();
        Pair(code, row, column);
    }

    // Leaves the mask at drawColour, not at the bar's colour, so a track piece drawn after a thumb
    // needs BarColour again.
    void Thumb(std::uint8_t row, std::uint8_t column) {
        ClearBarCells(ctx_, row, column, 2, 1);
        ctx_.ApplyElementColour(ctx_.state.colourScheme[ScrollThumbColourSlot]);
        Pair(Glyph::Thumb, row, column);
        ctx_.ApplyElementColour(ctx_.state.contextBlock.run.drawColour);
    }

private:
    ServiceContext& ctx_;
    PointerGuard guard_;
    FarPtr clientSlot_;
};

void DrawVerticalBar(ServiceContext& ctx) {
    // Leaves before a BarDrawing exists, so on a text screen slot 0 and the mask are not touched.
    if (!ctx.GraphicsScreen()) return;
    const ScrollBarState& b = ctx.state.contextBlock.scrollBars;
    const std::uint8_t column = b.vBarColumn;
    const std::uint8_t first = b.vBarFirst;
    const std::uint8_t last = b.vBarLast;
    const auto travel = Byte(last - first);
    BarDrawing draw(ctx);
    // Both ends count: with first 3 and last 19 the travel is 16 and 17 rows are cleared. The
    // arrow rows lie outside this area.
    ClearBarCells(ctx, first, column, 2, Word(travel + 1));
    draw.BarColour();
    PaintSeparator(ctx, Word(column * 8), Word(Byte(first - b.vBarArrows) * 8 - 1));
    // The separator's inverse form leaves the map mask at the drawing colour.
    draw.BarColour();
    if (b.vBarArrows == 1) {
        draw.Pair(Glyph::UpArrow, Byte(first - 1), column);
        draw.Pair(Glyph::DownArrow, Byte(last + 1), column);
    }
    if (b.vBarActive != 0) {
        // Stops one row short of last, which gets its own closing piece. The thumb comes after the
        // whole track because it replaces one row of it.
        for (int i = 0; i < travel; ++i) draw.Pair(Glyph::VerticalTrack, Byte(first + i), column);
        draw.Pair(Glyph::VerticalTrackLast, last, column);
        draw.Thumb(b.vBarThumb, column);
        return;
    }
    draw.Pair(Glyph::VerticalDisabledFirst, first, column);
    // A bar one row high shows only its first piece; without this return the last piece would be
    // drawn on the same row.
    if (last == first) return;
    for (int i = 1; i < travel; ++i) draw.Pair(Glyph::VerticalDisabled, Byte(first + i), column);
    draw.Pair(Glyph::VerticalDisabledLast, last, column);
}

enum class ClearTrack : std::uint8_t { No, Yes };

void DrawHorizontalBar(ServiceContext& ctx, ClearTrack clear) {
    if (!ctx.GraphicsScreen()) return;
    const ScrollBarState& b = ctx.state.contextBlock.scrollBars;
    const std::uint8_t row = b.hBarRow;
    const std::uint8_t first = b.hBarFirst;
    const std::uint8_t last = b.hBarLast;
    BarDrawing draw(ctx);
    // last is the column of the thumb's left half, so the track reaches one column further: first
    // 12 and last 27 clear 27 - 12 + 2 = 17 cells, columns 12 to 28.
    if (clear == ClearTrack::Yes) ClearBarCells(ctx, row, first, Word(Byte(last - first) + 2), 1);
    draw.BarColour();
    if (b.hBarEnds == 1) {
        draw.Pair(Glyph::LeftEnd, row, Byte(first - 2));
        draw.Pair(Glyph::RightEnd, row, Byte(last + 2));
    }
    if (b.hBarActive != 0) {
        draw.Pair(Glyph::HorizontalTrackLeft, row, first);
        // Pairs advance by two columns, so the parity of the span picks the ending. First 12 and
        // last 26: pairs at 14 to 24, column stops at 26 and the closing pair fits. First 12 and
        // last 27: pairs at 14 to 26, column stops at 28, one past last, and a single cell fills
        // it.
        int column = first + 2;
        for (; column < last; column += 2) draw.Pair(Glyph::HorizontalTrack, row, Byte(column));
        if (column == last) {
            draw.Pair(Glyph::HorizontalTrackLast, row, last);
        } else {
            draw.Single(Glyph::HorizontalTrackRight, row, Byte(column));
        }
        draw.Thumb(row, b.hBarThumb);
        return;
    }
    draw.Single(Glyph::DisabledLeft, row, first);
    const auto middle = Byte(last - first);
    // Includes last, unlike the vertical loop, because the closing cell stands at last + 1, where
    // the right half of a thumb would be.
    for (int i = 1; i <= middle; ++i) draw.Single(Glyph::HorizontalDisabled, row, Byte(first + i));
    draw.Single(Glyph::DisabledRight, row, Byte(last + 1));
}

// After a move: the track back under the old thumb cell, the thumb at the new.
void RedrawThumb(ServiceContext& ctx, ScrollBar bar, std::uint8_t oldThumb) {
    if (!ctx.GraphicsScreen()) return;
    const ScrollBarState& b = ctx.state.contextBlock.scrollBars;
    BarDrawing draw(ctx);
    if (bar == ScrollBar::Vertical) {
        const std::uint8_t code =
            oldThumb == b.vBarLast ? Glyph::VerticalTrackLast : Glyph::VerticalTrack;
        draw.TrackPair(code, oldThumb, b.vBarColumn);
        draw.Thumb(b.vBarThumb, b.vBarColumn);
        return;
    }
    // The left piece wins when first and last are the same column. At last, the pair suits an odd
    // span too, since its second half is the glyph DrawHorizontalBar puts at last + 1.
    const std::uint8_t code = oldThumb == b.hBarFirst  ? Glyph::HorizontalTrackLeft
                              : oldThumb == b.hBarLast ? Glyph::HorizontalTrackLast
                                                       : Glyph::HorizontalTrack;
    // The track goes first: the old and new pairs can share a column, and drawing the track second
    // would wipe half of the thumb.
    draw.TrackPair(code, b.hBarRow, oldThumb);
    draw.Thumb(b.hBarRow, b.hBarThumb);
}

// The list box's arrow region: the up arrow's cell and the pixels between it
// and the down arrow's.
void SetArrowRegion(ServiceState& s, std::uint8_t column, std::uint8_t upArrowRow,
                    std::uint8_t rowsBetween) {
    GridRegionRecord& arrows = s.contextBlock.listBoxRegions.arrowRegion;
    // Cells are 8 pixels: an up arrow on row 2 with 17 rows between gives top 16 and rowGap 136.
    arrows.left = Word(column * 8);
    arrows.top = Word(upArrowRow * 8);
    arrows.rowGap = Word(rowsBetween * 8);
}

template <class Move>
void MoveThumb(ServiceContext& ctx, ScrollBar bar, Move move) {
    ScrollBarState& bars = ctx.state.contextBlock.scrollBars;
    BarMapping m = ReadBar(bars, bar);
    // Noted before move changes m in place. WriteBar must then come before RedrawThumb, which
    // reads the new thumb from the block; the block is written even when move asks for no redraw.
    const std::uint8_t oldThumb = m.thumb;
    const bool redraw = move(m);
    WriteBar(bars, bar, m);
    if (redraw) RedrawThumb(ctx, bar, oldThumb);
}

}  // namespace

void InitVerticalBar(ServiceContext& ctx, ArrowCells arrows, std::uint8_t column, std::uint8_t top,
                     std::uint8_t bottom, std::uint32_t positions) {
    ScrollBarState& bars = ctx.state.contextBlock.scrollBars;
    bars.vBarArrows = arrows == ArrowCells::Yes ? 1 : 0;
    bars.vBarColumn = column;
    BarMapping m = ReadBar(bars, ScrollBar::Vertical);
    if (arrows == ArrowCells::Yes) {
        // With top 2 and bottom 20 the track is rows 3 to 19, and 20 - 2 - 1 = 17 rows lie between
        // the arrows.
        m.first = Byte(top + 1);
        m.last = Byte(bottom - 1);
        SetArrowRegion(ctx.state, column, top, Byte(bottom - top - 1));
    } else {
        m.first = top;
        m.last = bottom;
    }
    SetUpMapping(m, positions);
    // DrawVerticalBar takes everything from the block, so the new mapping has to be stored before
    // it runs.
    WriteBar(bars, ScrollBar::Vertical, m);
    DrawVerticalBar(ctx);
}

void InitHorizontalBar(ServiceContext& ctx, EndPieces ends, std::uint8_t row, std::uint8_t first,
                       std::uint8_t last, std::uint32_t positions) {
    ScrollBarState& bars = ctx.state.contextBlock.scrollBars;
    bars.hBarEnds = ends == EndPieces::Yes ? 1 : 0;
    bars.hBarRow = row;
    BarMapping m = ReadBar(bars, ScrollBar::Horizontal);
    if (ends == EndPieces::Yes) {
        // One column more than the end piece's two comes off the right, for the thumb's right
        // half. First 10 and last 30 give 12 and 27: a thumb reaches column 28 at most, and the
        // right end piece fills 29 and 30.
        m.first = Byte(first + 2);
        m.last = Byte(last - 3);
    } else {
        m.first = first;
        m.last = Byte(last - 1);
    }
    SetUpMapping(m, positions);
    WriteBar(bars, ScrollBar::Horizontal, m);
    // A bar without positions is drawn disabled over what lies there.
    DrawHorizontalBar(ctx, m.active != 0 ? ClearTrack::Yes : ClearTrack::No);
}

void MoveThumbBack(ServiceContext& ctx, ScrollBar bar, std::uint16_t units) {
    MoveThumb(ctx, bar, [units](BarMapping& m) { return MoveBack(m, units); });
}

void MoveThumbForward(ServiceContext& ctx, ScrollBar bar, std::uint16_t units) {
    MoveThumb(ctx, bar, [units](BarMapping& m) { return MoveForward(m, units); });
}

void SetThumb(ServiceContext& ctx, ScrollBar bar, std::uint32_t position) {
    MoveThumb(ctx, bar, [position](BarMapping& m) { return MoveToPosition(m, position); });
}

void DrawScrollBar(ServiceContext& ctx, ScrollBar bar) {
    if (bar == ScrollBar::Vertical) {
        DrawVerticalBar(ctx);
    } else {
        // Clears even under a disabled bar, whereas InitHorizontalBar leaves those cells alone.
        DrawHorizontalBar(ctx, ClearTrack::Yes);
    }
}

void SaveScrollBarsTo(ServiceContext& ctx, FarPtr buffer) {
    std::array<std::uint8_t, ScrollBarStateBytes> image;
    // The saved form is the raw bytes of ScrollBarState, so its field order and sizes are part of
    // what clients hold; after a change to them, blocks saved before no longer fit.
    std::memcpy(image.data(), &ctx.state.contextBlock.scrollBars, image.size());
    ctx.memory.WriteBlock(buffer, image);
}

void RestoreScrollBarsFrom(ServiceContext& ctx, FarPtr buffer) {
    std::array<std::uint8_t, ScrollBarStateBytes> image;
    ctx.memory.ReadBlock(buffer, image);
    ScrollBarState& bars = ctx.state.contextBlock.scrollBars;
    std::memcpy(&bars, image.data(), image.size());
    if (bars.vBarArrows == 1) {
        // Rebuilds the values InitVerticalBar set: first 3 and last 19 give arrow row 2 and 19 - 3
        // + 1 = 17 rows between. Without arrows the region keeps what it had.
        SetArrowRegion(ctx.state, bars.vBarColumn, Byte(bars.vBarFirst - 1),
                       Byte(bars.vBarLast - bars.vBarFirst + 1));
    }
}

}  // namespace velmor
