// The adapter's read and write paths against a plain model of the register
// rules, written plane by plane the way the register descriptions read; the
// mode set and the port interface.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Vga.h"
#include "support/PlaneReader.h"

namespace velmor {
namespace {

// ---------------------------------------------------------------------------
// The reference model: one offset, four plane bytes, four latch bytes.

struct Controller {
    std::uint8_t writeMode = 0;  // mode register bits 1-0
    std::uint8_t readMode = 0;   // mode register bit 3
    std::uint8_t function = 0;   // 0 replace, 1 AND, 2 OR, 3 XOR
    std::uint8_t rotate = 0;
    std::uint8_t bitMask = 0xFF;
    std::uint8_t mapMask = 0x0F;
    std::uint8_t setReset = 0;
    std::uint8_t enableSetReset = 0;
    std::uint8_t readMapSelect = 0;
    std::uint8_t colourCompare = 0;
    std::uint8_t colourDontCare = 0x0F;
};

std::string Describe(const Controller& c) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "write mode %d, function %d, rotate %d, bit mask %02X, map mask %X, "
                  "set/reset %X, enable %X, read mode %d, map select %d, compare %X, care %X",
                  c.writeMode, c.function, c.rotate, c.bitMask, c.mapMask, c.setReset,
                  c.enableSetReset, c.readMode, c.readMapSelect, c.colourCompare, c.colourDontCare);
    return text;
}

bool Bit(unsigned value, int bit) {
    return (value >> bit) & 1;
}

std::uint8_t ReferenceRead(const Controller& c, const std::uint8_t latch[4]) {
    if (c.readMode == 0) return latch[c.readMapSelect];
    std::uint8_t result = 0;
    for (int pixel = 0; pixel < 8; ++pixel) {
        bool matches = true;
        for (int plane = 0; plane < 4; ++plane) {
            if (!Bit(c.colourDontCare, plane)) continue;  // this plane takes no part
            if (Bit(latch[plane], pixel) != Bit(c.colourCompare, plane)) matches = false;
        }
        if (matches) result |= static_cast<std::uint8_t>(1 << pixel);
    }
    return result;
}

void ReferenceWrite(const Controller& c, std::uint8_t cpu, const std::uint8_t latch[4],
                    std::uint8_t plane[4]) {
    std::uint8_t rotated = cpu;
    for (int i = 0; i < c.rotate; ++i)
        rotated = static_cast<std::uint8_t>((rotated >> 1) | (rotated << 7));
    for (int p = 0; p < 4; ++p) {
        if (!Bit(c.mapMask, p)) continue;  // a plane the map mask leaves out keeps its byte
        const std::uint8_t setResetByte = Bit(c.setReset, p) ? 0xFF : 0x00;
        if (c.writeMode == 1) {  // the latches as they are
            plane[p] = latch[p];
            continue;
        }
        std::uint8_t data = 0;
        std::uint8_t mask = c.bitMask;
        if (c.writeMode == 0) {
            data = Bit(c.enableSetReset, p) ? setResetByte : rotated;
        } else if (c.writeMode == 2) {
            data = Bit(cpu, p) ? 0xFF : 0x00;
        } else {  // write mode 3: set/reset data, the rotated byte narrows the bit mask
            data = setResetByte;
            mask = c.bitMask & rotated;
        }
        switch (c.function) {
            case 1:
                data = data & latch[p];
                break;
            case 2:
                data = data | latch[p];
                break;
            case 3:
                data = data ^ latch[p];
                break;
            default:
                break;
        }
        plane[p] = static_cast<std::uint8_t>((data & mask) | (latch[p] & ~mask));
    }
}

void Program(Vga& vga, const Controller& c) {
    vga.SetGc(GcRegister::Mode, static_cast<std::uint8_t>(c.writeMode | c.readMode << 3));
    vga.SetGc(GcRegister::DataRotate, static_cast<std::uint8_t>(c.function << 3 | c.rotate));
    vga.SetGc(GcRegister::BitMask, c.bitMask);
    vga.SetSeq(SeqRegister::MapMask, c.mapMask);
    vga.SetGc(GcRegister::SetReset, c.setReset);
    vga.SetGc(GcRegister::EnableSetReset, c.enableSetReset);
    vga.SetGc(GcRegister::ReadMapSelect, c.readMapSelect);
    vga.SetGc(GcRegister::ColourCompare, c.colourCompare);
    vga.SetGc(GcRegister::ColourDontCare, c.colourDontCare);
}

