#pragma once
// The cell glyph blitters: they copy CellFont tiles into the planar frame
// buffer at a character cell (8 x 8 pixels, 80 bytes per scan line, so the
// cell at row r, column q starts at byte r x 640 + q). In the text mode the
// same outputs write a character and attribute word instead (WriteTextCell).
//
// Row bytes are transformed by the Polarity before use:
//
//   blitter                 normal Polarity   inverse Polarity
//   plain, opaque           complemented      as stored
//   plain, transparent      as stored         complemented
//   greyed (before pattern) complemented      as stored
//   XOR                     as stored         complemented
//
// Opaque: each row byte is written whole in the resting state with the map
// mask the caller left, so in every selected plane the 8 pixels take the
// written bits. Transparent: write mode 2, map mask 0Fh, the row byte as the
// bit mask and the ink colour (the caller's mask M XOR 0Fh) as data, each
// row read first to load the latches; afterwards the map mask is M again.
// Greyed: opaque, rows 0, 2, 4, 6 ORed with 55h and rows 1, 3, 5, 7 with AAh.
// XOR: function select XOR, each row read first, the row byte written.
// Every blitter leaves the graphics controller at rest; none hides the
// pointer or moves the text cursor.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/ServiceContext.h"
#include "graphics/Addresses.h"
#include "platform/FarPtr.h"
#include "platform/Vga.h"
#include "text/Fonts.h"

namespace velmor {

enum class TileMode : std::uint8_t { Opaque, Transparent, Greyed, Xor };

// A blitter and the shape of the glyphs it draws, in tiles.
struct BlitterChoice {
    TileMode mode = TileMode::Opaque;
    std::uint8_t widthTiles = 1;
    std::uint8_t heightTiles = 1;
    std::uint16_t tileCount = 1;
};

// The PlainBlitter (1 x 1, opaque or transparent by `transparentText`).
// (Inline, as the next: built in registers where it is used, the choice is
// not stored byte by byte and read back whole.)
inline BlitterChoice PlainChoice(const ServiceState& state) {
    return {state.contextBlock.run.transparentText ? TileMode::Transparent : TileMode::Opaque, 1, 1, 1};
}
// The blitter named by `glyphBlitter`, opaque or transparent by `transparentText`.
inline BlitterChoice SelectedBlitter(const ServiceState& state) {
    const CommandListRun& run = state.contextBlock.run;
    switch (run.glyphBlitter) {
        case GlyphBlitter::Scaled:
            return {PlainChoice(state).mode, run.glyphCellWidth, run.glyphCellHeight,
                    run.glyphTileCount};
        case GlyphBlitter::Greyed:
            return {TileMode::Greyed, 1, 1, 1};
        case GlyphBlitter::Plain:
            break;
    }
    return PlainChoice(state);
}

// Draws the glyphs of one output operation with one blitter. It programs the
// graphics controller once for the blitter's mode when the first tile is
// drawn and puts it back at rest when it ends: the planes, the latches, the
// registers and `mapMaskShadow` end as after the blitter's own per-glyph
// sequence. The rows go to the adapter as whole tiles (Vga::WriteTiles),
// which applies them by the registers in force. A font that lies in the
// graphics window, where each read loads the latches and sees the rows just
// written, is read and drawn row by row.
class GlyphPainter {
public:
    // (Inline: built where it is used, the choice and the text segment stay
    // in registers instead of being stored byte by byte and read back whole,
    // which stalls every output.)
    GlyphPainter(ServiceContext& ctx, BlitterChoice choice, std::uint16_t fontSegment,
                 std::optional<std::uint16_t> textSegment = std::nullopt)
        : ctx_(ctx),
          choice_(choice),
          oneTile_(choice.tileCount == 1 && choice.widthTiles == 1 && choice.heightTiles == 1),
          rowByRow_(TouchesPlanes(fontSegment)),
          takesRuns_(!rowByRow_ && !(textSegment && TouchesPlanes(*textSegment))),
          how_(TileWriteOf(choice.mode)),
          firstGlyphCode_(ctx.state.firstGlyphCode) {
        const bool normal = ctx.state.contextBlock.run.normalPolarity != 0;
        const bool opaque = choice.mode == TileMode::Opaque || choice.mode == TileMode::Greyed;
        complementMask_ = (opaque ? normal : !normal) ? ~0ull : 0;
        patternMask_ = choice.mode == TileMode::Greyed ? GreyPattern : 0;
    }
    ~GlyphPainter();
    GlyphPainter(const GlyphPainter&) = delete;
    GlyphPainter& operator=(const GlyphPainter&) = delete;

