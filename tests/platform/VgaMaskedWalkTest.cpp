// A masked walk leaves exactly what its byte loop leaves: the same
// planes, latches and bit mask, in every write mode and function, with
// repeated offsets and offsets at both ends of the plane.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Vga.h"

namespace velmor {
namespace {

// A fixed seed gives both adapters the same contents, so any later difference comes from the
// writes.
void Scramble(Vga& vga) {
    std::uint32_t seed = 5;
    for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i) {
        seed = seed * 1664525u + 1013904223u;
        vga.SetPlaneWord(static_cast<std::uint16_t>(i), seed);
    }
}

TEST(VgaMaskedWalk, EqualsTheByteLoopInEveryMode) {
    struct Put {
        std::uint16_t offset;
        std::uint8_t bits;
    };
    // Offset 100 comes twice in a row, so the second put must latch what the first one wrote. The
    // put with bits 00h still loads the latches.
    const std::vector<Put> puts = {{100, 0x80},    {100, 0x40}, {181, 0x01}, {0, 0xFF},
                                   {0xFFFF, 0x3C}, {181, 0x01}, {7, 0x00},   {9, 0x81}};
    // The low two bits pick write modes 0 to 3; 0Ah is write mode 2 with read mode 1.
    for (std::uint8_t mode : {0x00, 0x01, 0x02, 0x03, 0x0A}) {
        // Bits 3 and 4 select replace, AND, OR or XOR, and 1Bh adds a rotation by 3 to XOR.
        for (std::uint8_t function : {0x00, 0x08, 0x10, 0x18, 0x1B}) {
            Vga loop, span;
            for (Vga* vga : {&loop, &span}) {
                vga->SetMode(0x12);
                Scramble(*vga);
                vga->SetGc(GcRegister::Mode, mode);
                vga->SetGc(GcRegister::DataRotate, function);
                // Map mask 0Bh shuts out plane 2, which must come through unchanged.
                vga->SetSeq(SeqRegister::MapMask, 0x0B);
                vga->SetGc(GcRegister::SetReset, 0x06);
                vga->SetGc(GcRegister::EnableSetReset, 0x05);
            }
            for (const Put& p : puts) {
                loop.SetGc(GcRegister::BitMask, p.bits);
                // The read fills the latches that the write combines with, so it must come first.
                loop.Read(p.offset);
                loop.Write(p.offset, 0xA6);
            }
            span.MaskedWalk(0xA6, [&](auto& put) {
                for (const Put& p : puts) put(p.offset, p.bits);
            });
            for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
                ASSERT_EQ(span.PlaneWord(static_cast<std::uint16_t>(i)),
                          loop.PlaneWord(static_cast<std::uint16_t>(i)))
                    << "mode " << int(mode) << " function " << int(function) << " offset " << i;
            // Both must end as the last put leaves them, with bit mask 81h.
            EXPECT_EQ(span.Latches(), loop.Latches());
            EXPECT_EQ(span.BitMask(), loop.BitMask());
        }
    }
}

}  // namespace
}  // namespace velmor
