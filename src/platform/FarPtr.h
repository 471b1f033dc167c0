#pragma once
// A real-mode segment:offset pointer.

#include <cstdint>

namespace velmor {

struct FarPtr {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;

    // Segment x 16 + offset, wrapped to the 20-bit address space.
    constexpr std::uint32_t Linear() const {
        return ((static_cast<std::uint32_t>(segment) << 4) + offset) & 0xFFFFF;
    }
    // 16-bit offset arithmetic: wraps inside the segment, as the 16-bit code does.
    constexpr FarPtr Advanced(int n) const {
        return FarPtr{static_cast<std::uint16_t>(offset + n), segment};
    }
    // The same address with the offset reduced to 0..15.
    constexpr FarPtr Normalised() const {
        return FarPtr{static_cast<std::uint16_t>(offset & 0x0F),
                      static_cast<std::uint16_t>(segment + (offset >> 4))};
    }
    constexpr bool IsNull() const { return offset == 0 && segment == 0; }
    friend constexpr bool operator==(const FarPtr&, const FarPtr&) = default;
};

}  // namespace velmor