    // The glyph of `code` in the bank at `fontBase`, all its tiles, at the
    // cell offset; stores `glyphCode` and `glyphSegment`.
    void PaintGlyph(std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code);
    // The glyphs of `codes` one after another from the cell offset,
    // `advance` cells apart; returns the cell offset after the last.
    std::uint16_t PaintRun(std::uint16_t cellOffset, std::uint8_t advance, FarPtr fontBase,
                           std::span<const std::uint8_t> codes);
    // A whole output's glyphs in order, each at its cell offset from its bank.
    // Glyphs of many tiles drawn opaque fall onto each other's tiles: then
    // only the tiles that are the last to land on their cell are drawn, in
    // their order, which leaves every byte as the whole sequence does.
    struct PlacedGlyph {
        std::uint16_t cellOffset;
        std::uint8_t code;
        FarPtr fontBase;
    };
    void PaintGlyphs(std::span<const PlacedGlyph> glyphs);
    // Whether the caller may read ahead and hand over runs of glyphs: not
    // when reads of client memory load the latches.
    bool TakesRuns() const { return takesRuns_; }
    std::uint32_t TilesPerGlyph() const {
        return std::uint32_t{choice_.widthTiles} * choice_.heightTiles;
    }
    // One tile read from client memory at `tile`.
    void PaintTileAt(std::uint16_t cellOffset, FarPtr tile);

    // Reads and draws every font row by row, wherever the font lies (the
    // reference the tile path is checked against).
    void DrawRowByRow() { rowByRow_ = true; }

private:
    // The greyed pattern: rows 0, 2, 4, 6 take 55h, rows 1, 3, 5, 7 take AAh.
    static constexpr std::uint64_t GreyPattern = 0xAA55AA55AA55AA55ull;
    // Whether the 64 KiB window of a segment overlaps the graphics window
    // A0000h-AFFFFh, where every read loads the latches.
    static constexpr bool TouchesPlanes(std::uint16_t segment) {
        const std::uint32_t start = std::uint32_t{segment} << 4;
        return start <= 0xAFFFF && start + 0xFFFF >= 0xA0000;
    }
    // The byte sequence each blitter writes a row with (above).
    static constexpr Vga::TileWrite TileWriteOf(TileMode mode) {
        return mode == TileMode::Transparent ? Vga::TileWrite::Masked
               : mode == TileMode::Xor       ? Vga::TileWrite::ReadWrite
                                             : Vga::TileWrite::Write;
    }
    std::uint64_t Transformed(std::uint64_t storedRows) const;
    void UseBank(FarPtr fontBase);
    std::uint64_t GlyphRows(std::uint8_t code) const;
    void Arm();
    // The write mode, function and plane mask of the chosen renderer (and,
    // for the transparent one, its ink), and back at rest.
    void SetTileModeRegisters();
    void RestoreModeRegisters();
    void PaintLastTiles(std::span<const PlacedGlyph> glyphs);

    ServiceContext& ctx_;
    BlitterChoice choice_;
    // Tested on its own, not as part of the choice read back whole.
    bool oneTile_;
    bool rowByRow_;
    bool takesRuns_;
    bool armed_ = false;
    Vga::TileWrite how_;
    std::uint8_t firstGlyphCode_;
    // The Polarity and the grey pattern as masks over the eight row bytes.
    std::uint64_t complementMask_;
    std::uint64_t patternMask_;
    std::uint8_t callerMask_ = 0;  // M of the transparent blitter
    std::uint8_t ink_ = 0;
    // The bank glyphs are read from, and its 256 tiles when they lie whole in
    // ordinary RAM (client memory does not change while an output runs).
    FarPtr bankBase_{0xFFFF, 0xFFFF};
    const std::uint8_t* bank_ = nullptr;
};

// One glyph at a cell offset, each through its own blitter, in the map mask
// in force (the caller chooses the colour and hides the pointer).
void PlainBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase,
                  std::uint8_t code);
void GreyedBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase,
                   std::uint8_t code);
void XorBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code);
// Through the blitter named by `glyphBlitter`.
void SelectedGlyphBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase,
                          std::uint8_t code);

// Text mode: character and attribute into the cell (row, column) in one
// 16-bit store; stores `glyphCode`. No scaling, transparency or Polarity.
void WriteTextCell(ServiceContext& ctx, std::uint8_t row, std::uint8_t column, std::uint8_t code,
                   std::uint8_t attribute);

}  // namespace velmor
