/*
 * Calls the colour scheme, system font and host value functions of the service and checks both the
 * registers they return and the state they leave. The font and host value tests first build a
 * block in client memory and point State().systemFont at it, so the block must exist before the
 * call. The scheme test needs no block.
 */
#include <gtest/gtest.h>

#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class ColourSchemeTest : public ServiceTest {
protected:
    // A SystemFontData block with catalogue fonts of the given entry lengths,
    // named "FONT1", "FONT2", ..., with character spacing 10h + their number,
    // and host values 1111h, 2222h, 3333h, 4444h and 55h.
    FarPtr SystemFontData(const std::vector<std::uint16_t>& lengths) {
        std::vector<std::uint8_t> block(0x20, 0);
        block[0x04] = static_cast<std::uint8_t>(lengths.size());
        block[0x05] = 0x10;  // the list at block offset 20h
        // Both bytes of each word are equal, so byte order cannot matter here: i = 1 puts 22h at
        // 09h and 0Ah.
        for (int i = 0; i < 4; ++i)
            block[0x07 + 2 * i] = block[0x08 + 2 * i] = static_cast<std::uint8_t>(0x11 * (i + 1));
        block[0x0F] = 0x55;
        for (std::size_t n = 0; n < lengths.size(); ++n) {
            // Taken before the resize, so it is the offset of the new entry; the zero fill of the
            // resize also ends the name.
            std::size_t entry = block.size();
            block.resize(entry + lengths[n], 0);
            // The length, low byte first, counts the whole entry including these two bytes, since
            // the next entry starts that far on.
            block[entry] = static_cast<std::uint8_t>(lengths[n]);
            block[entry + 1] = static_cast<std::uint8_t>(lengths[n] >> 8);
            std::string name = "FONT" + std::to_string(n + 1);
            for (std::size_t i = 0; i < name.size(); ++i)
                block[entry + 2 + i] = static_cast<std::uint8_t>(name[i]);
            // This is entry offset 15h, so an entry length below 16h would write past the vector.
            block[entry + 2 + 0x13] = static_cast<std::uint8_t>(0x11 + n);
        }
        FarPtr at = arena->Put(block);
        State().systemFont = at;
        return at;
    }
};

TEST_F(ColourSchemeTest, SchemeIsStoredComplementedAndReturnedAsGiven) {
    Registers regs;
    regs.bx = 0x0401;
    regs.cx = 0x0203;
    regs.dx = 0x1F05;
    regs.si = 0x0305;
    Call(Function::SetColourScheme, regs);
    // Storing flips the low four bits only: 04h becomes 0Bh, and 1Fh becomes 10h with its upper
    // bit kept. The order is BH, BL, CH, CL, DH, DL, then SI low byte first.
    EXPECT_EQ(State().colourScheme,
              (std::array<std::uint8_t, 8>{0x0B, 0x0E, 0x0D, 0x0C, 0x10, 0x0A, 0x0A, 0x0C}));
    Registers out = Call(Function::GetColourScheme);
    EXPECT_EQ(out.bx, 0x0401);
    EXPECT_EQ(out.cx, 0x0203);
    EXPECT_EQ(out.dx, 0x1F05);
    // The word given in SI comes back in AX.
    EXPECT_EQ(out.AL(), 0x05);
    EXPECT_EQ(out.AH(), 0x03);
}

TEST_F(ColourSchemeTest, SelectSystemFontStepsByTheEntryLengths) {
    FarPtr block = SystemFontData({0x1000, 0x800});
    CallAL(Function::SelectSystemFont, 2);
    FarPtr first = block.Advanced(0x20);
    // Font 2 starts 1000h bytes after font 1; the added 2 skips its length word.
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], first.Advanced(0x1000 + 2));
    EXPECT_EQ(State().contextBlock.run.charSpacing, 0x12);
    CallAL(Function::SelectSystemFont, 1);
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], first.Advanced(2));
    EXPECT_EQ(State().contextBlock.run.charSpacing, 0x11);
    // Only two fonts exist, so number 3 sets status 21h and leaves slot and spacing alone.
    CallAL(Function::SelectSystemFont, 3);
    EXPECT_EQ(State().statusCode, 0x21);
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], first.Advanced(2));
    EXPECT_EQ(State().contextBlock.run.charSpacing, 0x11);
    // Number 0 selects the block itself and keeps the spacing of font 1.
    CallAL(Function::SelectSystemFont, 0);
    EXPECT_EQ(State().contextBlock.run.fontSlots[0], block);
    EXPECT_EQ(State().contextBlock.run.charSpacing, 0x11);
}

TEST_F(ColourSchemeTest, ListSystemFontsCopiesTheCatalogueEntries) {
    SystemFontData({0x40, 0x30, 0x30});
    FarPtr out = arena->Alloc(64);
    // The filler shows where writing stops: three names of 16 bytes end at offset 48.
    for (std::uint32_t i = 0; i < 64; ++i) memory().Write8(out.Linear() + i, 0xEE);
    Registers regs;
    regs.es = out.segment;
    regs.si = out.offset;
    regs.cx = 0x1234;
    regs.di = 0x5678;
    Registers result = Call(Function::ListSystemFonts, regs);
    EXPECT_EQ(result.ax, 0x0303);
    EXPECT_EQ(result.cx, 0x1234);
    EXPECT_EQ(result.si, out.offset);
    EXPECT_EQ(result.di, 0x5678);
    EXPECT_EQ(memory().ReadString(out, 16), "FONT1");
    EXPECT_EQ(memory().ReadString(out.Advanced(32), 16), "FONT3");
    EXPECT_EQ(memory().Read8(out.Advanced(48)), 0xEE);

    // An empty catalogue writes nothing, so the old first name survives.
    SystemFontData({});
    result = Call(Function::ListSystemFonts, regs);
    EXPECT_EQ(result.ax, 0);
    EXPECT_EQ(memory().ReadString(out, 16), "FONT1");
}

TEST_F(ColourSchemeTest, HostValuesAreReadByTheFunctionAndByTheReset) {
    FarPtr block = SystemFontData({});
    Registers out = Call(Function::GetHostValues);
    EXPECT_EQ(out.ax, 0x1111);
    EXPECT_EQ(out.bx, 0x2222);
    EXPECT_EQ(out.cx, 0x3333);
    EXPECT_EQ(out.dx, 0x4444);
    EXPECT_EQ(out.si, 0x0055);
    // Changed after the first read, so the values found below must have been read by the reset.
    memory().Write16(block.Advanced(0x09), 0xBEEF);
    memory().Write8(block.Advanced(0x0F), 0x99);
    Call(Function::ResetService);
    EXPECT_EQ(State().controlRun.hostValues.words[1], 0xBEEF);
    EXPECT_EQ(State().controlRun.hostValues.lastByte, 0x99);
}

}  // namespace
}  // namespace velmor::test
