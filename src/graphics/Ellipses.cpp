#include "graphics/Ellipses.h"

#include <algorithm>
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

class Traversal {
public:
    Traversal(ServiceContext& ctx, ShapeOperation operation)
        : ctx_(ctx),
          vga_(ctx.vga),
          operation_(operation),
          bitMask_(ctx.vga),
          colour_(static_cast<std::uint8_t>(~ctx.state.contextBlock.run.drawColour)) {}

    std::uint16_t Run(std::uint16_t centreX, std::uint16_t centreY, std::uint16_t a,
                      std::uint16_t b, std::optional<FarPtr> records);

private:
    void Plot();
    void PointPlot();
    void SpanFill();
    void Span(Position left, Position right);
    void BrushStamp();
    void Stamp(Position at, std::uint32_t block, int lines, int lineStep);
    void WriteMasked(std::uint16_t address, std::uint8_t mask) {
        bitMask_.Set(mask);
        vga_.Read(address);
        vga_.Write(address, colour_);
    }

    ServiceContext& ctx_;
    Vga& vga_;
    ShapeOperation operation_;
    BitMaskSetter bitMask_;
    std::uint8_t colour_;  // the byte written in write mode 2
    Position upperRight_, lowerRight_, upperLeft_, lowerLeft_;
    // Span fill: the upper right address at the last span-fill call that changed it.
    bool firstSpan_ = true;
    std::uint16_t spanAddress_ = 0;
    // Brush stamp: the number of the plot call, 1 for the first.
    std::uint8_t stampCount_ = 0;
};

std::uint16_t Traversal::Run(std::uint16_t centreX, std::uint16_t centreY, std::uint16_t a,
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
        WriteMasked(upperRight_.address, upperRight_.bit);
        WriteMasked(upperLeft_.address, upperLeft_.bit);
    }

    std::uint16_t count = 0;
    std::uint16_t line = 0;
    FarPtr record = records.value_or(FarPtr{});
    auto step = [&] {
        if (records) {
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

    if (xorOutline) {
        WriteMasked(upperRight_.address, upperRight_.bit);
        WriteMasked(lowerRight_.address, lowerRight_.bit);
    }
    return count;
}

void Traversal::Plot() {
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

void Traversal::PointPlot() {
    WriteMasked(upperRight_.address, upperRight_.bit);
    WriteMasked(lowerRight_.address, lowerRight_.bit);
    WriteMasked(upperLeft_.address, upperLeft_.bit);
    WriteMasked(lowerLeft_.address, lowerLeft_.bit);
}

// One span per scan line, at its first and widest step: a later step on the
// same line leaves the upper right address as it was or one byte to the left.
void Traversal::SpanFill() {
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

void Traversal::Span(Position left, Position right) {
    const auto fromLeft = static_cast<std::uint8_t>(left.bit | (left.bit - 1));
    const auto toRight = static_cast<std::uint8_t>(~(right.bit - 1));
    if (left.address == right.address) {
        WriteMasked(left.address, fromLeft & toRight);
        return;
    }
    WriteMasked(left.address, fromLeft);
    const auto middle = static_cast<std::uint16_t>(right.address - left.address - 1);
    if (middle > 0) {
        bitMask_.Set(0xFF);
        vga_.ReadWriteSpan(static_cast<std::uint16_t>(left.address + 1), middle, colour_);
    }
    WriteMasked(right.address, toRight);
}

void Traversal::BrushStamp() {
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
void Traversal::Stamp(Position at, std::uint32_t block, int lines, int lineStep) {
    for (int byte = 0; byte < 4; ++byte) {
        auto mask = static_cast<std::uint8_t>(block >> (24 - 8 * byte));
        if (mask == 0) continue;
        auto address = static_cast<std::uint16_t>(at.address + byte);
        for (int line = 0; line < lines; ++line) {
            WriteMasked(address, mask);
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
    std::uint16_t count = Traversal(ctx, operation).Run(centreX, centreY, a, b, records);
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
