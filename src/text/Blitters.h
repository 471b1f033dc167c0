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

// The blitter named by `glyphBlitter`, opaque or transparent by `transparentText`.
BlitterChoice SelectedBlitter(const ServiceState& state);
// The PlainBlitter (1 x 1, opaque or transparent by `transparentText`).
BlitterChoice PlainChoice(const ServiceState& state);

// Draws the glyphs of one output operation with one blitter. It programs the
// graphics controller once for the blitter's mode when the first tile is
// drawn and puts it back at rest when it ends, with the latches as the last
// row read left them: the planes, the registers and `mapMaskShadow` end as
// after the blitter's own per-glyph sequence. Rows are written through the
// adapter's rules for the mode in force. When a font or string it reads lies
// in the graphics window, or the controller is not at rest, it runs the
// per-glyph register sequence with the adapter's own reads and writes.
class GlyphPainter {
public:
    GlyphPainter(ServiceContext& ctx, BlitterChoice choice, std::uint16_t fontSegment,
                 std::optional<std::uint16_t> textSegment = std::nullopt);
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
    bool TakesRuns() const { return !exact_; }
    std::uint32_t TilesPerGlyph() const {
        return std::uint32_t{choice_.widthTiles} * choice_.heightTiles;
    }
    // One tile read from client memory at `tile`.
    void PaintTileAt(std::uint16_t cellOffset, FarPtr tile);
    // One tile given as its eight stored row bytes, row 0 in the low byte.
    void PaintTile(std::uint16_t cellOffset, std::uint64_t storedRows);

    // Per-glyph register sequences and the adapter's own reads and writes,
    // whatever the fonts and the controller are (the reference the fast path
    // is checked against).
    void ForceExact() { exact_ = true; }

private:
    std::uint64_t Transformed(std::uint64_t storedRows) const;
    void UseCacheFor(FarPtr fontBase);
    std::uint64_t CachedRows(std::uint8_t code);
    std::uint64_t FetchRows(std::uint8_t code);
    template <TileMode Mode>
    std::uint16_t RunFast(std::uint16_t cellOffset, std::uint8_t advance,
                          std::span<const std::uint8_t> codes);
    void Arm();
    // The write mode, function and plane mask of the chosen renderer (and,
    // for the transparent one, its ink).
    void SetTileModeRegisters();
    void PaintFast(std::uint16_t cellOffset, std::uint64_t rows);
    void PaintLastTiles(std::span<const PlacedGlyph> glyphs);
    void BeginExactTile();
    void ExactRow(std::uint16_t offset, std::uint8_t row);
    void EndExactTile();
    void RestoreModeRegisters();
    void SettleLatches();

    ServiceContext& ctx_;
    BlitterChoice choice_;
    bool normal_;
    bool exact_;
    bool armed_ = false;
    std::uint8_t firstGlyphCode_;
    // The Polarity and the grey pattern as masks over the eight row bytes.
    std::uint64_t complementMask_;
    std::uint64_t patternMask_;
    std::uint8_t callerMask_ = 0;  // M of the transparent blitter
    std::uint8_t ink_ = 0;
    std::uint32_t mapMaskWord_ = 0;
    std::uint32_t inkWord_ = 0;
    // The latches as the last row read of the fast path left them.
    bool latchPending_ = false;
    std::uint16_t latchOffset_ = 0;
    std::uint32_t latchWord_ = 0;
    // Tiles already read during this output (client memory does not change
    // while it runs); keyed by glyph number in the bank of `cacheBase_`.
    FarPtr cacheBase_{0xFFFF, 0xFFFF};
    std::array<std::uint64_t, 4> cached_{};
    std::array<std::uint64_t, 256> cache_;  // valid where `cached_` has its bit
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
