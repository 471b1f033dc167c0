#include "input/PointerImage.h"

#include <bit>

#include "graphics/PlaneWriting.h"
#include "platform/Hardware.h"

namespace velmor {

namespace {

constexpr int ScreenWidthPx = 640;
constexpr int Rows = PointerState::Rows;
constexpr int Slots = PointerState::BytesPerRow;
constexpr std::uint8_t AllPlanes = 0x0F;

// Byte slot `slot` of drawn row `row`: index `row * Slots + slot`.
std::uint16_t SlotOffset(const PointerState& p, int index) {
    return static_cast<std::uint16_t>(p.drawOffset + (index / Slots) * Vga::BytesPerLine +
                                      index % Slots);
}

// Background index of a byte: planes 3, 2, 1, 0, then rows, then slots.
int BackgroundIndex(const PointerState& p, int planeOrder, int index) {
    return planeOrder * p.drawRows * Slots + index;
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
        if (byte >= 0 && byte < Vga::BytesPerLine)
            p.drawBytes |= static_cast<std::uint8_t>(1 << slot);
    }
    int firstScreenRow = top + firstRow;
    p.drawOffset = static_cast<std::uint16_t>(firstScreenRow * Vga::BytesPerLine + firstByte);
}

void RestoreMapMask(ServiceContext& ctx) {
    if (ctx.GraphicsScreen()) {
        ctx.vga.SetSeq(SeqRegister::MapMask,
                       ctx.state.mapMaskShadow & ctx.state.contextBlock.run.planeEnableMask);
    }
}

// The mask bytes of every drawn byte slot (AND with ones and XOR with zeros
// outside the image or off the screen), which slots lie on the screen, and
// which of them the masks change.
struct SlotMasks {
    std::array<std::uint8_t, Rows * Slots> andBytes{};
    std::array<std::uint8_t, Rows * Slots> xorBytes{};
    std::uint64_t onScreen = 0;
    std::uint64_t changed = 0;
};

SlotMasks MaskSlots(const PointerState& p) {
    SlotMasks m;
    for (int row = 0; row < p.drawRows; ++row) {
        int imageRow = p.drawFirstRow + row;
        auto clear = static_cast<std::uint16_t>(~(p.shapeScreenMask[imageRow] | p.drawClip));
        std::uint32_t andWindow = ~Window(clear, p.drawShift);
        std::uint32_t xorWindow = Window(
            static_cast<std::uint16_t>(p.shapeCursorMask[imageRow] & ~p.drawClip), p.drawShift);
        for (int slot = 0; slot < Slots; ++slot) {
            if ((p.drawBytes & (1 << slot)) == 0) continue;
            int index = row * Slots + slot;
            std::uint8_t andByte = SlotByte(andWindow, slot);
            std::uint8_t xorByte = SlotByte(xorWindow, slot);
            m.andBytes[index] = andByte;
            m.xorBytes[index] = xorByte;
            m.onScreen |= std::uint64_t{1} << index;
            // AND FFh / XOR 00h leaves a byte as it is: it need not be written.
            if (andByte != 0xFF || xorByte != 0) m.changed |= std::uint64_t{1} << index;
        }
    }
    return m;
}

// One mask pass over the bytes it changes: every byte is read first to load
// the latches, then written through the selected function.
void MaskPass(Vga& vga, const PointerState& p, const std::array<std::uint8_t, Rows * Slots>& bytes,
              std::uint64_t slots, std::uint8_t identity) {
    for (; slots != 0; slots &= slots - 1) {
        int index = std::countr_zero(slots);
        if (bytes[index] == identity) continue;
        std::uint16_t at = SlotOffset(p, index);
        vga.Read(at);
        vga.Write(at, bytes[index]);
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
    const SlotMasks masks = MaskSlots(p);
    p.drawChanged = masks.changed;

    vga.SetGc(GcRegister::Mode, 0);
    p.pointerBackground.fill(0);
    for (int order = 0; order < 4; ++order) {
        vga.SetGc(GcRegister::ReadMapSelect, static_cast<std::uint8_t>(3 - order));
        for (std::uint64_t slots = masks.onScreen; slots != 0; slots &= slots - 1) {
            int index = std::countr_zero(slots);
            p.pointerBackground[BackgroundIndex(p, order, index)] = vga.Read(SlotOffset(p, index));
        }
    }

    vga.SetSeq(SeqRegister::MapMask, AllPlanes);
    {
        const GcAtRest rest(vga, {GcRegister::DataRotate});
        vga.SetGc(GcRegister::DataRotate, GcFunction::And);
        MaskPass(vga, p, masks.andBytes, masks.changed, 0xFF);
        vga.SetGc(GcRegister::DataRotate, GcFunction::Xor);
        MaskPass(vga, p, masks.xorBytes, masks.changed, 0x00);
    }
    RestoreMapMask(ctx);
    p.drawBusy = 0;
}

void ErasePointerImage(ServiceContext& ctx) {
    PointerState& p = ctx.state.pointer;
    if (p.pointerDrawn != 1) return;
    p.pointerDrawn = 0;
    Vga& vga = ctx.vga;
    // Bytes the masks left as they were hold their background still.
    for (int order = 0; order < 4; ++order) {
        vga.SetSeq(SeqRegister::MapMask, static_cast<std::uint8_t>(1 << (3 - order)));
        for (std::uint64_t slots = p.drawChanged; slots != 0; slots &= slots - 1) {
            int index = std::countr_zero(slots);
            vga.Write(SlotOffset(p, index), p.pointerBackground[BackgroundIndex(p, order, index)]);
        }
    }
    RestoreMapMask(ctx);
}

}  // namespace velmor
