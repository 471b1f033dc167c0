#include "graphics/ProportionalText.h"

#include <algorithm>
#include <array>

#include "core/HandlerList.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"
#include "text/Fonts.h"

namespace velmor {

namespace {

// Bounds the scan of a string that has no terminator.
constexpr std::uint32_t MaxStringBytes = 0x10000;
constexpr std::uint8_t EndOfString = 0x00;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr int TextColourSlot = 2;

// GlyphRecord: width, rows, top, then the rows of the bitmap (0 bits are ink).
constexpr int GlyphBitmap = 3;
constexpr std::size_t MaxRowBytes = 32;  // a width of 255 pixels
// 32 x 255 = 8160 bytes, enough for 255 rows of the widest kind.
constexpr std::size_t MaxBitmapBytes = MaxRowBytes * 255;

class ProportionalWriter {
public:
    ProportionalWriter(ServiceContext& ctx, TextStyle style, std::uint16_t x, std::uint16_t y);
    ~ProportionalWriter();
    ProportionalWriter(const ProportionalWriter&) = delete;
    ProportionalWriter& operator=(const ProportionalWriter&) = delete;

    void Character(std::uint8_t code);
    // False when the next line would end below the clip window.
    bool NewLine();
    PenPosition Pen() const {
        return PenPosition{static_cast<std::uint16_t>(x_), static_cast<std::uint16_t>(y_)};
    }

private:
    struct Glyph {
        const std::uint8_t* bitmap = nullptr;  // the rows, read from the font at once
        int width = 0, rows = 0, top = 0, rowBytes = 0;
    };
    // The ink pixels of bitmap row `row` placed at the pen's bit position:
    // bytes[k] covers the screen byte (x / 8) + k. Returns the byte count.
    int InkRow(const Glyph& glyph, int row, std::array<std::uint8_t, MaxRowBytes + 1>& bytes) const;
    void Transparent(const Glyph& glyph);
    void Opaque(const Glyph& glyph);
    void PaintCellLine(std::int32_t line, std::int32_t widthPx, const std::uint8_t* ink,
                       int inkBytes);

