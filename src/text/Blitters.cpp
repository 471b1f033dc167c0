#include "text/Blitters.h"

namespace velmor {

namespace {

constexpr std::uint32_t Spread(std::uint8_t b) { return 0x01010101u * b; }

// Bit p of a nibble expanded to byte p of a plane word.
constexpr std::uint32_t NibbleWord(std::uint8_t nibble) {
    std::uint32_t word = 0;
    for (int p = 0; p < 4; ++p)
        if (nibble & (1 << p)) word |= 0xFFu << (8 * p);
    return word;
}

// The greyed pattern: rows 0, 2, 4, 6 take 55h, rows 1, 3, 5, 7 take AAh.
constexpr std::uint64_t GreyPattern = 0xAA55AA55AA55AA55ull;

constexpr std::uint8_t ModeWrite2 = 0x02;
constexpr std::uint8_t ModeRest = 0x00;
constexpr std::uint8_t FunctionXor = 0x18;
constexpr std::uint8_t FunctionReplace = 0x00;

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
    return {state.context.run.transparentText ? TileMode::Transparent : TileMode::Opaque, 1, 1, 1};
}

BlitterChoice SelectedBlitter(const ServiceState& state) {
    const CommandListRun& run = state.context.run;
    switch (run.glyphBlitter) {
        case GlyphBlitter::Scaled:
            return {PlainChoice(state).mode, run.glyphCellWidth, run.glyphCellHeight, run.glyphTileCount};
        case GlyphBlitter::Greyed: return {TileMode::Greyed, 1, 1, 1};
        case GlyphBlitter::Plain: break;
    }
    return PlainChoice(state);
}

GlyphPainter::GlyphPainter(ServiceContext& ctx, BlitterChoice choice, std::uint16_t fontSegment,
                           std::optional<std::uint16_t> textSegment)
    : ctx_(ctx),
      choice_(choice),
      normal_(ctx.state.context.run.normalPolarity != 0),
      exact_(!ctx.vga.AtRest() || TouchesPlanes(fontSegment) ||
             (textSegment && TouchesPlanes(*textSegment))) {}

GlyphPainter::~GlyphPainter() {
    if (!armed_) return;
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Transparent:
            vga.SetGc(GcRegister::Mode, ModeRest);
            ctx_.SetPlaneMask(callerMask_);
            break;
        case TileMode::Xor: vga.SetGc(GcRegister::DataRotate, FunctionReplace); break;
        case TileMode::Opaque:
        case TileMode::Greyed: break;
    }
    SettleLatches();
}

std::uint64_t GlyphPainter::Transformed(std::uint64_t storedRows) const {
    bool complement = (choice_.mode == TileMode::Opaque || choice_.mode == TileMode::Greyed)
                          ? normal_
                          : !normal_;
    std::uint64_t rows = complement ? ~storedRows : storedRows;
    return choice_.mode == TileMode::Greyed ? rows | GreyPattern : rows;
}

std::uint64_t GlyphPainter::CachedRows(FarPtr fontBase, std::uint8_t code) {
    if (!(fontBase == cacheBase_)) {
        cacheBase_ = fontBase;
        cached_.fill(0);
    }
    auto number = static_cast<std::uint8_t>(code - ctx_.state.firstGlyphCode);
    std::uint64_t bit = std::uint64_t{1} << (number & 63);
    if (cached_[number >> 6] & bit) return cache_[number];
    std::array<std::uint8_t, 8> bytes{};
    ctx_.memory.ReadBlock(CellGlyphAddress(fontBase, code, ctx_.state.firstGlyphCode), bytes);
    cached_[number >> 6] |= bit;
    return cache_[number] = PackRows(bytes);
}

void GlyphPainter::PaintGlyph(std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code) {
    ctx_.state.glyphCode = code;
    ctx_.state.glyphSegment = fontBase.segment;
    if (!exact_ && choice_.tileCount == 1 && choice_.widthTiles == 1 && choice_.heightTiles == 1) {
        Arm();
        PaintFast(cellOffset, Transformed(CachedRows(fontBase, code)));
        return;
    }
    FarPtr glyph = CellGlyphAddress(fontBase, code, ctx_.state.firstGlyphCode, choice_.tileCount);
    int tile = 0;
    for (int i = 0; i < choice_.heightTiles; ++i) {
        for (int j = 0; j < choice_.widthTiles; ++j, ++tile) {
            auto offset = static_cast<std::uint16_t>(cellOffset + i * CellRowBytes + j);
            PaintTileAt(offset, glyph.Advanced(8 * tile));
        }
    }
}

