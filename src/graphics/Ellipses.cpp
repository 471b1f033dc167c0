#include "graphics/Ellipses.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/HandlerList.h"
#include "graphics/PixelRects.h"
#include "graphics/PlaneWriting.h"
#include "input/PointerGuard.h"
#include "platform/Registers.h"

namespace velmor {

namespace {

// A traversal's steep region moves one line per step. With radii that keep
// the ellipse on the screen it ends long before this; with huge ones the
// 32-bit decision values wrap, and the bound ends the walk.
constexpr std::uint32_t MaxSteepSteps = 0x10000;
constexpr std::uint8_t RecordFlag = 0x80;
constexpr int MaxBrushSize = 23;

// A plotting position: a byte of the plane and the pixel's bit in it.
struct Position {
    std::uint16_t address = 0;
    std::uint8_t bit = 0;

    static Position At(std::int32_t x, std::int32_t y) {
        // Floor division keeps a column left of 0 in the bytes before the line.
        auto column = static_cast<std::uint32_t>(x >> 3);
        return Position{
            static_cast<std::uint16_t>(static_cast<std::uint32_t>(y) * Vga::BytesPerLine + column),
            static_cast<std::uint8_t>(0x80 >> (x & 7))};
    }
    void Left() {
        bit = static_cast<std::uint8_t>(bit << 1);
        if (bit == 0) {
            bit = 0x01;
            --address;
        }
    }
    void Right() {
        bit = static_cast<std::uint8_t>(bit >> 1);
        if (bit == 0) {
            bit = 0x80;
            ++address;
        }
    }
    void Up() { address = static_cast<std::uint16_t>(address - Vga::BytesPerLine); }
    void Down() { address = static_cast<std::uint16_t>(address + Vga::BytesPerLine); }
};

// One traversal inside the adapter's masked walk: each byte written is a
// put (see Vga::MaskedWalk).
template <class Put>
class Traversal {
public:
    Traversal(ServiceContext& ctx, ShapeOperation operation, Put& put)
        : ctx_(ctx), operation_(operation), put_(put) {}

    std::uint16_t Run(std::uint16_t centreX, std::uint16_t centreY, std::uint16_t a,
                      std::uint16_t b, std::optional<FarPtr> records);

private:
    // The point plot's bits of one plotting position that share its byte,
    // written when the position leaves the byte: in the flat region the
    // outline moves along a scan line, and its pixels there go a byte at a
    // time. The pixels of one position never repeat, and the function and
    // the colour are the same for every write, so the order and the grouping
    // of the writes do not change the planes.
    struct Pending {
        std::uint16_t address = 0;
        std::uint8_t bits = 0;
    };
    enum Corner { UpperRight, LowerRight, UpperLeft, LowerLeft };

    void Plot();
    void PointPlot();
    void Gather(Corner corner, Position at);
    void Flush(Corner corner);
    void FinishOutline();
    void SpanFill();
    void Span(Position left, Position right);
    void BrushStamp();
    void Stamp(Position at, std::uint32_t block, int lines, int lineStep);

