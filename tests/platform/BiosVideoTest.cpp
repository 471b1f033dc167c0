#include <gtest/gtest.h>

#include <string>

#include "BiosCalls.h"
#include "platform/Bios.h"
#include "platform/Machine.h"
#include "platform/Vga.h"

namespace velmor {
namespace {

using test::Call;
using test::Hex4;

// A text screen whose rows 0-4, columns 0-5 read "abcdef", "ghijkl", ...,
// "yzABCD", with attribute 07h.
class TextScreen : public ::testing::Test {
protected:
    // Besides running before each test, this is called again inside one of them to put the letters
    // back between scrolls, so it must set up the whole block every time.
    void SetUp() override {
        Call(machine, 0x10, 0x0003);
        const char* letters = "abcdefghijklmnopqrstuvwxyzABCD";
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 6; ++column)
                vga().SetTextByte(Cell(row, column), letters[row * 6 + column]);
    }
    Vga& vga() { return machine.vga(); }
    // A cell takes two bytes, the character and then its attribute, so row 1, column 1 is at (80 +
    // 1) * 2 = 162 and its attribute at 163.
    static std::uint32_t Cell(int row, int column) { return (row * 80 + column) * 2; }
    // Rows 0-4, columns 0-5 as text, rows separated by "|"; a blank in the
    // scroll's fill attribute 1Eh shows as "#".
    std::string Grid() {
        std::string text;
        for (int row = 0; row < 5; ++row) {
            if (row) text += '|';
            for (int column = 0; column < 6; ++column) {
                char c = static_cast<char>(vga().TextByte(Cell(row, column)));
                bool filled = vga().TextByte(Cell(row, column) + 1) == 0x1E;
                text += (c == ' ' && filled) ? '#' : c;
            }
        }
        return text;
    }
    // Function 06h scrolls up and 07h down, with the line count in AL and the fill attribute in
    // BH. The window stops one cell short of the block on every side, so the outer letters show
    // any spill.
    void Scroll(std::uint8_t function, std::uint8_t lines) {
        Registers regs;
        regs.SetBH(0x1E);
        regs.cx = 0x0101;  // row 1, column 1
        regs.dx = 0x0304;  // row 3, column 4
        Call(machine, 0x10, static_cast<std::uint16_t>(function << 8 | lines), regs);
    }
    Machine machine;
};

TEST_F(TextScreen, ScrollUpByOneMovesTheWindowAndBlanksItsLastRow) {
    // Row 1 takes "nopq" from row 2 between its own g and l, which stay.
    Scroll(0x06, 1);
    EXPECT_EQ(Grid(), "abcdef|gnopql|mtuvwr|s####x|yzABCD");
}

TEST_F(TextScreen, ScrollDownByOneMovesTheWindowAndBlanksItsFirstRow) {
    Scroll(0x07, 1);
    EXPECT_EQ(Grid(), "abcdef|g####l|mhijkr|snopqx|yzABCD");
}

TEST_F(TextScreen, ScrollByZeroOrMoreThanTheHeightClearsTheWindow) {
    // The window is three rows high: 0 asks for a clear, 3 moves every row out, and 9 goes beyond
    // the height.
    for (std::uint8_t lines : {0, 3, 9}) {
        SetUp();
        Scroll(0x06, lines);
        EXPECT_EQ(Grid(), "abcdef|g####l|m####r|s####x|yzABCD") << int(lines) << " lines";
        SetUp();
        Scroll(0x07, lines);
        EXPECT_EQ(Grid(), "abcdef|g####l|m####r|s####x|yzABCD") << int(lines) << " lines down";
    }
}

TEST_F(TextScreen, ScrollKeepsTheCornerOnTheScreen) {
    Registers regs;
    regs.SetBH(0x1E);
    regs.cx = 0x1700;  // rows 23 .. 24 (the lower-right corner given as row 200)
    regs.dx = 0xC8FF;
    vga().SetTextByte(Cell(24, 79), 'Z');
    // C8h is row 200 and FFh column 255, which are cut to 24 and 79. The Z on the last row
    // therefore moves up to row 23, and row 24 is filled.
    Call(machine, 0x10, 0x0601, regs);
    EXPECT_EQ(vga().TextByte(Cell(23, 79)), 'Z');
    EXPECT_EQ(vga().TextByte(Cell(24, 79) + 1), 0x1E);
    EXPECT_EQ(vga().TextByte(Cell(0, 0)), 'a') << "nothing outside the window moved";
}

TEST(BiosVideo, GraphicsScrollMovesCharacterRowsOfPixels) {
    Machine machine;
    Call(machine, 0x10, 0x0012);                          // 16 scan lines per character row
    // A scan line is 80 bytes wide, so character row 1 begins at 16 * 80 = 1280.
    machine.vga().SetPlaneWord(16 * 80 + 3, 0x01020304);  // row 1, first line, column 3
    Registers regs;
    regs.SetBH(0x05);
    regs.cx = 0x0000;
    regs.dx = 0x0204;
    Call(machine, 0x10, 0x0601, regs);
    EXPECT_EQ(machine.vga().PlaneWord(3), 0x01020304u);
    // In graphics BH is a pixel colour. 5 is 0101b, so planes 0 and 2 are filled with FFh and
    // planes 1 and 3 with 0. The address is the last scan line of row 2 in column 4, the far
    // corner of the window.
    EXPECT_EQ(machine.vga().PlaneWord(2 * 16 * 80 + 15 * 80 + 4), 0x00FF00FFu) << "colour 5";
    EXPECT_EQ(machine.vga().PlaneWord(2 * 16 * 80 + 5), 0u) << "column 5 is outside";
}

TEST(BiosVideo, ModeSetAndQueryKeepTheDataAreaInStep) {
    Machine machine;
    auto bda8 = [&](std::uint16_t at) { return machine.memory().Read8(FarPtr{at, 0x40}); };
    struct Case {
        std::uint8_t mode;
        int rowsMinus1;
        int charHeight;
    };
    // All modes run on one Machine, so a field that a mode set fails to update would keep the
    // value of the mode before.
    for (Case c : {Case{0x12, 29, 16}, Case{0x10, 24, 14}, Case{0x0E, 24, 8}, Case{0x03, 24, 16}}) {
        SCOPED_TRACE("mode " + Hex4(c.mode));
        Call(machine, 0x10, c.mode);
        EXPECT_EQ(machine.vga().Mode(), c.mode);
        EXPECT_EQ(bda8(BiosData::VideoMode), c.mode);
        EXPECT_EQ(bda8(BiosData::VideoRowsMinus1), c.rowsMinus1);
        EXPECT_EQ(bda8(BiosData::CharacterHeight), c.charHeight);
        Registers regs;
        // A known BX shows that function 0Fh replaces BH with the page number and leaves BL as it
        // was.
        regs.bx = 0x1234;
        regs = Call(machine, 0x10, 0x0F00, regs);
        EXPECT_EQ(regs.AL(), c.mode);
        EXPECT_EQ(regs.AH(), 80);
        EXPECT_EQ(regs.BH(), 0);
        EXPECT_EQ(regs.BL(), 0x34);
    }
}

// Mode number bit 7 keeps video memory through a mode set that otherwise
// resets the adapter; the data area's video options byte keeps the bit for
// the mode query, and the next mode set without it clears as usual.
TEST(BiosVideo, ModeSetWithBit7KeepsVideoMemory) {
    struct Case {
        std::uint8_t mode;
        std::uint32_t kept;  // what a filled plane word or text cell pair reads after
    };
    for (Case c : {Case{0x12, 0x00FF00FF}, Case{0x10, 0x00FF00FF}, Case{0x0E, 0x00FF00FF},
                   Case{0x03, 0x4E41}}) {
        SCOPED_TRACE("mode " + Hex4(c.mode));
        Machine machine;
        Vga& vga = machine.vga();
        auto options = [&] { return machine.memory().Read8(FarPtr{BiosData::VideoOptions, 0x40}); };
        auto contents = [&]() -> std::uint32_t {
            if (c.mode == 0x03) return vga.TextByte(1000) | vga.TextByte(1001) << 8;
            return vga.PlaneWord(1000);
        };
        Call(machine, 0x10, c.mode);
        EXPECT_EQ(options(), 0x60);
        vga.SetPlaneWord(1000, 0x00FF00FF);  // planes 0 and 2 all ones
        vga.SetTextByte(1000, 'A');
        vga.SetTextByte(1001, 0x4E);
        vga.SetSeq(SeqRegister::MapMask, 0x03);
        vga.SetGc(GcRegister::BitMask, 0x0F);

        Call(machine, 0x10, static_cast<std::uint16_t>(0x80 | c.mode));
        EXPECT_EQ(contents(), c.kept);
        EXPECT_EQ(options(), 0xE0);
        EXPECT_EQ(vga.Mode(), c.mode);
        EXPECT_EQ(machine.memory().Read8(FarPtr{BiosData::VideoMode, 0x40}), c.mode);
        EXPECT_EQ(vga.MapMask(), 0x0F) << "the registers are reset all the same";
        EXPECT_EQ(vga.Gc(GcRegister::BitMask), 0xFF);
        EXPECT_EQ(Call(machine, 0x10, 0x0F00).AL(), 0x80 | c.mode);

        Call(machine, 0x10, c.mode);
        EXPECT_NE(contents(), c.kept);
        EXPECT_EQ(options(), 0x60);
        EXPECT_EQ(Call(machine, 0x10, 0x0F00).AL(), c.mode);
    }
}

TEST(BiosVideo, CursorShapeAndPositionReachTheAdapterAndReadBack) {
    Machine machine;
    Registers regs;
    regs.cx = 0x0307;
    Call(machine, 0x10, 0x0100, regs);
    // Clears CX and also BX, whose high byte selects the page.
    regs = {};
    regs.dx = 0x0A05;  // row 10, column 5, page 0
    Call(machine, 0x10, 0x0200, regs);
    EXPECT_EQ(machine.vga().CursorStart(), 3);
    EXPECT_EQ(machine.vga().CursorEnd(), 7);
    EXPECT_EQ(machine.vga().CursorRow(), 10);
    EXPECT_EQ(machine.vga().CursorColumn(), 5);

    regs = {};
    regs.bx = 0x0100;  // page 1 keeps its own position and leaves the adapter alone
    regs.dx = 0x0102;
    Call(machine, 0x10, 0x0200, regs);
    EXPECT_EQ(machine.vga().CursorRow(), 10);

    // BH is 0 here, so page 0's position comes back and not the 0102h stored for page 1.
    Registers read = Call(machine, 0x10, 0x0300);
    EXPECT_EQ(Hex4(read.cx), "0307");
    EXPECT_EQ(Hex4(read.dx), "0A05");
    EXPECT_EQ(machine.memory().Read16(FarPtr{BiosData::CursorShape, 0x40}), 0x0307);

    Call(machine, 0x10, 0x0003);  // a mode set homes the cursor and resets the shape
    read = Call(machine, 0x10, 0x0300);
    EXPECT_EQ(read.dx, 0);
    EXPECT_EQ(read.CH(), machine.vga().CursorStart());
    EXPECT_EQ(read.CL(), machine.vga().CursorEnd());
}

}  // namespace
}  // namespace velmor