void GlyphPainter::PaintTileAt(std::uint16_t cellOffset, FarPtr tile) {
    if (!exact_) {
        std::array<std::uint8_t, 8> bytes{};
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
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Transparent:
            callerMask_ = ctx_.state.mapMaskShadow;
            vga.SetGc(GcRegister::Mode, ModeWrite2);
            ctx_.SetPlaneMask(0x0F);
            inkWord_ = NibbleWord((callerMask_ ^ 0x0F) & 0x0F);
            break;
        case TileMode::Xor: vga.SetGc(GcRegister::DataRotate, FunctionXor); break;
        case TileMode::Opaque:
        case TileMode::Greyed: break;
    }
    mapMaskWord_ = NibbleWord(vga.MapMask());
}

// The eight rows written as the adapter combines them in the mode armed:
// write mode 0 replace, write mode 2 through the row as bit mask after a
// read, or write mode 0 XOR after a read.
void GlyphPainter::PaintFast(std::uint16_t cellOffset, std::uint64_t rows) {
    Vga& vga = ctx_.vga;
    const std::uint32_t mapMask = mapMaskWord_;
    std::uint16_t offset = cellOffset;
    std::uint32_t word = 0;
    switch (choice_.mode) {
        case TileMode::Opaque:
        case TileMode::Greyed:
            for (int r = 0; r < 8; ++r, offset = static_cast<std::uint16_t>(offset + Vga::BytesPerLine)) {
                word = vga.PlaneWord(offset);
                std::uint32_t data = Spread(static_cast<std::uint8_t>(rows >> (8 * r)));
                vga.SetPlaneWord(offset, (word & ~mapMask) | (data & mapMask));
            }
            return;
        case TileMode::Transparent:
            for (int r = 0; r < 8; ++r, offset = static_cast<std::uint16_t>(offset + Vga::BytesPerLine)) {
                word = vga.PlaneWord(offset);
                std::uint32_t mask = Spread(static_cast<std::uint8_t>(rows >> (8 * r))) & mapMask;
                vga.SetPlaneWord(offset, (word & ~mask) | (inkWord_ & mask));
            }
            break;
        case TileMode::Xor:
            for (int r = 0; r < 8; ++r, offset = static_cast<std::uint16_t>(offset + Vga::BytesPerLine)) {
                word = vga.PlaneWord(offset);
                std::uint32_t data = Spread(static_cast<std::uint8_t>(rows >> (8 * r)));
                vga.SetPlaneWord(offset, word ^ (data & mapMask));
            }
            break;
    }
    latchPending_ = true;
    latchOffset_ = static_cast<std::uint16_t>(offset - Vga::BytesPerLine);
    latchWord_ = word;
}

void GlyphPainter::BeginExactTile() {
    SettleLatches();
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Transparent:
            callerMask_ = ctx_.state.mapMaskShadow;
            vga.SetGc(GcRegister::Mode, ModeWrite2);
            ctx_.SetPlaneMask(0x0F);
            ink_ = (callerMask_ ^ 0x0F) & 0x0F;
            break;
        case TileMode::Xor: vga.SetGc(GcRegister::DataRotate, FunctionXor); break;
        case TileMode::Opaque:
        case TileMode::Greyed: break;
    }
}

void GlyphPainter::ExactRow(std::uint16_t offset, std::uint8_t row) {
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Opaque:
        case TileMode::Greyed: vga.Write(offset, row); break;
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
    Vga& vga = ctx_.vga;
    switch (choice_.mode) {
        case TileMode::Transparent:
            vga.SetGc(GcRegister::BitMask, 0xFF);
            vga.SetGc(GcRegister::Mode, ModeRest);
            ctx_.SetPlaneMask(callerMask_);
            break;
        case TileMode::Xor: vga.SetGc(GcRegister::DataRotate, FunctionReplace); break;
        case TileMode::Opaque:
        case TileMode::Greyed: break;
    }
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

void RunBlitter(ServiceContext& ctx, BlitterChoice choice, std::uint16_t cellOffset, FarPtr fontBase,
                std::uint8_t code) {
    GlyphPainter painter(ctx, choice, fontBase.segment);
    painter.PaintGlyph(cellOffset, fontBase, code);
}

}  // namespace

void PlainBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code) {
    RunBlitter(ctx, PlainChoice(ctx.state), cellOffset, fontBase, code);
}

void ScaledBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code) {
    const CommandListRun& run = ctx.state.context.run;
    BlitterChoice choice{PlainChoice(ctx.state).mode, run.glyphCellWidth, run.glyphCellHeight,
                         run.glyphTileCount};
    RunBlitter(ctx, choice, cellOffset, fontBase, code);
}

void GreyedBlitter(ServiceContext& ctx, std::uint16_t cellOffset, FarPtr fontBase, std::uint8_t code) {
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
    ctx.memory.Write16(FarPtr{TextScreenOffset(row, column), TextSegment},
                       static_cast<std::uint16_t>(code | attribute << 8));
}

}  // namespace velmor
