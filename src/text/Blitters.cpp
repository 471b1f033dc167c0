/*
 * Draws font tiles into the planar frame buffer, either through a GlyphPainter that serves a whole
 * output or through free functions that build one for a single glyph. Stored rows are packed into
 * a 64-bit word, changed by two masks and handed to the adapter as whole tiles, or row by row when
 * the font may lie in the graphics window. The first tile drawn arms the mode registers and the
 * destructor puts them back, so a painter must end before other code relies on the resting state.
 * Text-mode cells bypass the painter and are written straight to memory.
 */
#include "text/Blitters.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "graphics/CellWalks.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr std::uint8_t ModeWrite2 = 0x02;
constexpr std::uint8_t ModeRest = 0x00;

// A bank of one-tile glyphs: 256 tiles of eight bytes.
constexpr std::size_t BankBytes = 256 * 8;
// The tiles handed to the adapter at a time.
constexpr std::size_t TilesAtOnce = Vga::BytesPerLine;

// Row r lands in bits 8r to 8r+7 on either byte order, the layout that complementMask_ and
// patternMask_ are built for. The plain copy gives this only on a little-endian host, hence the
// loop for others.
std::uint64_t PackRows(const std::uint8_t* bytes) {
    std::uint64_t rows = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&rows, bytes, sizeof rows);
    } else {
        for (int r = 0; r < 8; ++r) rows |= std::uint64_t{bytes[r]} << (8 * r);
    }
    return rows;
}

}  // namespace

GlyphPainter::~GlyphPainter() {
    // Without a drawn tile there is nothing to undo, and callerMask_ would still be its initial 0,
    // not a mask to put back.
    if (armed_) RestoreModeRegisters();
}

// Called before each tile or batch. The flag keeps register writes to one set per painter and
// keeps callerMask_ as the mask found before the first tile.
void GlyphPainter::Arm() {
    if (armed_) return;
    armed_ = true;
    SetTileModeRegisters();
}

void GlyphPainter::SetTileModeRegisters() {
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Transparent:
            // Taken before the plane mask is opened to all four planes, since both the ink and the
            // later restore depend on the caller's mask.
            callerMask_ = ctx_.state.mapMaskShadow;
            vga.SetGc(GcRegister::Mode, ModeWrite2);
            ctx_.SetPlaneMask(0x0F);
            // A caller mask of 0Ch gives ink 03h; bits above the four planes are dropped.
            ink_ = (callerMask_ ^ 0x0F) & 0x0F;
            break;
        case TileMode::Xor:
            vga.SetGc(GcRegister::DataRotate, GcFunction::Xor);
            break;
        case TileMode::Opaque:
        case TileMode::Greyed:
            break;
    }
}

void GlyphPainter::RestoreModeRegisters() {
    switch (choice_.mode) {
        case TileMode::Transparent:
            // The rows were the bit mask, byte by byte.
            ctx_.vga.SetGc(GcRegister::BitMask, 0xFF);
            ctx_.vga.SetGc(GcRegister::Mode, ModeRest);
            ctx_.SetPlaneMask(callerMask_);
            break;
        case TileMode::Xor:
            ctx_.vga.SetGc(GcRegister::DataRotate, GcFunction::Replace);
            break;
        case TileMode::Opaque:
        case TileMode::Greyed:
            break;
    }
}

std::uint64_t GlyphPainter::Transformed(std::uint64_t storedRows) const {
    // The complement comes first, so the pattern bits end up set in either Polarity. Greyed in
    // normal Polarity, a stored F0h in row 0 becomes 0Fh, then 5Fh with the 55h pattern.
    return (storedRows ^ complementMask_) | patternMask_;
}

// Keeps the view of the last bank, so glyphs from one bank look it up once. A null bank_ sends
// GlyphRows to client memory for each glyph; the initial base FFFF:FFFF agrees with that, as its
// offset lies above the F800h limit.
void GlyphPainter::UseBank(FarPtr fontBase) {
    if (fontBase == bankBase_) return;
    bankBase_ = fontBase;
    bank_ = nullptr;
    // The bank's tiles are read in place when none of them wraps in the segment.
    if (fontBase.offset <= 0x10000 - BankBytes)
        bank_ = ctx_.memory.PlainRamView(fontBase.Linear(), BankBytes).data();
}

std::uint64_t GlyphPainter::GlyphRows(std::uint8_t code) const {
    // Counts modulo 256 from the first glyph code: with firstGlyphCode_ 20h, code 41h is tile 21h
    // at byte 108h, and code 10h is tile F0h.
    auto number = static_cast<std::uint8_t>(code - firstGlyphCode_);
    if (bank_ != nullptr) return PackRows(bank_ + 8 * number);
    std::array<std::uint8_t, 8> bytes;
    ctx_.memory.ReadBlock(CellGlyphAddress(bankBase_, code, firstGlyphCode_), bytes);
    return PackRows(bytes.data());
}