    ServiceContext& ctx_;
    ShapeOperation operation_;
    Put& put_;
    Position upperRight_, lowerRight_, upperLeft_, lowerLeft_;
    std::array<Pending, 4> pending_{};
    // Span fill: the upper right address at the last span-fill call that changed it.
    bool firstSpan_ = true;
    std::uint16_t spanAddress_ = 0;
    // Brush stamp: the number of the plot call, 1 for the first.
    std::uint8_t stampCount_ = 0;
};

template <class Put>
std::uint16_t Traversal<Put>::Run(std::uint16_t centreX, std::uint16_t centreY, std::uint16_t a,
                                  std::uint16_t b, std::optional<FarPtr> records) {
    // The decision values are 32-bit and wrap as the 32-bit arithmetic does.
    const std::uint32_t a2 = std::uint32_t{a} * a, b2 = std::uint32_t{b} * b;
    std::int32_t x = a;
    std::uint32_t ty = 0, tx = 4 * b2 * a;
    std::uint32_t d1 = 2 * a2 - 2 * b2 * a + b2 / 2;
    std::uint32_t d2 = a2 / 2 - 4 * b2 * a + 2 * b2;
    auto negative = [](std::uint32_t v) { return static_cast<std::int32_t>(v) < 0; };

    upperRight_ = lowerRight_ = Position::At(std::int32_t{centreX} + a, centreY);
    upperLeft_ = lowerLeft_ = Position::At(std::int32_t{centreX} - a, centreY);
    const bool xorOutline = operation_ == ShapeOperation::XorOutline;
    if (xorOutline) {
        put_(upperRight_.address, upperRight_.bit);
        put_(upperLeft_.address, upperLeft_.bit);
    }
    // Records that may reach the adapter's window find it as each plot left it.
    const bool recordsSeeTheScreen =
        records && FarPtr{0, records->segment}.Linear() + 0x10000 > Memory::GraphicsBase;

    std::uint16_t count = 0;
    std::uint16_t line = 0;
    FarPtr record = records.value_or(FarPtr{});
    auto step = [&] {
        if (records) {
            if (recordsSeeTheScreen) {
                for (Corner corner : {UpperRight, LowerRight, UpperLeft, LowerLeft}) Flush(corner);
                put_.Sync();
            }
            ctx_.memory.Write16(record, static_cast<std::uint16_t>(x));
            ctx_.memory.Write16(record.Advanced(2), line);
            record = record.Advanced(4);
        }
        ++count;
        Plot();
    };
    auto moveUp = [&] {
        upperRight_.Up();
        upperLeft_.Up();
        lowerRight_.Down();
        lowerLeft_.Down();
        ++line;
    };
    auto moveIn = [&] {
        upperRight_.Left();
        lowerRight_.Left();
        upperLeft_.Right();
        lowerLeft_.Right();
    };

    for (std::uint32_t steps = 0; negative(d2) && steps < MaxSteepSteps; ++steps) {
        step();
        moveUp();
        ty += 4 * a2;
        if (negative(d1)) {
            d1 += ty + 2 * a2;
            d2 += ty;
        } else {
            --x;
            moveIn();
            tx -= 4 * b2;
            d1 = d1 - tx + ty + 2 * a2;
            d2 = d2 - tx + ty + 2 * b2;
        }
    }
    for (;;) {
        step();
        if (--x < 0) break;
        moveIn();
        tx -= 4 * b2;
        if (negative(d2)) {
            moveUp();
            ty += 4 * a2;
            d2 = d2 - tx + ty + 2 * b2;
        } else {
            d2 = d2 - tx + 2 * b2;
        }
    }

    FinishOutline();
    if (xorOutline) {
        put_(upperRight_.address, upperRight_.bit);
        put_(lowerRight_.address, lowerRight_.bit);
    }
    return count;
}

template <class Put>
void Traversal<Put>::Plot() {
    switch (operation_) {
        case ShapeOperation::Outline:
        case ShapeOperation::XorOutline:
            PointPlot();
            break;
        case ShapeOperation::ThickOutline:
            BrushStamp();
            break;
        default:
            SpanFill();
            break;
    }
}

template <class Put>
void Traversal<Put>::PointPlot() {
    Gather(UpperRight, upperRight_);
    Gather(LowerRight, lowerRight_);
    Gather(UpperLeft, upperLeft_);
    Gather(LowerLeft, lowerLeft_);
}

template <class Put>
void Traversal<Put>::Gather(Corner corner, Position at) {
    Pending& pending = pending_[corner];
    if (pending.bits != 0 && pending.address == at.address) {
        pending.bits = static_cast<std::uint8_t>(pending.bits | at.bit);
        return;
    }
    Flush(corner);
    pending = {at.address, at.bit};
}

template <class Put>
void Traversal<Put>::Flush(Corner corner) {
    Pending& pending = pending_[corner];
    if (pending.bits != 0) put_(pending.address, pending.bits);
    pending.bits = 0;
}

// The last pixel of the point plot goes alone and last, so that the bit mask
// and the latches end as with one write per pixel.
template <class Put>
void Traversal<Put>::FinishOutline() {
    Flush(UpperRight);
    Flush(LowerRight);
    Flush(UpperLeft);
    Pending& last = pending_[LowerLeft];
    if (last.bits == 0) return;
    last.bits = static_cast<std::uint8_t>(last.bits & ~lowerLeft_.bit);
    Flush(LowerLeft);
    put_(lowerLeft_.address, lowerLeft_.bit);
}

// One span per scan line, at its first and widest step: a later step on the
// same line leaves the upper right address as it was or one byte to the left.
template <class Put>
void Traversal<Put>::SpanFill() {
    const std::uint16_t address = upperRight_.address;
    if (!firstSpan_) {
        if (address == spanAddress_) return;
        if (address == static_cast<std::uint16_t>(spanAddress_ - 1)) {
            spanAddress_ = address;
            return;
        }
    }
    spanAddress_ = address;
    Span(upperLeft_, upperRight_);
    if (!firstSpan_) Span(lowerLeft_, lowerRight_);  // on the centre line the two coincide
    firstSpan_ = false;
}

template <class Put>
void Traversal<Put>::Span(Position left, Position right) {
    const auto fromLeft = static_cast<std::uint8_t>(left.bit | (left.bit - 1));
    const auto toRight = static_cast<std::uint8_t>(~(right.bit - 1));
    if (left.address == right.address) return put_(left.address, fromLeft & toRight);
    put_(left.address, fromLeft);
    const auto next = static_cast<std::uint16_t>(left.address + 1);
    put_.WholeBytes(next, static_cast<std::uint16_t>(right.address - next));
    put_(right.address, toRight);
}

template <class Put>
void Traversal<Put>::BrushStamp() {
    const Brush& brush = ctx_.state.contextBlock.run.brush;
    stampCount_ =
        stampCount_ == 0xFF ? brush.brushHeight : static_cast<std::uint8_t>(stampCount_ + 1);
    const int lines = std::min(brush.brushHeight, stampCount_);
    // The block of a right position ends at its pixel (bit 0 of the block is
    // the position's byte's bit 0); that of a left position starts at it.
    auto rightBlock = [&](Position at) { return brush.brushMaskLow << std::countr_zero(at.bit); };
    auto leftBlock = [&](Position at) {
        return brush.brushMaskHigh >> (7 - std::countr_zero(at.bit));
    };
    Stamp(Position{static_cast<std::uint16_t>(upperRight_.address - 3), 0}, rightBlock(upperRight_),
          lines, Vga::BytesPerLine);
    Stamp(Position{static_cast<std::uint16_t>(lowerRight_.address - 3), 0}, rightBlock(lowerRight_),
          lines, -Vga::BytesPerLine);
    Stamp(upperLeft_, leftBlock(upperLeft_), lines, Vga::BytesPerLine);
    Stamp(lowerLeft_, leftBlock(lowerLeft_), lines, -Vga::BytesPerLine);
}

// A block four bytes wide from at.address (its first byte is the block's bits
// 31-24), `lines` lines high, stepping lineStep bytes per line.
template <class Put>
void Traversal<Put>::Stamp(Position at, std::uint32_t block, int lines, int lineStep) {
    for (int byte = 0; byte < 4; ++byte) {
        auto mask = static_cast<std::uint8_t>(block >> (24 - 8 * byte));
        if (mask == 0) continue;
        auto address = static_cast<std::uint16_t>(at.address + byte);
        for (int line = 0; line < lines; ++line) {
            put_(address, mask);
            address = static_cast<std::uint16_t>(address + lineStep);
        }
    }
}

}  // namespace

void DrawEllipseHandler(ServiceContext& ctx, Registers& regs) {
    ShapeState& shape = ctx.state.shape;
    shape.shapeCentreX = regs.bx;
    shape.shapeCentreY = regs.cx;
    shape.shapeRadiusX = regs.si;
    shape.shapeRadiusY = regs.di;
    const std::uint8_t number = regs.AL() & ~RecordFlag;
    if (regs.si == 0 || regs.di == 0 || number >= ShapeOperationCount) return;
    std::optional<FarPtr> records;
    if (regs.AL() & RecordFlag) records = FarPtr{regs.dx, regs.es};
    std::uint16_t count = DrawEllipse(ctx, static_cast<ShapeOperation>(number), regs.bx, regs.cx,
                                      regs.si, regs.di, records);
    if (records) regs.ax = count;
}

void DrawWideEllipseHandler(ServiceContext& ctx, Registers& regs) {
    ShapeState& shape = ctx.state.shape;
    shape.shapeCentreX = regs.bx;
    shape.shapeCentreY = regs.cx;
    shape.shapeRadiusX = regs.si;
    shape.shapeRadiusY = static_cast<std::uint16_t>(regs.si / 2);
    DrawEllipse(ctx, ShapeOperation::Outline, regs.bx, regs.cx, regs.si, shape.shapeRadiusY);
}

void SetBrushHandler(ServiceContext& ctx, Registers& regs) {
    SetBrush(ctx, regs.BL(), regs.BH());
}

std::uint16_t DrawEllipse(ServiceContext& ctx, ShapeOperation operation, std::uint16_t centreX,
                          std::uint16_t centreY, std::uint16_t a, std::uint16_t b,
                          std::optional<FarPtr> records) {
    PointerGuard guard(ctx);
    std::uint8_t& drawColour = ctx.state.contextBlock.run.drawColour;
    const std::uint8_t savedColour = drawColour;
    const bool xorOperation =
        operation == ShapeOperation::XorOutline || operation == ShapeOperation::XorFilled;
    if (operation == ShapeOperation::FilledBlack) drawColour = 0x0F;
    if (operation == ShapeOperation::FilledWhite) drawColour = 0x00;
    if (xorOperation) {
        BeginXorDrawing(ctx);
        // NOT drawColour is then the stored colour: each pixel is XORed with it.
        drawColour = static_cast<std::uint8_t>(~drawColour);
    }
    SetWriteMode(ctx.vga, 2);
    ctx.SetPlaneMask(0x0F);
    std::uint16_t count = 0;
    ctx.vga.MaskedWalk(static_cast<std::uint8_t>(~drawColour), [&](auto& put) {
        count = Traversal(ctx, operation, put).Run(centreX, centreY, a, b, records);
    });
    drawColour = savedColour;
    SetWriteMode(ctx.vga, 0);
    ctx.vga.SetGc(GcRegister::BitMask, 0xFF);
    if (xorOperation) EndXorDrawing(ctx);
    ctx.RestoreDrawColour();
    return count;
}

void SetBrush(ServiceContext& ctx, std::uint8_t heightLines, std::uint8_t widthPx) {
    if (heightLines < 1 || heightLines > MaxBrushSize || widthPx < 1 || widthPx > MaxBrushSize)
        return;
    Brush& brush = ctx.state.contextBlock.run.brush;
    brush.brushHeight = heightLines;
    brush.brushMaskLow = (std::uint32_t{1} << widthPx) - 1;
    brush.brushMaskHigh = ~std::uint32_t{0} << (32 - widthPx);
}

}  // namespace velmor
