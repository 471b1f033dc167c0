#include "text/Blitters.h"
#include "platform/Hardware.h"

#include <algorithm>
#include <vector>

#include "graphics/CellWalks.h"

namespace velmor {

namespace {

constexpr std::uint32_t Spread(std::uint8_t b) {
    return SpreadByte(b);
}
constexpr std::uint32_t NibbleWord(std::uint8_t nibble) {
    return NibbleToPlanes(nibble);
}

// The greyed pattern: rows 0, 2, 4, 6 take 55h, rows 1, 3, 5, 7 take AAh.
constexpr std::uint64_t GreyPattern = 0xAA55AA55AA55AA55ull;

constexpr std::uint8_t ModeWrite2 = 0x02;
constexpr std::uint8_t ModeRest = 0x00;

// Whether the 64 KiB window of a segment overlaps the graphics window
// A0000h-AFFFFh, where every read loads the latches.
bool TouchesPlanes(std::uint16_t segment) {
    std::uint32_t start = std::uint32_t{segment} << 4;
    return start <= 0xAFFFF && start + 0xFFFF >= 0xA0000;
}

std::uint64_t PackRows(const std::array<std::uint8_t, 8>& bytes) {
    std::uint64_t rows = 0;
    for (int r = 0; r < 8; ++r) rows |= std::uint64_t{bytes[r]} << (8 * r);
    return rows;
}

}  // namespace

BlitterChoice PlainChoice(const ServiceState& state) {
    return {state.contextBlock.run.transparentText ? TileMode::Transparent : TileMode::Opaque, 1,
            1, 1};
}

BlitterChoice SelectedBlitter(const ServiceState& state) {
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

GlyphPainter::GlyphPainter(ServiceContext& ctx, BlitterChoice choice, std::uint16_t fontSegment,
                           std::optional<std::uint16_t> textSegment)
    : ctx_(ctx),
      choice_(choice),
      normal_(ctx.state.contextBlock.run.normalPolarity != 0),
      exact_(!ctx.vga.AtRest() || ctx.vga.RotateCount() != 0 || TouchesPlanes(fontSegment) ||
             (textSegment && TouchesPlanes(*textSegment))),
      firstGlyphCode_(ctx.state.firstGlyphCode) {
    bool complement =
        (choice.mode == TileMode::Opaque || choice.mode == TileMode::Greyed) ? normal_ : !normal_;
    complementMask_ = complement ? ~0ull : 0;
    patternMask_ = choice.mode == TileMode::Greyed ? GreyPattern : 0;
}

GlyphPainter::~GlyphPainter() {
    if (!armed_) return;
    RestoreModeRegisters();
    SettleLatches();
}

// The registers the blitter's mode changed, back at rest.
void GlyphPainter::RestoreModeRegisters() {
    switch (choice_.mode) {
        case TileMode::Transparent:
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
    return (storedRows ^ complementMask_) | patternMask_;
}

void GlyphPainter::UseCacheFor(FarPtr fontBase) {
    if (fontBase == cacheBase_) return;
    cacheBase_ = fontBase;
    cached_.fill(0);
}

inline std::uint64_t GlyphPainter::CachedRows(std::uint8_t code) {
    auto number = static_cast<std::uint8_t>(code - firstGlyphCode_);
    if (cached_[number >> 6] & (std::uint64_t{1} << (number & 63))) return cache_[number];
    return FetchRows(code);
}

std::uint64_t GlyphPainter::FetchRows(std::uint8_t code) {
    auto number = static_cast<std::uint8_t>(code - firstGlyphCode_);
    std::array<std::uint8_t, 8> bytes;
    ctx_.memory.ReadBlock(CellGlyphAddress(cacheBase_, code, firstGlyphCode_), bytes);
    cached_[number >> 6] |= std::uint64_t{1} << (number & 63);
    return cache_[number] = PackRows(bytes);
}

namespace {

// The eight rows of one tile written as the adapter combines them in the
// mode armed: write mode 0 replace; write mode 2 through the row as bit mask
// after a read; write mode 0 XOR after a read. Gives the last word read.
template <TileMode Mode>
inline std::uint32_t PaintRows(Vga& vga, std::uint16_t offset, std::uint64_t rows,
                               std::uint32_t mapMask, std::uint32_t inkWord) {
    std::uint32_t word = 0;
    for (int r = 0; r < 8; ++r, offset = static_cast<std::uint16_t>(offset + Vga::BytesPerLine)) {
        word = vga.PlaneWord(offset);
        std::uint32_t data = Spread(static_cast<std::uint8_t>(rows >> (8 * r)));
        if constexpr (Mode == TileMode::Transparent) {
            std::uint32_t mask = data & mapMask;
            vga.SetPlaneWord(offset, (word & ~mask) | (inkWord & mask));
        } else if constexpr (Mode == TileMode::Xor) {
            vga.SetPlaneWord(offset, word ^ (data & mapMask));
        } else {
            vga.SetPlaneWord(offset, (word & ~mapMask) | (data & mapMask));
        }
    }
    return word;
}

// Opaque with every plane selected: the rows replace the four planes whole.
inline void StoreRows(Vga& vga, std::uint16_t offset, std::uint64_t rows) {
    for (int r = 0; r < 8; ++r, offset = static_cast<std::uint16_t>(offset + Vga::BytesPerLine))
        vga.SetPlaneWord(offset, Spread(static_cast<std::uint8_t>(rows >> (8 * r))));
}

constexpr bool ReadsRows(TileMode mode) {
    return mode == TileMode::Transparent || mode == TileMode::Xor;
}

}  // namespace

template <TileMode Mode>
std::uint16_t GlyphPainter::RunFast(std::uint16_t cellOffset, std::uint8_t advance,
                                    std::span<const std::uint8_t> codes) {
    Vga& vga = ctx_.vga;
    const std::uint32_t mapMask = mapMaskWord_;
    const std::uint32_t inkWord = inkWord_;
    std::uint16_t cell = cellOffset;
    std::uint16_t lastCell = cell;
    std::uint32_t lastWord = 0;
    if (Mode == TileMode::Opaque && mapMask == 0xFFFFFFFF) {
        for (std::uint8_t code : codes) {
            StoreRows(vga, cell, Transformed(CachedRows(code)));
            cell = static_cast<std::uint16_t>(cell + advance);
        }
        return cell;
    }
    for (std::uint8_t code : codes) {
        std::uint64_t rows = Transformed(CachedRows(code));
        lastWord = PaintRows<Mode>(vga, cell, rows, mapMask, inkWord);
        lastCell = cell;
        cell = static_cast<std::uint16_t>(cell + advance);
    }
    if constexpr (ReadsRows(Mode)) {
        latchPending_ = true;
        latchOffset_ = static_cast<std::uint16_t>(lastCell + 7 * Vga::BytesPerLine);
        latchWord_ = lastWord;
    }
    return cell;
}

std::uint16_t GlyphPainter::PaintRun(std::uint16_t cellOffset, std::uint8_t advance,
                                     FarPtr fontBase, std::span<const std::uint8_t> codes) {
    if (codes.empty()) return cellOffset;
    if (exact_ || choice_.tileCount != 1 || choice_.widthTiles != 1 || choice_.heightTiles != 1) {
        for (std::uint8_t code : codes) {
            PaintGlyph(cellOffset, fontBase, code);
            cellOffset = static_cast<std::uint16_t>(cellOffset + advance);
        }
        return cellOffset;
    }
    ctx_.state.glyphCode = codes.back();
    ctx_.state.glyphSegment = fontBase.segment;
    ctx_.work.Count(codes.size());
    Arm();
    UseCacheFor(fontBase);
    switch (choice_.mode) {
        case TileMode::Opaque:
        case TileMode::Greyed:
            return RunFast<TileMode::Opaque>(cellOffset, advance, codes);
        case TileMode::Transparent:
            return RunFast<TileMode::Transparent>(cellOffset, advance, codes);
        case TileMode::Xor:
            return RunFast<TileMode::Xor>(cellOffset, advance, codes);
    }
    return cellOffset;
}

void GlyphPainter::PaintGlyph(std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code) {
    ctx_.state.glyphCode = code;
    ctx_.state.glyphSegment = fontBase.segment;
    if (!exact_ && choice_.tileCount == 1 && choice_.widthTiles == 1 && choice_.heightTiles == 1) {
        ctx_.work.Count(1);
        Arm();
        UseCacheFor(fontBase);
        PaintFast(cellOffset, Transformed(CachedRows(code)));
        return;
    }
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
    if (!exact_ && opaque && tiles > 1 && glyphs.size() * tiles > Vga::PlaneSize) {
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
    for (std::size_t g = glyphs.size(); g-- > 0 && kept.size() < Offsets;) {
        const std::uint16_t cell = glyphs[g].cellOffset;
        ctx_.work.Count(1);
        if (glyphAt[cell]) continue;
        glyphAt[cell] = true;
        // A later glyph k tile rows lower covers tile rows k and below of this one.
        std::uint32_t rows = 1;
        while (rows < height && !glyphAt[static_cast<std::uint16_t>(cell + rows * BytesPerCellRow)])
            ++rows;
        ctx_.work.Count(rows);
        for (std::uint32_t i = rows; i-- > 0;) {
            const auto start = static_cast<std::uint16_t>(cell + i * BytesPerCellRow);
            const std::uint32_t end = start + width;
            const std::uint32_t pieces[2][2] = {{start, std::min(end, Offsets)},
                                                {0, end > Offsets ? end - Offsets : 0}};
            for (const auto& piece : pieces)
                for (std::uint32_t at = free.Find(piece[0]); at < piece[1];
                     at = free.Find(at + 1)) {
                    free.Take(at);
                    auto j = static_cast<std::uint16_t>(at - start);
                    kept.push_back({static_cast<std::uint32_t>(g), i * width + j,
                                    static_cast<std::uint16_t>(at)});
                }
        }
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.glyph != b.glyph ? a.glyph < b.glyph : a.tile < b.tile;
    });
    for (const Kept& k : kept) {
        const PlacedGlyph& glyph = glyphs[k.glyph];
        FarPtr data =
            CellGlyphAddress(glyph.fontBase, glyph.code, firstGlyphCode_, choice_.tileCount);
        PaintTileAt(k.offset, data.Advanced(static_cast<int>(8 * k.tile)));
    }
    ctx_.state.glyphCode = glyphs.back().code;
    ctx_.state.glyphSegment = glyphs.back().fontBase.segment;
}

void GlyphPainter::PaintTileAt(std::uint16_t cellOffset, FarPtr tile) {
    ctx_.work.Count(1);
    if (!exact_) {
        std::array<std::uint8_t, 8> bytes;
        ctx_.memory.ReadBlock(tile, bytes);
        Arm();
        PaintFast(cellOffset, Transformed(PackRows(bytes)));
        return;
    }
    // Each row byte is read just before its row is drawn, as the blitter's
    // loop does: a font in the graphics window sees the rows already written.
    BeginExactTile();
    for (int r = 0; r < 8; ++r) {
        std::uint64_t stored = std::uint64_t{ctx_.memory.Read8(tile.Advanced(r))} << (8 * r);
        auto row = static_cast<std::uint8_t>(Transformed(stored) >> (8 * r));
        ExactRow(static_cast<std::uint16_t>(cellOffset + r * Vga::BytesPerLine), row);
    }
    EndExactTile();
}

void GlyphPainter::PaintTile(std::uint16_t cellOffset, std::uint64_t storedRows) {
    ctx_.work.Count(1);
    std::uint64_t rows = Transformed(storedRows);
    if (!exact_) {
        Arm();
        PaintFast(cellOffset, rows);
        return;
    }
    BeginExactTile();
    for (int r = 0; r < 8; ++r)
        ExactRow(static_cast<std::uint16_t>(cellOffset + r * Vga::BytesPerLine),
                 static_cast<std::uint8_t>(rows >> (8 * r)));
    EndExactTile();
}

void GlyphPainter::Arm() {
    if (armed_) return;
    armed_ = true;
    SetTileModeRegisters();
    mapMaskWord_ = NibbleWord(ctx_.vga.MapMask());
}

void GlyphPainter::SetTileModeRegisters() {
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Transparent:
            callerMask_ = ctx_.state.mapMaskShadow;
            vga.SetGc(GcRegister::Mode, ModeWrite2);
            ctx_.SetPlaneMask(0x0F);
            ink_ = (callerMask_ ^ 0x0F) & 0x0F;
            inkWord_ = NibbleWord(ink_);
            break;
        case TileMode::Xor:
            vga.SetGc(GcRegister::DataRotate, GcFunction::Xor);
            break;
        case TileMode::Opaque:
        case TileMode::Greyed:
            break;
    }
}

void GlyphPainter::PaintFast(std::uint16_t cellOffset, std::uint64_t rows) {
    Vga& vga = ctx_.vga;
    std::uint32_t word = 0;
    switch (choice_.mode) {
        case TileMode::Opaque:
        case TileMode::Greyed:
            PaintRows<TileMode::Opaque>(vga, cellOffset, rows, mapMaskWord_, 0);
            return;
        case TileMode::Transparent:
            word = PaintRows<TileMode::Transparent>(vga, cellOffset, rows, mapMaskWord_, inkWord_);
            break;
        case TileMode::Xor:
            word = PaintRows<TileMode::Xor>(vga, cellOffset, rows, mapMaskWord_, 0);
            break;
    }
    latchPending_ = true;
    latchOffset_ = static_cast<std::uint16_t>(cellOffset + 7 * Vga::BytesPerLine);
    latchWord_ = word;
}

void GlyphPainter::BeginExactTile() {
    SettleLatches();
    SetTileModeRegisters();
}

void GlyphPainter::ExactRow(std::uint16_t offset, std::uint8_t row) {
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Opaque:
        case TileMode::Greyed:
            vga.Write(offset, row);
            break;
        case TileMode::Transparent:
            vga.SetGc(GcRegister::BitMask, row);
            vga.Read(offset);
            vga.Write(offset, ink_);
            break;
        case TileMode::Xor:
            vga.Read(offset);
            vga.Write(offset, row);
            break;
    }
}

void GlyphPainter::EndExactTile() {
    // The transparent tile set the bit mask byte by byte.
    if (choice_.mode == TileMode::Transparent) ctx_.vga.SetGc(GcRegister::BitMask, 0xFF);
    RestoreModeRegisters();
}

// The adapter has no way to load its latches but a read; the last row's
// plane word is put back for the moment of that read.
void GlyphPainter::SettleLatches() {
    if (!latchPending_) return;
    latchPending_ = false;
    Vga& vga = ctx_.vga;
    std::uint32_t current = vga.PlaneWord(latchOffset_);
    vga.SetPlaneWord(latchOffset_, latchWord_);
    vga.Read(latchOffset_);
    vga.SetPlaneWord(latchOffset_, current);
}

namespace {

void RunBlitter(ServiceContext& ctx, BlitterChoice choice, std::uint16_t cellOffset,
                FarPtr fontBase, std::uint8_t code) {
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
    ctx.memory.Write16(FarPtr{TextCellAddress(row, column), TextSegment},
                       static_cast<std::uint16_t>(code | attribute << 8));
}

}  // namespace velmor
