#include "platform/Memory.h"

#include <gtest/gtest.h>

#include "platform/Vga.h"

namespace velmor {
namespace {

TEST(Memory, WordsWrapTheirOffsetInsideTheSegment) {
    Vga vga;
    Memory memory(vga);
    memory.Write16(FarPtr{0xFFFF, 0x1000}, 0xBEEF);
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
    EXPECT_EQ(memory.Read8(0xF0000), 0x00);
}

}  // namespace
}  // namespace velmor