std::uint32_t Word(const std::uint8_t bytes[4]) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A small deterministic generator for plane data.
struct Lcg {
    std::uint32_t state;
    std::uint8_t Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    }
};

// Loads latches from one offset by a read, writes cpu at another, and checks
// the read value and the written planes against the model.
void CheckAccess(Vga& vga, const Controller& c, std::uint8_t cpu, const std::uint8_t latch[4],
                 const std::uint8_t before[4]) {
    constexpr std::uint16_t LatchAt = 0x1234, WriteAt = 0xFFFF;
    Program(vga, c);
    vga.SetPlaneWord(LatchAt, Word(latch));
    vga.SetPlaneWord(WriteAt, Word(before));
    std::uint8_t read = vga.Read(LatchAt);
    std::uint8_t expected[4] = {before[0], before[1], before[2], before[3]};
    ReferenceWrite(c, cpu, latch, expected);
    vga.Write(WriteAt, cpu);
    char data[120];
    std::snprintf(data, sizeof data, "cpu %02X, latches %08X, planes before %08X", cpu,
                  static_cast<unsigned>(Word(latch)), static_cast<unsigned>(Word(before)));
    ASSERT_EQ(read, ReferenceRead(c, latch)) << Describe(c) << "; " << data;
    ASSERT_EQ(vga.Latches(), Word(latch)) << Describe(c) << "; " << data;
    ASSERT_EQ(vga.PlaneWord(WriteAt), Word(expected)) << Describe(c) << "; " << data;
}

// ---------------------------------------------------------------------------

struct AccessCase {
    Controller controller;
    std::uint8_t cpu;
    std::uint8_t latch[4];
    std::uint8_t before[4];
};

