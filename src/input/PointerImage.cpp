#include "input/PointerImage.h"

namespace velmor {

namespace {

constexpr int ScreenWidthPx = 640;
constexpr int Rows = PointerState::Rows;
constexpr int Slots = PointerState::BytesPerRow;
constexpr std::uint8_t AllPlanes = 0x0F;
// Data rotate register: function select in bits 4-3, no rotation.
constexpr std::uint8_t FunctionReplace = 0x00;
constexpr std::uint8_t FunctionAnd = 0x08;
constexpr std::uint8_t FunctionXor = 0x18;

// Where byte slot `slot` of drawn row `row` lies in the frame buffer.
std::uint16_t SlotOffset(const PointerState& p, int row, int slot) {
    return static_cast<std::uint16_t>(p.drawOffset + row * Vga::BytesPerLine + slot);
}

// Background index of a byte: planes 3, 2, 1, 0, then rows, then slots.
int BackgroundIndex(const PointerState& p, int planeOrder, int row, int slot) {
    return (planeOrder * p.drawRows + row) * Slots + slot;
}

// The mask row as the 24 bits of the three byte slots (bit 23 = the first
// slot's leftmost pixel), image column c at bit 23 - drawShift - c.
std::uint32_t Window(std::uint16_t row, int shift) {
    return static_cast<std::uint32_t>(row) << (8 - shift);
}

std::uint8_t SlotByte(std::uint32_t window, int slot) {
    return static_cast<std::uint8_t>(window >> (16 - 8 * slot));
}

void PlaceImage(ServiceContext& ctx, PointerState& p, std::uint16_t x, std::uint16_t y) {
    // The image's top-left pixel, as the 16-bit signed difference the client
    // coordinates give.
    int left = static_cast<std::int16_t>(x - p.hotSpotX);
    int top = static_cast<std::int16_t>(y - p.hotSpotY);
    int lines = ctx.state.screenLines;

    int firstRow = top < 0 ? -top : 0;
    int endRow = top + Rows > lines ? lines - top : Rows;
    p.drawFirstRow = static_cast<std::uint16_t>(firstRow < Rows ? firstRow : Rows);
    p.drawRows = static_cast<std::uint8_t>(endRow > firstRow ? endRow - firstRow : 0);

    int firstByte = left >> 3;  // floor division: the byte left of the screen for left < 0
    p.drawShift = static_cast<std::uint8_t>(left & 7);
    std::uint16_t clip = 0;
    for (int c = 0; c < Rows; ++c) {
        int column = left + c;
        if (column < 0 || column >= ScreenWidthPx) clip |= static_cast<std::uint16_t>(0x8000 >> c);
    }
    p.drawClip = clip;
    p.drawBytes = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        int byte = firstByte + slot;
        if (byte >= 0 && byte < Vga::BytesPerLine) p.drawBytes |= static_cast<std::uint8_t>(1 << slot);
    }
    int firstScreenRow = top + firstRow;
    p.drawOffset = static_cast<std::uint16_t>(firstScreenRow * Vga::BytesPerLine + firstByte);
}

void RestoreMapMask(ServiceContext& ctx) {
    if (ctx.GraphicsScreen()) {
        ctx.vga.SetSeq(SeqRegister::MapMask,
                       ctx.state.mapMaskShadow & ctx.state.context.run.planeEnableMask);
    }
}

// One pass of the AND or XOR mask: every byte is read first to load the
// latches, then written through the selected function.
void MaskPass(Vga& vga, const PointerState& p, const std::array<std::uint16_t, Rows>& mask,
              bool andPass) {
    for (int row = 0; row < p.drawRows; ++row) {
        std::uint16_t bits = mask[p.drawFirstRow + row];
        std::uint32_t window;
        if (andPass) {
            // Ones everywhere outside the image or off the screen.
            std::uint16_t clear = static_cast<std::uint16_t>(~(bits | p.drawClip));
            window = ~Window(clear, p.drawShift);
        } else {
            window = Window(static_cast<std::uint16_t>(bits & ~p.drawClip), p.drawShift);
        }
        for (int slot = 0; slot < Slots; ++slot) {
            if ((p.drawBytes & (1 << slot)) == 0) continue;
            std::uint16_t at = SlotOffset(p, row, slot);
            vga.Read(at);
            vga.Write(at, SlotByte(window, slot));
        }
    }
}

}  // namespace

void DrawPointerImage(ServiceContext& ctx, std::uint16_t x, std::uint16_t y) {
    PointerState& p = ctx.state.pointer;
    if (p.drawBusy != 0) return;
    p.drawBusy = 1;
    Vga& vga = ctx.vga;

    PlaceImage(ctx, p, x, y);
    p.pointerDrawn = 1;
    p.drawnX = x;
    p.drawnY = y;

    vga.SetGc(GcRegister::Mode, 0);
    p.pointerBackground.fill(0);
    for (int order = 0; order < 4; ++order) {
        vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(3 - order));
        for (int row = 0; row < p.drawRows; ++row) {
            for (int slot = 0; slot < Slots; ++slot) {
                if ((p.drawBytes & (1 << slot)) == 0) continue;
                p.pointerBackground[BackgroundIndex(p, order, row, slot)] =
                    vga.Read(SlotOffset(p, row, slot));
            }
        }
    }

    vga.SetSeq(SeqRegister::MapMask, AllPlanes);
    vga.SetGc(GcRegister::DataRotate, FunctionAnd);
    MaskPass(vga, p, p.shapeScreenMask, true);
    vga.SetGc(GcRegister::DataRotate, FunctionXor);
    MaskPass(vga, p, p.shapeCursorMask, false);
    vga.SetGc(GcRegister::DataRotate, FunctionReplace);
    RestoreMapMask(ctx);
    p.drawBusy = 0;
}

void ErasePointerImage(ServiceContext& ctx) {
    PointerState& p = ctx.state.pointer;
    if (p.pointerDrawn != 1) return;
    p.pointerDrawn = 0;
    Vga& vga = ctx.vga;
    for (int order = 0; order < 4; ++order) {
        vga.SetSeq(SeqRegister::MapMask, static_cast<std::uint8_t>(1 << (3 - order)));
        for (int row = 0; row < p.drawRows; ++row) {
            for (int slot = 0; slot < Slots; ++slot) {
                if ((p.drawBytes & (1 << slot)) == 0) continue;
                vga.Write(SlotOffset(p, row, slot),
                          p.pointerBackground[BackgroundIndex(p, order, row, slot)]);
            }
        }
    }
    RestoreMapMask(ctx);
}

}  // namespace velmor
