/*
 * Checks how the machine's address space maps to RAM, the video windows and ROM, and where
 * addresses wrap. An offset wraps within its segment, while a linear address wraps at 1 MiB.
 * Memory is built on a Vga, and accesses to the video windows show up in that object.
 */
#include <gtest/gtest.h>

#include "platform/Memory.h"
#include "platform/Vga.h"

namespace velmor {
namespace {

TEST(Memory, WordsWrapTheirOffsetInsideTheSegment) {
    Vga vga;
    Memory memory(vga);
    memory.Write16(FarPtr{0xFFFF, 0x1000}, 0xBEEF);
    // The low byte goes to 1000:FFFF, which is linear 0x1FFFF.
    EXPECT_EQ(memory.Read8(0x1FFFF), 0xEF);
    EXPECT_EQ(memory.Read8(0x10000), 0xBE);  // offset wrapped to 0000h of the segment
    EXPECT_EQ(memory.Read16(FarPtr{0xFFFF, 0x1000}), 0xBEEF);
}

TEST(Memory, LinearAddressesWrapAtOneMebibyte) {
    Vga vga;
    Memory memory(vga);
    memory.Write8(FarPtr{0x0010, 0xFFFF}, 0x5A);  // FFFF:0010 is linear 100000h
    EXPECT_EQ(memory.Read8(0x00000), 0x5A);
}

TEST(Memory, GraphicsWindowReachesThePlanesAndLoadsTheLatches) {
    Vga vga;
    vga.SetMode(0x12);
    Memory memory(vga);
    vga.SetPlaneWord(0x0123, 0x44332211);
    // One read returns the byte of the selected plane, the lowest of the word, and loads all four
    // planes into the latches.
    EXPECT_EQ(memory.Read8(0xA0123), 0x11);  // read map select 0
    EXPECT_EQ(vga.Latches(), 0x44332211u);
    memory.Write8(0xA0000, 0xF0);
    EXPECT_EQ(vga.PlaneByte(3, 0), 0xF0);
}

TEST(Memory, TextWindowAndRomWrites) {
    Vga vga;
    Memory memory(vga);
    memory.Write8(0xB8000, 'A');
    EXPECT_EQ(vga.TextByte(0), 'A');
    memory.Write8(0xF0000, 0x12);
    // The write to ROM is dropped without a fault.
    EXPECT_EQ(memory.Read8(0xF0000), 0x00);
}

TEST(Memory, BlocksWrapAsTheirBytesDo) {
    Vga vga;
    vga.SetMode(0x12);
    Memory memory(vga);
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    memory.WriteBlock(FarPtr{0xFFFE, 0x2000}, bytes);  // the last two wrap to offset 0
    EXPECT_EQ(memory.Read8(0x2FFFE), 1);
    EXPECT_EQ(memory.Read8(0x20001), 4);
    std::uint8_t back[4] = {};
    memory.ReadBlock(FarPtr{0xFFFE, 0x2000}, back);
    EXPECT_EQ(back[3], 4);
    // 9FFF:000E is linear 0x9FFFE, so bytes 1 and 2 land in RAM and 3 and 4 at 0xA0000 and
    // 0xA0001. A single block copy has to be split between the two.
    memory.WriteBlock(FarPtr{0x000E, 0x9FFF}, bytes);  // runs into the graphics window
    EXPECT_EQ(memory.Read8(0x9FFFF), 2);
    EXPECT_EQ(vga.PlaneByte(0, 0x0000), 3);
    memory.ReadBlock(FarPtr{0x0100, 0x1000}, back);  // plain RAM in one go
    memory.WriteBlock(FarPtr{0x0100, 0x1000}, bytes);
    memory.ReadBlock(FarPtr{0x0100, 0x1000}, back);
    EXPECT_EQ(back[2], 3);
}

}  // namespace
}  // namespace velmor