std::uint16_t GlyphPainter::PaintRun(std::uint16_t cellOffset, std::uint8_t advance,
                                     FarPtr fontBase, std::span<const std::uint8_t> codes) {
    // Leaves the state and the registers untouched; codes.back() below needs at least one code.
    if (codes.empty()) return cellOffset;
    if (rowByRow_ || !oneTile_) {
        for (std::uint8_t code : codes) {
            PaintGlyph(cellOffset, fontBase, code);
            cellOffset = static_cast<std::uint16_t>(cellOffset + advance);
        }
        return cellOffset;
    }
    // Only the last code is stored, which is what drawing glyph by glyph would leave.
    ctx_.state.glyphCode = codes.back();
    ctx_.state.glyphSegment = fontBase.segment;
    ctx_.work.Count(codes.size());
    Arm();
    UseBank(fontBase);
    std::array<std::uint64_t, TilesAtOnce> tiles;
    // Works in batches that fit the tile array: with 80 tiles at a time, 100 codes go as 80 and
    // 20. The cell offset wraps at 64 KiB as in the loop above.
    while (!codes.empty()) {
        const std::size_t n = std::min(codes.size(), tiles.size());
        for (std::size_t i = 0; i < n; ++i) tiles[i] = Transformed(GlyphRows(codes[i]));
        ctx_.vga.WriteTiles(cellOffset, advance, std::span(tiles.data(), n), how_, ink_);
        cellOffset = static_cast<std::uint16_t>(cellOffset + n * advance);
        codes = codes.subspan(n);
    }
    return cellOffset;
}

void GlyphPainter::PaintGlyph(std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code) {
    ctx_.state.glyphCode = code;
    ctx_.state.glyphSegment = fontBase.segment;
    if (!rowByRow_ && oneTile_) {
        ctx_.work.Count(1);
        Arm();
        UseBank(fontBase);
        const std::uint64_t rows = Transformed(GlyphRows(code));
        ctx_.vga.WriteTiles(cellOffset, 0, std::span(&rows, 1), how_, ink_);
        return;
    }
    // Tiles lie row after row in the glyph data, eight bytes each, and each tile row is one cell
    // row lower on the screen. In a 2 x 2 glyph the last tile is read at +24 and drawn at cell
    // offset +641. One-tile glyphs also come here when drawing row by row.
    FarPtr glyph = CellGlyphAddress(fontBase, code, firstGlyphCode_, choice_.tileCount);
    int tile = 0;
    for (int i = 0; i < choice_.heightTiles; ++i) {
        for (int j = 0; j < choice_.widthTiles; ++j, ++tile) {
            auto offset = static_cast<std::uint16_t>(cellOffset + i * BytesPerCellRow + j);
            PaintTileAt(offset, glyph.Advanced(8 * tile));
        }
    }
}
void GlyphPainter::PaintGlyphs(std::span<const PlacedGlyph> glyphs) {
    if (glyphs.empty()) return;
    const std::uint64_t tiles = std::uint64_t{choice_.widthTiles} * choice_.heightTiles;
    const bool opaque = choice_.mode == TileMode::Opaque || choice_.mode == TileMode::Greyed;
    // With more tiles than plane offsets some tile must be overdrawn, so sorting out the visible
    // ones pays. Transparent and XOR tiles combine with what lies below them, and a font read row
    // by row may see earlier output, so those are drawn in full.
    if (!rowByRow_ && opaque && tiles > 1 && glyphs.size() * tiles > Vga::PlaneSize) {
        PaintLastTiles(glyphs);
        return;
    }
    for (const PlacedGlyph& glyph : glyphs)
        PaintGlyph(glyph.cellOffset, glyph.fontBase, glyph.code);
}

