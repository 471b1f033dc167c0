/*
 * Runs the service's cell fills, inversions, XOR patterns and whole-screen paints, and compares
 * plane bytes, pixels and text cells with values worked out by hand, or in one test with a
 * reference adapter. Each test opens a graphics or text screen, plants contents or a colour where
 * it needs them, calls the service through registers and reads the result back. Drawing colour,
 * Polarity, plane enable mask and status carry over from call to call, so the order of calls
 * within a test matters. Many graphics tests end by checking that the map mask is back at the
 * value the drawing colour calls for.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "graphics/Addresses.h"
#include "graphics/CellRects.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

class CellRectsTest : public ServiceTest {
protected:
    // Sizes are in cells, 8 scan lines high and one plane byte wide. AL isn't set here; the tests
    // pass the ColourCells argument through CallAL.
    static Registers Rect(std::uint8_t row, std::uint8_t column, std::uint16_t width,
                          std::uint16_t height) {
        Registers r;
        r.SetBH(row);
        r.SetBL(column);
        r.cx = width;
        r.dx = height;
        return r;
    }
    // PatternCells takes its CellRect in CH, CL, SI, DI and the pattern in BX.
    static Registers PatternRect(std::uint8_t row, std::uint8_t column, std::uint16_t width,
                                 std::uint16_t height, std::uint16_t pattern) {
        Registers r;
        r.SetCH(row);
        r.SetCL(column);
        r.si = width;
        r.di = height;
        r.bx = pattern;
        return r;
    }
    // The four planes' bytes at an offset, plane 0 first.
    std::array<std::uint8_t, 4> Planes(std::uint16_t offset) const {
        return {Plane(0, offset), Plane(1, offset), Plane(2, offset), Plane(3, offset)};
    }
    // Plane 0 is the lowest byte of the word: 0F3355AAh puts AAh in plane 0, 55h in plane 1, 33h
    // in plane 2 and 0Fh in plane 3.
    void FillPlanes(std::uint32_t word) {
        for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
            vga().SetPlaneWord(static_cast<std::uint16_t>(o), word);
    }
    // The register holds the colour limited by the enable mask, while the shadow keeps the whole
    // colour: colour 0Fh with enable mask 05h means register 05h and shadow 0Fh.
    void ExpectMapMaskAtRest() {
        const CommandListRun& run = State().contextBlock.run;
        EXPECT_EQ(vga().Seq(SeqRegister::MapMask), run.drawColour & run.planeEnableMask & 0x0F);
        EXPECT_EQ(State().mapMaskShadow, run.drawColour);
    }
    std::uint8_t Status() { return Call(Function::GetStatus).AL(); }
    // The service stores the client's colour as its four-bit complement: 4 becomes 0Bh, 6 becomes
    // 09h. The expected map masks and plane bytes follow from the stored value.
    void SetColour(std::uint8_t client) { CallAL(Function::SetDrawColour, client); }
};

using Planes4 = std::array<std::uint8_t, 4>;

TEST_F(CellRectsTest, ZeroSizedRectanglesFailAndDrawNothing) {
    struct Case {
        Function function;
        bool text;
    };
    // XorPatternCells is listed for graphics only. PatternCells takes its rectangle in other
    // registers and so has its own calls after the loop.
    for (Case c : {Case{Function::ClearCells, false}, Case{Function::DarkenCells, false},
                   Case{Function::InvertCells, false}, Case{Function::ColourCells, false},
                   Case{Function::XorPatternCells, false}, Case{Function::ClearCells, true},
                   Case{Function::DarkenCells, true}, Case{Function::InvertCells, true},
                   Case{Function::ColourCells, true}}) {
        c.text ? OpenText() : OpenGraphics();
        FillPlanes(0x12345678);
        // Byte 1 is the attribute of text cell (0, 0), where the rectangles begin; a fill that ran
        // despite the zero size would show there.
        vga().SetTextByte(1, 0x42);
        Call(c.function, Rect(0, 0, 0, 3));
        EXPECT_EQ(Status(), StatusCode::ZeroWidth) << c.function << c.text;
        Call(c.function, Rect(0, 0, 3, 0));
        EXPECT_EQ(Status(), StatusCode::ZeroHeight) << c.function << c.text;
        EXPECT_EQ(vga().PlaneWord(0), 0x12345678u);
        EXPECT_EQ(TextCell(0, 0).second, 0x42);
    }
    OpenGraphics();
    Call(Function::PatternCells, PatternRect(0, 0, 0, 1, 0));
    EXPECT_EQ(Status(), StatusCode::ZeroWidth);
    Call(Function::PatternCells, PatternRect(0, 0, 1, 0, 0));
    EXPECT_EQ(Status(), StatusCode::ZeroHeight);
}

TEST_F(CellRectsTest, SuccessLeavesAnEarlierStatusAndTheMapMaskAtRest) {
    OpenGraphics();
    SetColour(4);
    // Plants ZeroWidth. The calls that follow have valid rectangles, and the status is read only
    // once, at the end, so the test doesn't depend on what reading it does to it.
    Call(Function::ClearCells, Rect(0, 0, 0, 1));
    for (Function f : {Function::ClearCells, Function::DarkenCells, Function::InvertCells,
                       Function::XorPatternCells})
        Call(f, Rect(1, 1, 2, 2));
    Call(Function::PatternCells, PatternRect(1, 1, 2, 2, 0x1234));
    CallAL(Function::ColourCells, 0x03, Rect(1, 1, 2, 2));
    Call(Function::ClearScreen);
    CallAL(Function::PaintDesktop, 3);
    ExpectMapMaskAtRest();
    EXPECT_EQ(Status(), StatusCode::ZeroWidth);
}

TEST_F(CellRectsTest, FillsFollowTheColourArgumentAndPolarity) {
    struct Case {
        Function function;
        bool normal;
        const char* pixels;
    };
    // Inverse Polarity swaps the two fills: ClearCells then gives the pixels that DarkenCells
    // gives in normal Polarity.
    for (Case c :
         {Case{Function::ClearCells, true, "FFFF"}, Case{Function::DarkenCells, true, "0000"},
          Case{Function::ClearCells, false, "0000"}, Case{Function::DarkenCells, false, "FFFF"}}) {
        OpenGraphics();
        Call(c.normal ? Function::SetNormalPolarity : Function::SetInversePolarity);
        // Planes 1 and 3 get AAh and planes 0 and 2 get 55h, so even pixels read 1010b = A and odd
        // ones 0101b = 5.
        FillPlanes(0xAA55AA55);  // stripes of colours A and 5
        Call(c.function, Rect(2, 3, 2, 1));
        for (int y = 16; y < 24; ++y)
            EXPECT_EQ(PixelRow(3 * 8 - 2, y, 20), "A5" + std::string(16, c.pixels[0]) + "A5")
                << c.function << (c.normal ? " normal" : " inverse") << " line " << y;
        EXPECT_EQ(PixelRow(24, 15, 16), "A5A5A5A5A5A5A5A5") << "the row above is untouched";
        EXPECT_EQ(PixelRow(24, 24, 16), "A5A5A5A5A5A5A5A5") << "the row below is untouched";
    }
}

TEST_F(CellRectsTest, PatternCellsShowsTheClientColourWhereThePatternHasZeroBits) {
    struct Case {
        std::uint16_t pattern;
        const char* even;
        const char* odd;
    };
    // The high byte serves even lines and the low byte odd ones. In 55AAh the even byte is
    // 01010101b: each 0 bit shows colour 4 and each 1 bit white, hence 4F4F4F4F.
    for (Case c : {Case{0x0000, "44444444", "44444444"}, Case{0xFFFF, "FFFFFFFF", "FFFFFFFF"},
                   Case{0x55AA, "4F4F4F4F", "F4F4F4F4"}, Case{0xF00F, "FFFF4444", "4444FFFF"}}) {
        OpenGraphics();
        SetColour(4);
        Call(Function::PatternCells, PatternRect(1, 0, 1, 1, c.pattern));
        for (int line = 0; line < 8; ++line)
            EXPECT_EQ(PixelRow(0, 8 + line, 8), line % 2 ? c.odd : c.even)
                << std::hex << c.pattern << " line " << line;
        // The fill bytes are kept complemented: pattern 55AAh leaves AAh in the first one.
        EXPECT_EQ(State().fillBytes[0], static_cast<std::uint8_t>(~(c.pattern >> 8)));
        ExpectMapMaskAtRest();
    }
}

TEST_F(CellRectsTest, FillPlanesFollowTheStoredColourAndThePlaneEnableMask) {
    OpenGraphics();
    FillPlanes(0x00000000);
    SetColour(4);  // stored 0Bh: plane 2 forced to ones, planes 0, 1, 3 take the pattern
    Call(Function::PatternCells, PatternRect(0, 0, 1, 1, 0x3CC3));
    EXPECT_EQ(Planes(0), (Planes4{0x3C, 0x3C, 0xFF, 0x3C}));
    // A scan line is 80 bytes, so offset 80 is the second line of the same cell and takes the low
    // pattern byte C3h.
    EXPECT_EQ(Planes(80), (Planes4{0xC3, 0xC3, 0xFF, 0xC3}));
    CallAL(Function::AccessPlaneMask, 0x06);
    Call(Function::ClearCells, Rect(0, 0, 1, 1));  // white, but only planes 1 and 2 may change
    // Plane 2 was FFh already, so plane 1 is where the white shows; planes 0 and 3 keep 3Ch
    // because the enable mask 06h shuts them out.
    EXPECT_EQ(Planes(0), (Planes4{0x3C, 0xFF, 0xFF, 0x3C}));
    ExpectMapMaskAtRest();
}

// PatternCells against the fill written out as the adapter's byte loop, over
// whole-line and narrow rectangles, one that runs round the end of the planes,
// both Polarities and a plane enable mask.
TEST_F(CellRectsTest, PatternFillsAreTheAdaptersByteLoop) {
    struct Case {
        std::uint8_t row, column;
        std::uint16_t width, height, pattern;
        bool normal;
        std::uint8_t enable;
    };
    // Row 100 starts at offset 64000 and its 32 lines take 2560 bytes, so the fill passes 65535
    // and goes on from 0. Column 70 with width 20 runs 10 bytes over into the next scan line.
    const Case cases[] = {
        {2, 0, 80, 5, 0x55AA, true, 0xFF},   {3, 7, 13, 2, 0x0FF0, true, 0xFF},
        {100, 0, 80, 4, 0x3CC3, true, 0xFF}, {101, 70, 20, 3, 0x1234, false, 0xFF},
        {5, 0, 80, 3, 0x8001, false, 0x05},  {0, 0, 80, 1, 0x7777, true, 0xFF},
    };
    for (const Case& c : cases) {
        OpenGraphics();
        Call(c.normal ? Function::SetNormalPolarity : Function::SetInversePolarity);
        CallAL(Function::AccessPlaneMask, c.enable & 0x7F);
        SetColour(6);
        // Seeding with the row gives the same contents on each run, and random bytes make a write
        // to a wrong plane or offset stand out.
        std::mt19937 random(c.row);
        for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
            vga().SetPlaneWord(static_cast<std::uint16_t>(o), random());
        // Loads the latches with known contents before the adapter is copied, so both copies start
        // alike and the last check can tell whether the fill read anything.
        vga().Read(777);
        Vga reference = vga();
        // The reference: colour argument `drawColour` (stored 09h), written bytes the pattern.
        std::uint8_t m = c.normal ? 0x09 : static_cast<std::uint8_t>(~0x09);
        // Planes whose mask bit is 0 are forced to ones by set/reset, and the rest take the
        // written byte. In normal Polarity 09h forces planes 1 and 2; in inverse the mask's low
        // bits are 6, which forces planes 0 and 3.
        auto forced = static_cast<std::uint8_t>(~m & 0x0F);
        reference.SetGc(GcRegister::EnableSetReset, forced);
        reference.SetGc(GcRegister::SetReset, forced);
        reference.SetSeq(SeqRegister::MapMask, 0x0F & c.enable);
        std::uint16_t start = CellAddress(c.row, c.column);
        // The cast to 16 bits carries the address round the end of the planes, and even lines take
        // the pattern's high byte.
        for (std::uint32_t line = 0; line < c.height * 8u; ++line)
            for (std::uint32_t i = 0; i < c.width; ++i)
                reference.Write(static_cast<std::uint16_t>(start + line * 80 + i),
                                static_cast<std::uint8_t>(line % 2 ? c.pattern : c.pattern >> 8));
        Call(Function::PatternCells, PatternRect(c.row, c.column, c.width, c.height, c.pattern));
        for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
            ASSERT_EQ(vga().PlaneWord(static_cast<std::uint16_t>(o)),
                      reference.PlaneWord(static_cast<std::uint16_t>(o)))
                << "row " << int(c.row) << " width " << c.width << " offset " << o;
        EXPECT_EQ(vga().Latches(), reference.Latches()) << "a fill reads nothing";
    }
}

TEST_F(CellRectsTest, ColourCellsPaintsTheComplementOfItsArgument) {
    OpenGraphics();
    SetColour(2);
    // The argument 0Bh is complemented to 4 in normal Polarity. After the switch to inverse the
    // same argument shows as B.
    CallAL(Function::ColourCells, 0x0B, Rect(0, 0, 1, 1));
    EXPECT_EQ(PixelRow(0, 0, 8), "44444444");
    EXPECT_EQ(PixelRow(0, 7, 8), "44444444");
    Call(Function::SetInversePolarity);
    CallAL(Function::ColourCells, 0x0B, Rect(0, 1, 1, 1));
    EXPECT_EQ(PixelRow(8, 0, 8), "BBBBBBBB") << "inverse Polarity complements the argument";
    // Still the complement of client colour 2: ColourCells uses its own argument and leaves the
    // drawing colour as it was.
    EXPECT_EQ(State().contextBlock.run.drawColour, 0x0D);
    ExpectMapMaskAtRest();
}

TEST_F(CellRectsTest, ClearScreenIsLightInNormalAndDarkInInversePolarity) {
    for (int lines : {480, 350, 200}) {
        for (bool normal : {true, false}) {
            OpenGraphics(lines);
            Call(normal ? Function::SetNormalPolarity : Function::SetInversePolarity);
            FillPlanes(0x5A5A5A5A);
            Call(Function::ClearScreen);
            std::uint32_t word = normal ? 0xFFFFFFFF : 0;
            // The extra row covers scan lines that don't fill a whole cell row. With 350 lines
            // there are 43 rows, or 344 lines; clearing 44 rows reaches byte 28159, past the
            // screen's last byte 27999.
            std::uint16_t end = CellAddress(State().textRows + 1, 0);  // one row beyond the last
            EXPECT_EQ(vga().PlaneWord(0), word) << lines;
            EXPECT_EQ(vga().PlaneWord(static_cast<std::uint16_t>(lines * 80 - 1)), word) << lines;
            EXPECT_EQ(vga().PlaneWord(static_cast<std::uint16_t>(end - 1)), word) << lines;
            EXPECT_EQ(vga().PlaneWord(end), 0x5A5A5A5Au) << lines;
            ExpectMapMaskAtRest();
        }
    }
}

TEST_F(CellRectsTest, ClearScreenOnTheTextScreenUsesThePolarityAttribute) {
    OpenText();
    // The last cell of the screen, at byte 3998; the clear must reach it to remove the x.
    vga().SetTextByte(TextCellAddress(24, 79), 'x');
    Call(Function::ClearScreen);
    EXPECT_EQ(TextCell(24, 79), (std::pair<char, std::uint8_t>{' ', 0x70}));
    EXPECT_EQ(TextCell(0, 0), (std::pair<char, std::uint8_t>{' ', 0x70}));
    EXPECT_EQ(vga().TextByte(4000), 0x20) << "beyond the 25 rows stays as the mode set left it";
    // 99h is neither 70h nor 07h, so a clear that ran past byte 3999, the end of 80 by 25 cells of
    // two bytes, would show here.
    vga().SetTextByte(4001, 0x99);
    Call(Function::SetInversePolarity);
    Call(Function::ClearScreen);
    EXPECT_EQ(TextCell(12, 40), (std::pair<char, std::uint8_t>{' ', 0x07}));
    EXPECT_EQ(vga().TextByte(4001), 0x99);
}

TEST_F(CellRectsTest, TextFillsWriteCharacterAndAttributeCells) {
    OpenText();
    // Steps by two to set the characters only; the attributes stay as the mode set left them.
    for (int i = 0; i < 4000; i += 2) vga().SetTextByte(i, 'a');
    Call(Function::ClearCells, Rect(1, 2, 3, 2));
    Call(Function::DarkenCells, Rect(5, 0, 1, 1));
    Call(Function::PatternCells, PatternRect(6, 0, 2, 1, 0xBEEF));
    CallAL(Function::ColourCells, 0x4E, Rect(7, 78, 2, 1));
    EXPECT_EQ(TextCell(1, 2), (std::pair<char, std::uint8_t>{' ', 0x70}));
    EXPECT_EQ(TextCell(2, 4), (std::pair<char, std::uint8_t>{' ', 0x70}));
    // The rectangle covers rows 1 and 2, columns 2 to 4, so this cell and the next one checked lie
    // just outside it.
    EXPECT_EQ(TextCell(2, 5).first, 'a');
    EXPECT_EQ(TextCell(3, 2).first, 'a');
    EXPECT_EQ(TextCell(5, 0), (std::pair<char, std::uint8_t>{' ', 0x07}));
    // On the text screen the complement of the high pattern byte is the character and that of the
    // low byte the attribute: BEh gives 41h and EFh gives 10h.
    EXPECT_EQ(TextCell(6, 1), (std::pair<char, std::uint8_t>{static_cast<char>(0x41), 0x10}));
    // ColourCells changes the attribute alone, so the character is still a.
    EXPECT_EQ(TextCell(7, 79), (std::pair<char, std::uint8_t>{'a', 0x4E}));
    EXPECT_EQ(TextCell(7, 77).second, 0x07);
}

// A text fill keeps its character and attribute as the fill bytes, as the
// graphics fill keeps its pattern bytes.
TEST_F(CellRectsTest, TextFillsLeaveTheirCharacterAndAttributeAsFillBytes) {
    struct Case {
        const char* call;
        std::uint8_t function;
        Registers regs;
        std::array<std::uint8_t, 2> fill;
    };
    Registers desktopFromRow3;
    desktopFromRow3.SetAL(3);
    for (const Case& c : {Case{"ClearCells", 0x11, Rect(1, 1, 2, 2), {0x20, 0x70}},
                          Case{"DarkenCells", 0x12, Rect(1, 1, 2, 2), {0x20, 0x07}},
                          Case{"PatternCells", 0x13, PatternRect(1, 1, 2, 2, 0xBEEF), {0x41, 0x10}},
                          Case{"ClearScreen", 0x00, {}, {0x20, 0x70}},
                          Case{"PaintDesktop", 0x42, desktopFromRow3, {0x20, 0x70}}}) {
        OpenText();
        // Neither value is among the expected ones, so the check passes only if the call itself
        // stored its fill bytes.
        State().fillBytes = {0x12, 0x34};
        Call(c.function, c.regs);
        EXPECT_EQ(State().fillBytes, c.fill) << c.call;
    }
    OpenText();
    Call(0x1B);  // inverse Polarity clears dark
    Call(0x00);
    EXPECT_EQ(State().fillBytes, (std::array<std::uint8_t, 2>{0x20, 0x07}));
}

TEST_F(CellRectsTest, InvertCellsUsesTheCurrentMapMaskAndTwiceRestores) {
    OpenGraphics();
    FillPlanes(0x0F3355AA);
    SetColour(4);  // map mask 0Bh: plane 2 is left alone
    Call(Function::InvertCells, Rect(0, 1, 2, 1));
    // Planes 0, 1 and 3 are complemented, AAh to 55h, 55h to AAh and 0Fh to F0h, while plane 2
    // keeps 33h.
    EXPECT_EQ(Planes(1), (Planes4{0x55, 0xAA, 0x33, 0xF0}));
    // The far corner of the rectangle: its eighth scan line and second column. The checks after it
    // take the bytes just left, right and below.
    EXPECT_EQ(Planes(7 * 80 + 2), (Planes4{0x55, 0xAA, 0x33, 0xF0}));
    EXPECT_EQ(Planes(0), (Planes4{0xAA, 0x55, 0x33, 0x0F}));
    EXPECT_EQ(Planes(3), (Planes4{0xAA, 0x55, 0x33, 0x0F}));
    EXPECT_EQ(Planes(8 * 80 + 1), (Planes4{0xAA, 0x55, 0x33, 0x0F}));
    EXPECT_EQ(vga().Latches(), 0x0F3355AAu) << "the last read loaded the latches";
    Call(Function::InvertCells, Rect(0, 1, 2, 1));
    EXPECT_EQ(Planes(1), (Planes4{0xAA, 0x55, 0x33, 0x0F}));
    // The whole screen, as one pass.
    Call(Function::InvertCells, Rect(0, 0, 80, 60));
    // 60 rows of 8 lines of 80 bytes make 38400 bytes, so 38399 is the last one inverted and 38400
    // the first left alone.
    EXPECT_EQ(Planes(38399), (Planes4{0x55, 0xAA, 0x33, 0xF0}));
    EXPECT_EQ(Planes(38400), (Planes4{0xAA, 0x55, 0x33, 0x0F}));
    ExpectMapMaskAtRest();
}

TEST_F(CellRectsTest, InvertCellsOnTheTextScreenSwapsTheAttributeNibbles) {
    OpenText();
    Call(Function::ClearScreen);
    vga().SetTextByte(TextCellAddress(3, 4) + 1, 0x1E);
    // Covers columns 3 to 5 of row 3. The cleared cells go from 70h to 07h, the planted 1Eh
    // becomes E1h, and column 6 keeps 70h.
    Call(Function::InvertCells, Rect(3, 3, 3, 1));
    EXPECT_EQ(TextCell(3, 3), (std::pair<char, std::uint8_t>{' ', 0x07}));
    EXPECT_EQ(TextCell(3, 4).second, 0xE1);
    EXPECT_EQ(TextCell(3, 6).second, 0x70);
}

TEST_F(CellRectsTest, XorPatternCellsXorsEachScanLineWithItsPatternByte) {
    OpenGraphics();
    EXPECT_EQ(State().contextBlock.run.xorPattern,
              (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // The eight pattern bytes travel in AL, BH, BL, CH, CL, DH, DL and the low byte of SI, in
    // scan-line order. The high byte ABh of SI is there to show that it is dropped.
    Registers p;
    p.ax = 0x0001;
    p.bx = 0x0203;
    p.cx = 0x0405;
    p.dx = 0x0607;
    p.si = 0xAB80;
    Call(Function::SetXorPattern, p);
    Registers got = Call(Function::GetXorPattern);
    EXPECT_EQ(got.AL(), 0x01);
    EXPECT_EQ(got.bx, 0x0203);
    EXPECT_EQ(got.cx, 0x0405);
    EXPECT_EQ(got.dx, 0x0607);
    EXPECT_EQ(got.si, 0x0080) << "SI widened from its byte";

    FillPlanes(0x000000F0);
    CallAL(Function::AccessPlaneMask, 0x05);
    SetColour(0);  // map mask 0Fh AND 05h: planes 0 and 2
    Call(Function::XorPatternCells, Rect(1, 0, 1, 2));
    const std::array<std::uint8_t, 8> pattern{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x80};
    for (int k = 0; k < 16; ++k) {
        std::uint8_t b = pattern[k % 8];
        EXPECT_EQ(Planes(static_cast<std::uint16_t>(640 + k * 80)),
                  (Planes4{static_cast<std::uint8_t>(0xF0 ^ b), 0x00, b, 0x00}))
            << "line " << k;
    }
    EXPECT_EQ(Planes(640 + 16 * 80), (Planes4{0xF0, 0, 0, 0}));
}

TEST_F(CellRectsTest, PaintDesktopFillsFromTheFirstRowToOneRowBeyondTheScreen) {
    OpenGraphics();
    FillPlanes(0x11111111);
    CallAL(Function::PaintDesktop, 2);
    EXPECT_EQ(vga().PlaneWord(CellAddress(2, 0) - 1), 0x11111111u);
    // The default desktop: client pattern AAh, 55h in black and white.
    EXPECT_EQ(PixelRow(0, 16, 8), "F0F0F0F0");
    EXPECT_EQ(PixelRow(0, 17, 8), "0F0F0F0F");
    EXPECT_EQ(PixelRow(632, 479, 8), "0F0F0F0F");
    // The last byte painted, at offset 39039: row 60 lies below the 480 visible lines but still
    // belongs to the desktop. Row 61 begins at 39040 and is untouched.
    EXPECT_EQ(vga().PlaneWord(CellAddress(60, 79) + 7 * 80), 0x55555555u);
    EXPECT_EQ(vga().PlaneWord(CellAddress(61, 0)), 0x11111111u);
    ExpectMapMaskAtRest();
}

TEST_F(CellRectsTest, PaintDesktopUsesTheDesktopColourWhileElementColoursAreOn) {
    OpenGraphics();
    SetColour(1);
    Registers pattern;
    pattern.bx = 0xFF00;  // client bytes: even lines FFh, odd lines 00h
    Call(Function::SetDesktopPattern, pattern);
    // Differs from the drawing colour 1, so the pixels tell which of the two was used. Only odd
    // lines can show it, as the FFh pattern byte makes even lines white.
    State().colourScheme[1] = 0x0B;  // client colour 4
    CallAL(Function::PaintDesktop, 59);
    EXPECT_EQ(PixelRow(0, 472, 4), "FFFF");
    EXPECT_EQ(PixelRow(0, 473, 4), "4444");
    ExpectMapMaskAtRest();
    State().contextBlock.elementColoursOn = 0;  // now the drawing colour's mask is the argument
    CallAL(Function::PaintDesktop, 59);
    EXPECT_EQ(PixelRow(0, 473, 4), "1111");
    ExpectMapMaskAtRest();
}

TEST_F(CellRectsTest, PaintDesktopPastTheLastRowWrapsToHeightZero) {
    OpenGraphics(350);
    CallAL(Function::PaintDesktop, 44);  // 43 + 1 - 44 = 0 rows
    // Rows 0 to 42 are whole rows of the 350-line screen and row 43 is the extra one, so 44 is the
    // first start row with nothing left to paint.
    EXPECT_EQ(Status(), StatusCode::ZeroHeight);
    ExpectMapMaskAtRest();
}

TEST_F(CellRectsTest, PaintDesktopOnTheTextScreenUsesCharacterAndAttribute) {
    OpenText();
    Call(Function::ClearScreen);
    Registers pattern;
    pattern.bx = 0xBEEF;
    Call(Function::SetDesktopPattern, pattern);
    CallAL(Function::PaintDesktop, 23);
    EXPECT_EQ(TextCell(22, 79), (std::pair<char, std::uint8_t>{' ', 0x70}));
    EXPECT_EQ(TextCell(23, 0), (std::pair<char, std::uint8_t>{static_cast<char>(0x41), 0x10}));
    EXPECT_EQ(TextCell(24, 79), (std::pair<char, std::uint8_t>{static_cast<char>(0x41), 0x10}));
    // The desktop's character would be 41h here, so a blank shows that painting stopped after row
    // 24, with no extra row as on the graphics screen.
    EXPECT_EQ(vga().TextByte(4000), 0x20);
}

TEST_F(CellRectsTest, PaintTextScreenSetsTheAttributeEverywhere) {
    OpenGraphics();  // 41h does not look at the display kind
    for (int i = 0; i < 4000; i += 2) vga().SetTextByte(i, 'z');
    Registers in;
    in.bx = 0xFF12;
    Call(Function::PaintTextScreen, in);
    // The low nibble of BL becomes the high nibble of the attribute and the low nibble of BH its
    // low one: BH = FFh with BL = 12h gives 2Fh. The upper nibbles are dropped.
    EXPECT_EQ(State().contextBlock.run.textModeAttribute, 0x2F);
    in.bx = 0x0F01;
    Call(Function::PaintTextScreen, in);
    EXPECT_EQ(State().contextBlock.run.textModeAttribute, 0x1F);
    // The characters planted above stay; only the attribute bytes are written.
    EXPECT_EQ(TextCell(0, 0), (std::pair<char, std::uint8_t>{'z', 0x1F}));
    EXPECT_EQ(TextCell(24, 79), (std::pair<char, std::uint8_t>{'z', 0x1F}));
}

TEST_F(CellRectsTest, InternalOperationsTakeTheirCellRectAsArguments) {
    OpenGraphics();
    FillPlanes(0);
    ServiceContext& ctx = Context();
    // The fill bytes are passed complemented: 0Fh puts F0h on the even lines and F0h puts 0Fh on
    // the odd ones. Mask 0Fh lets all four planes take them.
    EXPECT_TRUE(CellFill(ctx, CellRect{3, 4, 1, 1}, {0x0F, 0xF0}, 0x0F));
    EXPECT_EQ(State().rectRow, 3);
    EXPECT_EQ(State().rectColumn, 4);
    EXPECT_EQ(Planes(CellAddress(3, 4)), (Planes4{0xF0, 0xF0, 0xF0, 0xF0}));
    EXPECT_EQ(Planes(CellAddress(3, 4) + 80), (Planes4{0x0F, 0x0F, 0x0F, 0x0F}));
    // A refused rectangle is reported twice, by the false return and by the status code, and the
    // adapter must still be at rest afterwards.
    EXPECT_FALSE(InvertCells(ctx, CellRect{0, 0, 2, 0}));
    EXPECT_EQ(State().statusCode, StatusCode::ZeroHeight);
    EXPECT_TRUE(vga().AtRest());
    ExpectMapMaskAtRest();
}

}  // namespace
}  // namespace velmor::test