    ServiceContext& ctx_;
    Vga& vga_;
    TextStyle style_;
    FarPtr font_;
    int lineHeight_, lineGap_, spacing_;
    std::uint8_t ink_ = 0;  // the ink colour, a client colour
    std::int32_t startX_, x_, y_;
    std::uint8_t savedTextColour_ = 0, savedDrawColour_ = 0;
    std::array<std::uint8_t, MaxBitmapBytes> bitmap_;
    GcAtRest rest_;
};

ProportionalWriter::ProportionalWriter(ServiceContext& ctx, TextStyle style, std::uint16_t x,
                                       std::uint16_t y)
    : ctx_(ctx),
      vga_(ctx.vga),
      style_(style),
      font_(ctx.state.contextBlock.run.fontSlots[0]),
      // The line height is the low byte of the big-endian word.
      lineHeight_(ctx.memory.Read8(font_.Advanced(ProportionalFontField::LineHeight + 1))),
      lineGap_(ctx.memory.Read8(font_.Advanced(ProportionalFontField::LineGap))),
      spacing_(ctx.state.contextBlock.run.charSpacing),
      startX_(x),
      x_(x),
      y_(y),
      rest_(ctx.vga, {GcRegister::SetReset, GcRegister::EnableSetReset, GcRegister::Mode,
                      GcRegister::BitMask}) {
    std::uint8_t& textColour = ctx.state.colourScheme[TextColourSlot];
    std::uint8_t& drawColour = ctx.state.contextBlock.run.drawColour;
    savedTextColour_ = textColour;
    savedDrawColour_ = drawColour;
    if (style_ == TextStyle::Xor) {
        HidePointerForDrawing(ctx_);
        rest_.Add(GcRegister::DataRotate);
        SetFunction(vga_, WriteFunction::Xor);
        // Complemented, the stored text colour becomes the ink: each ink pixel
        // is XORed with the client text colour XOR 0Fh.
        textColour = static_cast<std::uint8_t>(~textColour);
        drawColour = static_cast<std::uint8_t>(~drawColour);
    }
    ctx.ApplyElementColour(textColour);
    ink_ = static_cast<std::uint8_t>(~ctx.state.mapMaskShadow & 0x0F);
    ctx.SetPlaneMask(0x0F);
    if (style_ == TextStyle::Opaque) {
        // Enable set/reset forces the ink's 1 planes; the others take the CPU
        // byte, 1 for the background and 0 for ink.
        vga_.SetGc(GcRegister::SetReset, ink_);
        vga_.SetGc(GcRegister::EnableSetReset, ink_);
    } else {
        SetWriteMode(vga_, 2);
    }
}

ProportionalWriter::~ProportionalWriter() {
    if (style_ == TextStyle::Xor) {
        ctx_.state.colourScheme[TextColourSlot] = savedTextColour_;
        ctx_.state.contextBlock.run.drawColour = savedDrawColour_;
    }
    rest_.Restore();  // before the pointer is drawn again
    ctx_.RestoreDrawColour();
    if (style_ == TextStyle::Xor) ShowPointerAfterDrawing(ctx_);
}

bool ProportionalWriter::NewLine() {
    const std::int32_t next = y_ + lineGap_ + lineHeight_;
    if (next + lineHeight_ > ctx_.state.contextBlock.run.clipBottom) return false;
    y_ = next;
    x_ = startX_;
    return true;
}

void ProportionalWriter::Character(std::uint8_t code) {
    const GlyphLookUp found = LookUpGlyph(ctx_.memory, font_, code);
    // A code without a glyph draws nothing and leaves the pen in place.
    if (!found.found) return;
    const GlyphRecordHead head = ReadGlyphRecordHead(ctx_.memory, found.record);
    Glyph glyph;
    glyph.width = head.width;
    glyph.rows = head.rows;
    glyph.top = head.top;
    // Width 8 gives 1 byte and width 9 gives 2. Zero needs its own case, because -1 / 8 truncates
    // to 0 and the formula would yield 1.
    glyph.rowBytes = glyph.width == 0 ? 0 : (glyph.width - 1) / 8 + 1;
    ctx_.memory.ReadBlock(found.record.Advanced(GlyphBitmap),
                          std::span(bitmap_.data(), static_cast<std::size_t>(glyph.rows) *
                                                        static_cast<std::size_t>(glyph.rowBytes)));
    glyph.bitmap = bitmap_.data();
    if (style_ == TextStyle::Opaque) {
        Opaque(glyph);
    } else {
        Transparent(glyph);
    }
}

int ProportionalWriter::InkRow(const Glyph& glyph, int row,
                               std::array<std::uint8_t, MaxRowBytes + 1>& bytes) const {
    // With pen bit 3 and a glyph 10 pixels wide, a solid row of 00h 3Fh inverts to FFh C0h and
    // shifts to 1Fh F8h 00h: five pixels in each of the first two screen bytes.
    const std::uint8_t* bitmap = glyph.bitmap + row * glyph.rowBytes;
    const int shift = x_ & 7;
    unsigned previous = 0;
    for (int k = 0; k < glyph.rowBytes; ++k) {
        unsigned ink = static_cast<std::uint8_t>(~bitmap[k]);
        // Only the glyph's own width is ink, whatever the padding bits hold.
        if (k == glyph.rowBytes - 1) ink &= 0xFFu << (7 - (glyph.width - 1) % 8) & 0xFF;
        bytes[static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>((previous << 8 | ink) >> shift);
        previous = ink;
    }
    // The bits pushed out of the last bitmap byte land in one extra byte, which is why the array
    // has MaxRowBytes + 1 entries. At shift 0 this byte is 0.
    bytes[static_cast<std::size_t>(glyph.rowBytes)] =
        static_cast<std::uint8_t>(previous << (8 - shift));
    return glyph.rowBytes + 1;
}

void ProportionalWriter::Transparent(const Glyph& glyph) {
    if (x_ + glyph.width > ctx_.state.contextBlock.run.clipRight) {
        // Not drawn, but the pen moves on, so the rest of the line stays hidden too.
        x_ += glyph.width;
        return;
    }
    // Each ink byte: the bit mask set to its bits, a read, the colour written.
    vga_.MaskedWalk(ink_, [&](auto& put) {
        std::array<std::uint8_t, MaxRowBytes + 1> ink{};
        for (int row = 0; row < glyph.rows; ++row) {
            const int bytes = InkRow(glyph, row, ink);
            const std::uint16_t at = PixelAddress(static_cast<std::uint32_t>(x_),
                                                  static_cast<std::uint32_t>(y_ + glyph.top + row));
            for (int k = 0; k < bytes; ++k) {
                const std::uint8_t mask = ink[static_cast<std::size_t>(k)];
                if (mask != 0) put(static_cast<std::uint16_t>(at + k), mask);
            }
        }
    });
    x_ += glyph.width + spacing_;
}

void ProportionalWriter::Opaque(const Glyph& glyph) {
    const std::int32_t clipRight = ctx_.state.contextBlock.run.clipRight;
    std::int32_t cellWidth = glyph.width + spacing_;
    std::int32_t nextX = x_ + cellWidth;
    if (x_ + cellWidth > clipRight) {
        if (x_ + glyph.width > clipRight) return;  // skipped; a narrower one may still fit here
        cellWidth = clipRight - x_;                // the cell ends just before the edge
        nextX = clipRight;
    }
    std::array<std::uint8_t, MaxRowBytes + 1> ink{};
    std::int32_t line = y_;
    for (int i = 0; i < glyph.top; ++i) PaintCellLine(line++, cellWidth, nullptr, 0);
    for (int row = 0; row < glyph.rows; ++row) {
        const int bytes = InkRow(glyph, row, ink);
        PaintCellLine(line++, cellWidth, ink.data(), bytes);
    }
    if (glyph.rows > 0) {
        for (int i = glyph.top + glyph.rows; i < lineHeight_; ++i)
            PaintCellLine(line++, cellWidth, nullptr, 0);
    }
    x_ = nextX;
}

// One scan line of an opaque cell from the pen: background 1 bits, ink 0 bits
// (ink[k] covers screen byte x / 8 + k), edges kept by the bit mask.
void ProportionalWriter::PaintCellLine(std::int32_t line, std::int32_t widthPx,
                                       const std::uint8_t* ink, int inkBytes) {
    if (widthPx <= 0) return;
    const std::int32_t last = x_ + widthPx - 1;
    const std::int32_t count = last / 8 - x_ / 8 + 1;
    const std::uint16_t at =
        PixelAddress(static_cast<std::uint32_t>(x_), static_cast<std::uint32_t>(line));
    // From x 5 with 14 pixels, last is 18 and three bytes are touched with masks 07h, FFh and E0h:
    // 3 + 8 + 3 pixels. When the cell lies within one byte both masks apply: x 2 with 3 pixels
    // gives 3Fh AND F8h = 38h.
    const auto firstMask = static_cast<std::uint8_t>(0xFF >> (x_ & 7));
    const auto lastMask = static_cast<std::uint8_t>(0xFF << (7 - (last & 7)));
    BitMaskSetter bitMask(vga_);
    for (std::int32_t k = 0; k < count; ++k) {
        std::uint8_t mask = 0xFF;
        if (k == 0) mask &= firstMask;
        if (k == count - 1) mask &= lastMask;
        // The cell may reach past the ink bytes because of the spacing, and those pixels are
        // background. Blank lines pass a null pointer with a count of 0, so it is not
        // dereferenced.
        const std::uint8_t inkBits = k < inkBytes ? ink[k] : 0;
        bitMask.Set(mask);
        auto address = static_cast<std::uint16_t>(at + k);
        // The value read is not used; the read loads the latches, from which the pixels outside
        // the bit mask are written back. Without it the neighbours of the cell would take the
        // bytes of an earlier read.
        vga_.Read(address);
        vga_.Write(address, static_cast<std::uint8_t>(~inkBits));
    }
}

void DrawString(ServiceContext& ctx, Registers& regs, TextStyle style) {
    // Text comes from ES:SI, x from DX and y from CX. The pen goes back as x in DI and y in CX,
    // and DX keeps the starting x.
    PenPosition pen = DrawTextAt(ctx, FarPtr{regs.si, regs.es}, regs.dx, regs.cx, style);
    regs.cx = pen.y;
    regs.di = pen.x;
}

void DrawCharacter(ServiceContext& ctx, Registers& regs, TextStyle style) {
    PenPosition pen = DrawCharAt(ctx, regs.AL(), regs.dx, regs.cx, style);
    regs.cx = pen.y;
    regs.di = pen.x;
}

}  // namespace

void DrawTextAtHandler(ServiceContext& ctx, Registers& regs) {
    DrawString(ctx, regs, TextStyle::Transparent);
}
void DrawCharAtHandler(ServiceContext& ctx, Registers& regs) {
    DrawCharacter(ctx, regs, TextStyle::Transparent);
}
void XorTextAtHandler(ServiceContext& ctx, Registers& regs) {
    DrawString(ctx, regs, TextStyle::Xor);
}
void XorCharAtHandler(ServiceContext& ctx, Registers& regs) {
    DrawCharacter(ctx, regs, TextStyle::Xor);
}
void DrawOpaqueTextAtHandler(ServiceContext& ctx, Registers& regs) {
    DrawString(ctx, regs, TextStyle::Opaque);
}
void DrawOpaqueCharAtHandler(ServiceContext& ctx, Registers& regs) {
    regs.di = DrawCharAt(ctx, regs.AL(), regs.dx, regs.cx, TextStyle::Opaque).x;
}
void SetCharSpacingHandler(ServiceContext& ctx, Registers& regs) {
    ctx.state.contextBlock.run.charSpacing = regs.AL();
}

PenPosition DrawTextAt(ServiceContext& ctx, FarPtr text, std::uint16_t x, std::uint16_t y,
                       TextStyle style) {
    // Built even for an empty string, so the set-up and the restore run in that case too.
    ProportionalWriter writer(ctx, style, x, y);
    for (std::uint32_t i = 0; i < MaxStringBytes; ++i) {
        const std::uint8_t code = ctx.memory.Read8(text.Advanced(static_cast<int>(i)));
        if (code == EndOfString) break;
        // Line feeds are dropped and the carriage return alone starts a line, so a CR LF pair
        // moves down once.
        if (code == LineFeed) continue;
        if (code == CarriageReturn) {
            if (!writer.NewLine()) break;
            continue;
        }
        writer.Character(code);
    }
    // The pen is copied into the result before the writer's destructor runs.
    return writer.Pen();
}

PenPosition DrawCharAt(ServiceContext& ctx, std::uint8_t code, std::uint16_t x, std::uint16_t y,
                       TextStyle style) {
    ProportionalWriter writer(ctx, style, x, y);
    // Codes 00h, 0Ah and 0Dh have no special meaning here; they are looked up as glyphs like other
    // codes.
    writer.Character(code);
    return writer.Pen();
}

}  // namespace velmor