// A tile covers the eight bytes from its cell offset down, and a tile at the
// same offset later covers the same eight: the last tile at each offset is
// all that can show. Glyphs are taken from the last, each tile row as a run
// of offsets, and only offsets no later tile has taken are kept; a glyph at
// the offset of a later one has nothing left to take, nor have its tile rows
// that a later glyph lower down covers.
void GlyphPainter::PaintLastTiles(std::span<const PlacedGlyph> glyphs) {
    constexpr std::uint32_t Offsets = Vga::PlaneSize;
    const std::uint32_t width = choice_.widthTiles, height = choice_.heightTiles;
    FreeUnits free(Offsets, ctx_.work);
    struct Kept {
        std::uint32_t glyph;
        std::uint32_t tile;
        std::uint16_t offset;
    };
    std::vector<Kept> kept;
    std::vector<bool> glyphAt(Offsets, false);
    // Stops early once each offset has its final tile, as earlier glyphs can then no longer show.
    for (std::size_t g = glyphs.size(); g-- > 0 && kept.size() < Offsets;) {
        const std::uint16_t cell = glyphs[g].cellOffset;
        ctx_.work.Count(1);
        // All glyphs share one shape, so a later one at the same cell covers this one completely.
        if (glyphAt[cell]) continue;
        glyphAt[cell] = true;
        // A later glyph k tile rows lower covers tile rows k and below of this one.
        std::uint32_t rows = 1;
        while (rows < height && !glyphAt[static_cast<std::uint16_t>(cell + rows * BytesPerCellRow)])
            ++rows;
        ctx_.work.Count(rows);
        // Bottom row first, because a tall glyph can wrap round the plane onto itself and its
        // later tiles must win. Tile row 205 starts 131200 bytes down, which is 128 past the start
        // of row 0 after two wraps.
        for (std::uint32_t i = rows; i-- > 0;) {
            const auto start = static_cast<std::uint16_t>(cell + i * BytesPerCellRow);
            const std::uint32_t end = start + width;
            // A tile row that crosses the end of the plane is split in two. Start FFFEh with width
            // 4 gives FFFEh to FFFFh and 0 to 1; without a crossing the second piece is empty.
            const std::uint32_t pieces[2][2] = {{start, std::min(end, Offsets)},
                                                {0, end > Offsets ? end - Offsets : 0}};
            for (const auto& piece : pieces)
                for (std::uint32_t at = free.Find(piece[0]); at < piece[1];
                     at = free.Find(at + 1)) {
                    free.Take(at);
                    // The 16-bit subtraction undoes the wrap: offset 1 in a row starting at FFFEh
                    // is tile column 3.
                    auto j = static_cast<std::uint16_t>(at - start);
                    kept.push_back({static_cast<std::uint32_t>(g), i * width + j,
                                    static_cast<std::uint16_t>(at)});
                }
        }
    }
    // Back to drawing order. Each offset occurs once, so the pixels do not depend on it, but the
    // last tile drawn is then that of the full sequence.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.glyph != b.glyph ? a.glyph < b.glyph : a.tile < b.tile;
    });
    for (const Kept& k : kept) {
        const PlacedGlyph& glyph = glyphs[k.glyph];
        FarPtr data =
            CellGlyphAddress(glyph.fontBase, glyph.code, firstGlyphCode_, choice_.tileCount);
        PaintTileAt(k.offset, data.Advanced(static_cast<int>(8 * k.tile)));
    }
    // PaintTileAt stores neither field, so the values of the last glyph are set here even if
    // earlier glyphs were skipped.
    ctx_.state.glyphCode = glyphs.back().code;
    ctx_.state.glyphSegment = glyphs.back().fontBase.segment;
}

void GlyphPainter::PaintTileAt(std::uint16_t cellOffset, FarPtr tile) {
    ctx_.work.Count(1);
    Arm();
    if (!rowByRow_) {
        std::array<std::uint8_t, 8> bytes;
        ctx_.memory.ReadBlock(tile, bytes);
        const std::uint64_t rows = Transformed(PackRows(bytes.data()));
        ctx_.vga.WriteTiles(cellOffset, 0, std::span(&rows, 1), how_, ink_);
        return;
    }
    // Each row byte is read just before its row is drawn, as the blitter's
    // loop does: a font in the graphics window sees the rows already written.
    for (int r = 0; r < 8; ++r) {
        // The byte is moved to its row's place so that the masks for row r apply, then moved back;
        // the cast drops the bits of the other rows.
        std::uint64_t stored = std::uint64_t{ctx_.memory.Read8(tile.Advanced(r))} << (8 * r);
        auto row = static_cast<std::uint8_t>(Transformed(stored) >> (8 * r));
        ctx_.vga.WriteTileRow(static_cast<std::uint16_t>(cellOffset + r * Vga::BytesPerLine), row,
                              how_, ink_);
    }
}

namespace {

void RunBlitter(ServiceContext& ctx, BlitterChoice choice, std::uint16_t cellOffset,
                FarPtr fontBase, std::uint8_t code) {
    // The painter ends with this function, so each single-glyph call returns with the controller
    // at rest.
    GlyphPainter painter(ctx, choice, fontBase.segment);
    painter.PaintGlyph(cellOffset, fontBase, code);
}

}  // namespace

void PlainBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase,
                  std::uint8_t code) {
    RunBlitter(ctx, PlainChoice(ctx.state), cellOffset, fontBase, code);
}

void GreyedBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase,
                   std::uint8_t code) {
    RunBlitter(ctx, {TileMode::Greyed, 1, 1, 1}, cellOffset, fontBase, code);
}

void XorBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code) {
    RunBlitter(ctx, {TileMode::Xor, 1, 1, 1}, cellOffset, fontBase, code);
}

void SelectedGlyphBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase,
                          std::uint8_t code) {
    RunBlitter(ctx, SelectedBlitter(ctx.state), cellOffset, fontBase, code);
}

void WriteTextCell(ServiceContext& ctx, std::uint8_t row, std::uint8_t column, std::uint8_t code,
                   std::uint8_t attribute) {
    ctx.state.glyphCode = code;
    // The character is the low byte and the attribute the high one: code 41h with attribute 07h is
    // stored as 0741h.
    ctx.memory.Write16(FarPtr{TextCellAddress(row, column), TextSegment},
                       static_cast<std::uint16_t>(code | attribute << 8));
}

}  // namespace velmor
