#pragma once
// Small helpers of the pixel drawing code: pixel addresses on the 80-byte
// scan lines and the graphics controller fields the drawing switches.

#include <cstdint>
#include <initializer_list>

#include "platform/Vga.h"

namespace velmor {

// Byte offset of pixel (x, y): y x 80 + x / 8, wrapping within the 64 KiB plane.
constexpr std::uint16_t PixelAddress(std::uint32_t x, std::uint32_t y) {
    return static_cast<std::uint16_t>(y * Vga::BytesPerLine + x / 8);
}

// The pixel's bit within its byte: bit 7 is the leftmost pixel.
constexpr std::uint8_t PixelBit(std::uint32_t x) {
    return static_cast<std::uint8_t>(0x80 >> (x & 7));
}

// Function select (register 3, bits 4-3), with the rotate count 0.
inline void SetFunction(Vga& vga, WriteFunction function) {
    vga.SetGc(GcRegister::DataRotate, static_cast<std::uint8_t>(static_cast<int>(function) << 3));
}

// Write mode (register 5, bits 1-0) with read mode 0.
inline void SetWriteMode(Vga& vga, int mode) {
    vga.SetGc(GcRegister::Mode, static_cast<std::uint8_t>(mode & 3));
}

// Puts the graphics controller registers an operation switches back to their
// values at rest when it ends, however it ends: write mode 0, function
// replace with no rotation, every bit written, set/reset off.
class GcAtRest {
public:
    GcAtRest(Vga& vga, std::initializer_list<GcRegister> registers) : vga_(vga) {
        for (GcRegister r : registers) Add(r);
    }
    ~GcAtRest() { Restore(); }
    // One more register the operation switches.
    void Add(GcRegister r) { switched_ |= 1u << static_cast<unsigned>(r); }
    // At rest now, for an operation that draws at rest before it ends.
    void Restore() {
        for (unsigned r = 0; r <= static_cast<unsigned>(GcRegister::BitMask); ++r)
            if ((switched_ >> r & 1u) != 0) vga_.SetGc(static_cast<GcRegister>(r), RestValue(r));
        switched_ = 0;
    }
    GcAtRest(const GcAtRest&) = delete;
    GcAtRest& operator=(const GcAtRest&) = delete;

private:
    // As a mode set leaves them.
    static std::uint8_t RestValue(unsigned r) {
        constexpr std::uint8_t values[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
        return values[r];
    }

    Vga& vga_;
    unsigned switched_ = 0;
};

// Programs the bit mask only when it changes: single-pixel drawing would
// otherwise reprogram it for every pixel of a run within one byte column.
class BitMaskSetter {
public:
    explicit BitMaskSetter(Vga& vga) : vga_(vga), mask_(vga.BitMask()) {}
    void Set(std::uint8_t mask) {
        if (mask == mask_) return;
        vga_.SetGc(GcRegister::BitMask, mask);
        mask_ = mask;
    }

private:
    Vga& vga_;
    std::uint8_t mask_;
};

}  // namespace velmor