TEST(Vga, ReadsAndWritesFollowTheRegisterRules) {
    // Cases that each show one rule. Fields in the order of Controller: write mode, read mode,
    // function, rotate, bit mask, map mask, set/reset, enable set/reset, map select, compare,
    // don't-care.
    const AccessCase cases[] = {
        // write mode 0, replace: the CPU byte through bit mask and map mask
        {{0, 0, 0, 0, 0xFF, 0x0F}, 0x5A, {0x11, 0x22, 0x44, 0x88}, {0, 0, 0, 0}},
        {{0, 0, 0, 0, 0x0F, 0x05}, 0xFF, {0xA0, 0xB0, 0xC0, 0xD0}, {0x33, 0x33, 0x33, 0x33}},
        // set/reset on planes 0 and 2 only
        {{0, 0, 0, 0, 0xFF, 0x0F, 0x01, 0x05}, 0x3C, {0, 0, 0, 0}, {0x77, 0x77, 0x77, 0x77}},
        // the functions, with a bit mask that keeps half the latched bits
        {{0, 0, 1, 0, 0xF0, 0x0F}, 0xCC, {0xAA, 0x55, 0xFF, 0x00}, {0, 0, 0, 0}},
        {{0, 0, 2, 0, 0xF0, 0x0F}, 0xCC, {0xAA, 0x55, 0xFF, 0x00}, {0, 0, 0, 0}},
        {{0, 0, 3, 0, 0xF0, 0x0F}, 0xCC, {0xAA, 0x55, 0xFF, 0x00}, {0, 0, 0, 0}},
        // XOR with set/reset: the way a colour is inverted on enabled planes
        {{0, 0, 3, 0, 0xFF, 0x0F, 0x0F, 0x0F}, 0x00, {0x0F, 0xF0, 0x3C, 0xC3}, {0, 0, 0, 0}},
        // rotate count 3
        {{0, 0, 0, 3, 0xFF, 0x0F}, 0x81, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // write mode 1: latches, whatever the bit mask, function and CPU byte
        {{1, 0, 3, 0, 0x00, 0x0F}, 0xFF, {0x12, 0x34, 0x56, 0x78}, {0, 0, 0, 0}},
        {{1, 0, 0, 0, 0xFF, 0x09}, 0x00, {0x12, 0x34, 0x56, 0x78}, {0xEE, 0xEE, 0xEE, 0xEE}},
        // write mode 2: the CPU byte's low nibble is a colour
        {{2, 0, 0, 0, 0x18, 0x0F}, 0x05, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{2, 0, 1, 0, 0xFF, 0x0F}, 0xFA, {0xFF, 0xFF, 0x0F, 0xF0}, {0, 0, 0, 0}},
        // write mode 3: set/reset colour where the CPU byte and bit mask agree
        {{3, 0, 0, 0, 0x3C, 0x0F, 0x06}, 0xF0, {0xFF, 0x00, 0xFF, 0x00}, {0, 0, 0, 0}},
        {{3, 0, 2, 1, 0xFF, 0x0F, 0x0A}, 0x81, {0x01, 0x02, 0x04, 0x08}, {0, 0, 0, 0}},
        // reads: map select, and colour compare with don't-care
        {{0, 0, 0, 0, 0xFF, 0x00, 0, 0, 2}, 0, {0x11, 0x22, 0x33, 0x44}, {0, 0, 0, 0}},
        {{0, 1, 0, 0, 0xFF, 0x00, 0, 0, 0, 0x05, 0x0F}, 0, {0xF0, 0xCC, 0xF0, 0x00}, {0, 0, 0, 0}},
        {{0, 1, 0, 0, 0xFF, 0x00, 0, 0, 0, 0x05, 0x05}, 0, {0xF0, 0xCC, 0xF0, 0x00}, {0, 0, 0, 0}},
        {{0, 1, 0, 0, 0xFF, 0x00, 0, 0, 0, 0x0F, 0x00}, 0, {0x12, 0x34, 0x56, 0x78}, {0, 0, 0, 0}},
    };
    Vga vga;
    vga.SetMode(0x12);
    for (const AccessCase& c : cases) CheckAccess(vga, c.controller, c.cpu, c.latch, c.before);
}

TEST(Vga, EveryRegisterCombinationMatchesThePlaneByPlaneModel) {
    Vga vga;
    vga.SetMode(0x12);
    Lcg random{12345};
    const std::uint8_t bitMasks[] = {0x00, 0x18, 0xA5, 0xFF};
    const std::uint8_t mapMasks[] = {0x0, 0x5, 0xE, 0xF};
    const std::uint8_t nibbles[] = {0x0, 0x6, 0xF};
    Controller c;
    for (c.writeMode = 0; c.writeMode < 4; ++c.writeMode)
        for (c.function = 0; c.function < 4; ++c.function)
            for (std::uint8_t bitMask : bitMasks)
                for (std::uint8_t mapMask : mapMasks)
                    for (std::uint8_t setReset : nibbles)
                        for (std::uint8_t enable : nibbles)
                            for (c.rotate = 0; c.rotate < 8; c.rotate += 5) {
                                c.bitMask = bitMask;
                                c.mapMask = mapMask;
                                c.setReset = setReset;
                                c.enableSetReset = enable;
                                c.readMode = random.Next() & 1;
                                c.readMapSelect = random.Next() & 3;
                                c.colourCompare = random.Next() & 15;
                                c.colourDontCare = random.Next() & 15;
                                std::uint8_t latch[4], before[4];
                                for (int p = 0; p < 4; ++p) latch[p] = random.Next();
                                for (int p = 0; p < 4; ++p) before[p] = random.Next();
                                CheckAccess(vga, c, random.Next(), latch, before);
                                if (HasFatalFailure()) return;
                            }
}

TEST(Vga, ColourCompareOverEveryColourAndDontCare) {
    Vga vga;
    vga.SetMode(0x12);
    Lcg random{777};
    Controller c;
    c.readMode = 1;
    for (c.colourCompare = 0; c.colourCompare < 16; ++c.colourCompare)
        for (c.colourDontCare = 0; c.colourDontCare < 16; ++c.colourDontCare) {
            std::uint8_t latch[4], before[4] = {0, 0, 0, 0};
            for (int p = 0; p < 4; ++p) latch[p] = random.Next();
            CheckAccess(vga, c, 0, latch, before);
            if (HasFatalFailure()) return;
        }
}

TEST(Vga, WriteModeTwoPaintsOnlyTheMaskedPixels) {
    // Bit mask 18h and CPU byte 05h: pixels 3 and 4 take colour 5, the others keep the latch.
    for (std::uint8_t mapMask : {0x0F, 0x0E}) {
        Vga vga;
        vga.SetMode(0x12);
        vga.SetPlaneWord(0, 0xFF00FF00);  // every pixel colour 10
        vga.SetGc(GcRegister::Mode, 0x02);
        vga.SetGc(GcRegister::BitMask, 0x18);
        vga.SetSeq(SeqRegister::MapMask, mapMask);
        vga.Read(0);
        vga.Write(0, 0x05);
        // Without plane 0 the two pixels get planes 1-3 of colour 5 and plane 0 of colour 10.
        EXPECT_EQ(test::PixelRow(vga, 0, 0, 8), mapMask == 0x0F ? "AAA55AAA" : "AAA44AAA")
            << "map mask " << int{mapMask};
    }
}

TEST(Vga, ReadModeOneFindsTheComparedColour) {
    Vga vga;
    vga.SetMode(0x12);
    const int colours[8] = {12, 3, 12, 4, 13, 12, 8, 12};
    for (int x = 0; x < 8; ++x)
        for (int p = 0; p < 4; ++p)
            if (colours[x] & (1 << p))
                vga.SetPlaneByte(p, 0, static_cast<std::uint8_t>(vga.PlaneByte(p, 0) | 0x80 >> x));
    vga.SetGc(GcRegister::Mode, 0x08);
    vga.SetGc(GcRegister::ColourCompare, 0x0C);
    EXPECT_EQ(vga.ColourDontCare(), 0x0F);  // as the mode set leaves it
    EXPECT_EQ(vga.Read(0), 0xA5);           // 1 bits exactly at the colour-12 pixels
    vga.SetGc(GcRegister::ColourDontCare, 0x0C);
    EXPECT_EQ(vga.Read(0), 0xAD);  // planes 0 and 1 ignored: colour 13 matches too
}

TEST(Vga, ModeSetClearsTheScreenAndRestsTheController) {
    for (std::uint8_t mode : {0x03, 0x0E, 0x10, 0x12}) {
        Vga vga;
        for (std::uint32_t i = 0; i < Vga::PlaneSize; i += 97)
            vga.SetPlaneWord(static_cast<std::uint16_t>(i), 0xDEADBEEF);
        vga.SetTextByte(0x100, 'x');
        vga.SetTextByte(0x7FFF, 0x4F);
        vga.Read(0);  // latches DEADBEEF
        vga.SetGc(GcRegister::Mode, 0x0A);
        vga.SetGc(GcRegister::DataRotate, 0x18);
        vga.SetGc(GcRegister::BitMask, 0x18);
        vga.SetGc(GcRegister::SetReset, 0x05);
        vga.SetGc(GcRegister::EnableSetReset, 0x0F);
        vga.SetGc(GcRegister::ColourDontCare, 0x03);
        vga.SetSeq(SeqRegister::MapMask, 0x02);
        vga.SetCursorPosition(5, 6);

        vga.SetMode(mode);
        SCOPED_TRACE("mode " + std::to_string(mode));
        EXPECT_EQ(vga.Mode(), mode);
        EXPECT_TRUE(vga.AtRest());
        EXPECT_EQ(vga.ColourDontCare(), 0x0F);
        EXPECT_EQ(vga.MapMask(), 0x0F);
        EXPECT_EQ(vga.ReadMapSelect(), 0);
        EXPECT_EQ(vga.Latches(), 0u);
        EXPECT_EQ(vga.CursorRow(), 0);
        EXPECT_EQ(vga.CursorColumn(), 0);
        std::uint32_t dirty = 0;
        for (std::uint32_t i = 0; i < Vga::PlaneSize; ++i)
            dirty |= vga.PlaneWord(static_cast<std::uint16_t>(i));
        EXPECT_EQ(dirty, 0u);
        for (std::uint32_t i = 0; i < Vga::TextBufferSize; i += 2) {
            ASSERT_EQ(vga.TextByte(i), 0x20) << i;
            ASSERT_EQ(vga.TextByte(i + 1), 0x07) << i;
        }
    }
}

TEST(Vga, ModeSetWithBitSevenKeepsTheScreen) {
    Vga vga;
    vga.SetMode(0x12);
    vga.SetPlaneWord(0x10, 0x01020304);
    vga.SetGc(GcRegister::BitMask, 0x0F);
    vga.SetMode(0x92);
    EXPECT_EQ(vga.Mode(), 0x12);
    EXPECT_EQ(vga.PlaneWord(0x10), 0x01020304u);
    EXPECT_TRUE(vga.AtRest());
}

TEST(Vga, ScreenLinesByMode) {
    const std::pair<std::uint8_t, int> modes[] = {
        {0x12, 480}, {0x10, 350}, {0x0E, 200}, {0x03, 400}};
    for (auto [mode, lines] : modes) {
        Vga vga;
        vga.SetMode(mode);
        EXPECT_EQ(vga.ScreenLines(), lines) << int{mode};
        EXPECT_EQ(vga.IsTextMode(), mode == 0x03) << int{mode};
    }
}

TEST(Vga, PortsSelectARegisterThenCarryItsValue) {
    Vga vga;
    vga.SetMode(0x12);
    EXPECT_TRUE(Vga::OwnsPort(0x3C4) && Vga::OwnsPort(0x3C5));
    EXPECT_TRUE(Vga::OwnsPort(0x3CE) && Vga::OwnsPort(0x3CF));
    EXPECT_FALSE(Vga::OwnsPort(0x3D4) || Vga::OwnsPort(0x3C6) || Vga::OwnsPort(0x42));

    vga.OutByte(0x3C4, 0x02);
    vga.OutByte(0x3C5, 0x05);
    EXPECT_EQ(vga.MapMask(), 0x05);
    EXPECT_EQ(vga.InByte(0x3C4), 0x02);
    EXPECT_EQ(vga.InByte(0x3C5), 0x05);

    vga.OutByte(0x3CE, 0x08);
    vga.OutByte(0x3CF, 0x18);
    vga.OutByte(0x3CE, 0x05);
    vga.OutByte(0x3CF, 0x0A);
    vga.OutWord(0x3CE, 0x1803);  // index 3 (function), value 18h: XOR
    EXPECT_EQ(vga.BitMask(), 0x18);
    EXPECT_EQ(vga.WriteMode(), 2);
    EXPECT_EQ(vga.ReadMode(), 1);
    EXPECT_EQ(vga.FunctionSelect(), WriteFunction::Xor);
    EXPECT_EQ(vga.InByte(0x3CE), 0x03);
    EXPECT_EQ(vga.InByte(0x3CF), 0x18);
    EXPECT_FALSE(vga.AtRest());

    // The written registers drive the write path: XOR colour 5 into pixels 3 and 4.
    vga.SetPlaneWord(0, 0x0F0F0F0F);
    vga.Read(0);
    vga.OutWord(0x3C4, 0x0F02);
    vga.Write(0, 0x05);
    EXPECT_EQ(test::PlaneBytes(vga, 0), "0F 17 0F 17");

    // Unimplemented bits read as 0; an index with no register ignores its data.
    vga.OutWord(0x3C4, 0xFF02);
    EXPECT_EQ(vga.InByte(0x3C5), 0x0F);
    vga.OutByte(0x3CE, 0x0C);
    vga.OutByte(0x3CF, 0x55);
    EXPECT_EQ(vga.InByte(0x3CF), 0xFF);
    EXPECT_EQ(vga.BitMask(), 0x18);
    EXPECT_EQ(vga.InByte(0x3D5), 0xFF);
}

TEST(Vga, PlaneAccessAndPixelColours) {
    Vga vga;
    vga.SetMode(0x12);
    // Pixel (8 + 2, 1): byte 81, bit 5; colour 9 = planes 0 and 3.
    vga.SetPlaneByte(0, 81, 0x20);
    vga.SetPlaneByte(3, 81, 0x20);
    EXPECT_EQ(vga.PlaneWord(81), 0x20000020u);
    EXPECT_EQ(vga.PixelColour(10, 1), 9);
    EXPECT_EQ(test::PixelRow(vga, 8, 1, 8), "00900000");
    EXPECT_EQ(vga.Latches(), 0u);  // host access leaves the latches alone
}

}  // namespace
}  // namespace velmor
