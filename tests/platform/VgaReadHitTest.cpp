// FirstReadHit leaves what its loop of reads leaves: the same answer and the
// same latches, in both read modes, across the end of the plane.

#include <gtest/gtest.h>

#include "platform/Vga.h"

namespace velmor {
namespace {

TEST(VgaReadHit, EqualsTheLoopOfReads) {
    Vga search, loop;
    for (Vga* vga : {&search, &loop}) {
        vga->SetMode(0x12);
        std::uint32_t seed = 9;
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Mostly one colour, so that searches run over several bytes.
            vga->SetPlaneWord(static_cast<std::uint16_t>(i), seed % 7 == 0 ? seed : 0xFFFFFFFF);
        }
        vga->SetGc(GcRegister::ColourCompare, 0x0F);
    }
    struct Case {
        std::uint8_t mode;
        std::uint16_t offset;
        std::uint32_t count;
        std::uint8_t flip;
    };
    const Case cases[] = {{0x08, 100, 40, 0x00},  {0x08, 100, 40, 0xFF}, {0x08, 0xFFF0, 60, 0x00},
                          {0x08, 7, 0, 0x00},     {0x08, 500, 3, 0x00},  {0x00, 300, 50, 0xFF},
                          {0x00, 0xFFFE, 9, 0x00}};
    for (const Case& c : cases) {
        for (Vga* vga : {&search, &loop}) vga->SetGc(GcRegister::Mode, c.mode);
        const Vga::ReadHit hit = search.FirstReadHit(c.offset, c.count, c.flip);
        Vga::ReadHit expected{c.count, 0};
        for (std::uint32_t i = 0; i < c.count; ++i) {
            const auto value = static_cast<std::uint8_t>(
                loop.Read(static_cast<std::uint16_t>(c.offset + i)) ^ c.flip);
            if (value != 0) {
                expected = {i, value};
                break;
            }
        }
        EXPECT_EQ(hit.index, expected.index) << "offset " << c.offset << " count " << c.count;
        EXPECT_EQ(hit.value, expected.value) << "offset " << c.offset << " count " << c.count;
        EXPECT_EQ(search.Latches(), loop.Latches()) << "offset " << c.offset;
    }
}

}  // namespace
}  // namespace velmor
