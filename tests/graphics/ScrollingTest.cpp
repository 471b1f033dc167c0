/*
 * Checks scrolling of windows by pixel lines, cell rows and columns, on the graphics and the text
 * screen. Stripes or Text paints a known pattern, a scroll call moves a window of it, and each
 * checked byte or cell is compared with the place it should have come from or with the fill.
 * Calling Stripes again brings back the same picture, so one copy in `before` serves several
 * scrolls. The no-fill setting lasts from call to call, so the order of the steps within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "PixelFixture.h"

namespace velmor::test {
namespace {

class ScrollingTest : public PixelTest {
protected:
    // Each line of the screen a colour of its own in each byte: colour (line + byte) mod 16.
    void Stripes() {
        for (int y = 0; y < 480; ++y)
            for (int k = 0; k < 80; ++k)
                vga().SetPlaneWord(static_cast<std::uint16_t>(y * 80 + k), Word((y + k) % 16));
    }
    // Plane p is byte p of the word and is 0xFF where bit p of the colour is set: colour 4 gives
    // 0x00FF0000, colour 5 gives 0x00FF00FF.
    static std::uint32_t Word(int colour) {
        std::uint32_t word = 0;
        for (int p = 0; p < 4; ++p)
            if (colour & (1 << p)) word |= 0xFFu << (8 * p);
        return word;
    }
    std::uint32_t At(int line, int byte) {
        return vga().PlaneWord(static_cast<std::uint16_t>(line * 80 + byte));
    }
    // Window edges are character cells, and the bottom row and the right column belong to the
    // window.
    static Registers Cells(std::uint8_t amount, std::uint8_t fill, std::uint8_t top,
                           std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
        Registers regs;
        regs.SetAL(amount);
        regs.SetBH(fill);
        regs.SetCH(top);
        regs.SetCL(left);
        regs.SetDH(bottom);
        regs.SetDL(right);
        return regs;
    }
    // Here top and bottom are pixel lines while left and right are byte columns, all inclusive.
    // The amount goes in DX as a full word, so it can be larger than 255.
    static Registers Lines(std::uint16_t top, std::uint16_t bottom, std::uint8_t left,
                           std::uint8_t right, std::uint16_t lines, std::uint8_t fill) {
        Registers regs;
        regs.si = top;
        regs.di = bottom;
        regs.SetCH(left);
        regs.SetCL(right);
        regs.dx = lines;
        regs.SetBH(fill);
        return regs;
    }
    // The letter depends on row + column, so a cell moved by one row or column holds a different
    // letter from the one it replaced.
    void Text() {
        OpenText();
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                vga().SetTextByte(static_cast<std::uint32_t>(row * 160 + column * 2),
                                  static_cast<std::uint8_t>('A' + (row + column) % 26));
                vga().SetTextByte(static_cast<std::uint32_t>(row * 160 + column * 2 + 1), 0x1E);
            }
    }
};

TEST_F(ScrollingTest, PixelScrollsMoveAllPlanesAndFillTheVacatedLines) {
    Stripes();
    auto before = Planes();
    Call(Function::ScrollUpPixels, Lines(10, 29, 2, 5, 3, 0xF0));  // up by 3
    for (int y = 10; y <= 26; ++y)
        for (int k = 2; k <= 5; ++k)
            ASSERT_EQ(At(y, k), before[static_cast<std::size_t>((y + 3) * 80 + k)]) << y;
    // The fill byte is a bit pattern that goes unchanged into each of the four planes.
    for (int y = 27; y <= 29; ++y)
        for (int k = 2; k <= 5; ++k) EXPECT_EQ(At(y, k), 0xF0F0F0F0u) << y;
    // The bytes on either side of the window and the line below it must not move.
    EXPECT_EQ(At(10, 1), before[10 * 80 + 1]);
    EXPECT_EQ(At(10, 6), before[10 * 80 + 6]);
    EXPECT_EQ(At(30, 2), before[30 * 80 + 2]);

    Stripes();
    Call(Function::ScrollDownPixels, Lines(10, 29, 2, 5, 3, 0x00));  // down by 3
    for (int y = 13; y <= 29; ++y)
        ASSERT_EQ(At(y, 3), before[static_cast<std::size_t>((y - 3) * 80 + 3)]) << y;
    for (int y = 10; y <= 12; ++y) EXPECT_EQ(At(y, 3), 0u) << y;
    EXPECT_EQ(vga().MapMask(), State().contextBlock.run.drawColour & 0x0F);
}

TEST_F(ScrollingTest, AmountsOfTheWholeWindowOrNoneAndScrollNoFill) {
    Stripes();
    auto before = Planes();
    // An amount of 0 changes nothing here, unlike on the text screen, where ScrollUp with 0 blanks
    // the window.
    Call(Function::ScrollDownPixels, Lines(10, 29, 2, 5, 0, 0x00));
    EXPECT_EQ(Planes(), before);
    Call(Function::ScrollUpPixels, Lines(10, 29, 2, 5, 20, 0x00));  // the whole window is vacated
    for (int y = 10; y <= 29; ++y) EXPECT_EQ(At(y, 4), 0u) << y;
    Stripes();
    CallAL(Function::SetScrollNoFill, 1);
    // 500 lines is more than the 20 in the window, so there is nothing to move, and with no fill
    // the screen stays as it was.
    Call(Function::ScrollUpPixels, Lines(10, 29, 2, 5, 500, 0x00));
    EXPECT_EQ(Planes(), before);
    Call(Function::ScrollUpPixels,
         Lines(10, 29, 2, 5, 4, 0x00));  // the old lines stay in the vacated part
    for (int y = 26; y <= 29; ++y)
        EXPECT_EQ(At(y, 4), before[static_cast<std::size_t>(y * 80 + 4)]) << y;
    Stripes();
    // The value 2 brings the fill back; only 1 was seen above to suppress it.
    CallAL(Function::SetScrollNoFill, 2);
    Call(Function::ScrollUpPixels, Lines(10, 29, 2, 5, 4, 0x00));
    for (int y = 26; y <= 29; ++y) EXPECT_EQ(At(y, 4), 0u) << y;
}

TEST_F(ScrollingTest, CellScrollsOnTheGraphicsScreenMoveWholeRows) {
    Stripes();
    auto before = Planes();
    Call(Function::ScrollDown, Cells(0, 0x04, 2, 10, 5, 20));
    EXPECT_EQ(Planes(), before);
    Call(Function::ScrollDown, Cells(1, 0x04, 2, 10, 5, 20));  // down one row of 8 lines
    for (int y = 24; y < 48; ++y)
        ASSERT_EQ(At(y, 15), before[static_cast<std::size_t>((y - 8) * 80 + 15)]) << y;
    // Fill byte 04h: one pixel of each eight white, the others black.
    for (int y = 16; y < 24; ++y) EXPECT_EQ(PixelRow(80, y, 8), "00000F00") << y;
    EXPECT_EQ(At(48, 15), before[48 * 80 + 15]);
}

TEST_F(ScrollingTest, HorizontalScrollsOnTheGraphicsScreen) {
    Stripes();
    auto before = Planes();
    Call(Function::ScrollLeft, Cells(3, 0x04, 1, 10, 2, 20));  // left by 3 columns
    for (int y = 8; y < 24; ++y) {
        for (int k = 10; k <= 17; ++k)
            ASSERT_EQ(At(y, k), before[static_cast<std::size_t>(y * 80 + k + 3)]) << y;
        // Sideways scrolls take the fill byte as a colour, not as a bit pattern: 4 fills bytes 18
        // to 20 with 24 pixels of colour 4.
        EXPECT_EQ(PixelRow(18 * 8, y, 24), std::string(24, '4')) << y;
        EXPECT_EQ(At(y, 21), before[static_cast<std::size_t>(y * 80 + 21)]);
    }
    Stripes();
    Call(Function::ScrollRight,
         Cells(3, 0x0C, 1, 10, 2, 20));  // right by 3: copied from the right end, no smear
    for (int y = 8; y < 24; ++y) {
        for (int k = 13; k <= 20; ++k)
            ASSERT_EQ(At(y, k), before[static_cast<std::size_t>(y * 80 + k - 3)]) << y;
        EXPECT_EQ(PixelRow(10 * 8, y, 24), std::string(24, 'C')) << y;
    }
    Stripes();
    CallAL(Function::SetScrollNoFill, 1);
    Call(Function::ScrollRight, Cells(3, 0x0C, 1, 10, 2, 20));
    EXPECT_EQ(At(8, 10), before[8 * 80 + 10]);
}

TEST_F(ScrollingTest, FullWidthWindowsMoveLikeNarrowOnes) {
    for (std::uint8_t noFill : {0, 1}) {
        CallAL(Function::SetScrollNoFill, noFill);
        Stripes();
        auto before = Planes();
        // With the full width, the last byte of one line is next to the first byte of the
        // following one. Bytes 0 and 1 must get the fill or keep their old value, never bytes 78
        // and 79 of the line above.
        Call(Function::ScrollRight,
             Cells(2, 0x0C, 1, 0, 3, 79));  // right by 2 columns, whole lines
        for (int y = 8; y < 32; ++y)
            for (int k = 0; k < 80; ++k) {
                std::uint32_t expected = k >= 2   ? before[static_cast<std::size_t>(y * 80 + k - 2)]
                                         : noFill ? before[static_cast<std::size_t>(y * 80 + k)]
                                                  : Word(0x0C);
                ASSERT_EQ(At(y, k), expected)
                    << "line " << y << " byte " << k << " no fill " << int(noFill);
            }
        EXPECT_EQ(At(32, 0), before[32 * 80]);
        Stripes();
        Call(Function::ScrollLeft, Cells(3, 0x05, 1, 0, 3, 79));  // left by 3
        for (int y = 8; y < 32; ++y)
            for (int k = 0; k < 80; ++k) {
                std::uint32_t expected = k < 77   ? before[static_cast<std::size_t>(y * 80 + k + 3)]
                                         : noFill ? before[static_cast<std::size_t>(y * 80 + k)]
                                                  : Word(0x05);
                ASSERT_EQ(At(y, k), expected)
                    << "line " << y << " byte " << k << " no fill " << int(noFill);
            }
        Stripes();
        Call(Function::ScrollUp, Cells(2, 0x00, 0, 0, 59, 79));  // the whole screen up by two rows
        for (int y = 0; y < 464; ++y)
            ASSERT_EQ(At(y, 33), before[static_cast<std::size_t>((y + 16) * 80 + 33)]) << y;
        Stripes();
        Call(Function::ScrollDown, Cells(2, 0x00, 0, 0, 59, 79));  // and down
        for (int y = 16; y < 480; ++y)
            ASSERT_EQ(At(y, 71), before[static_cast<std::size_t>((y - 16) * 80 + 71)]) << y;
        EXPECT_EQ(At(15, 71), noFill ? before[15 * 80 + 71] : 0u);
    }
}

TEST_F(ScrollingTest, TextScreenScrolls) {
    Text();
    Call(Function::ScrollUp, Cells(0, 0x47, 2, 3, 4, 6));  // AL = 0 blanks the window
    EXPECT_EQ(TextCell(3, 4), std::make_pair(' ', std::uint8_t{0x47}));
    // Column 7 is just right of the window and keeps its letter.
    EXPECT_EQ(TextCell(3, 7).first, 'A' + (3 + 7) % 26);
    Text();
    Call(Function::ScrollDown, Cells(1, 0x47, 2, 3, 4, 6));
    EXPECT_EQ(TextCell(3, 4).first, 'A' + (2 + 4) % 26);
    EXPECT_EQ(TextCell(2, 4), std::make_pair(' ', std::uint8_t{0x47}));
    Text();
    CallAL(Function::SetScrollNoFill, 1);  // the text forms always fill
    Call(Function::ScrollRight, Cells(1, 0x70, 0, 0, 24, 79));
    for (int row : {0, 12, 24}) {
        EXPECT_EQ(TextCell(row, 0), std::make_pair(' ', std::uint8_t{0x70})) << row;
        // Column 1 now holds what column 0 had, the letter for row + 0. Column 79 holds the old
        // column 78, and the old column 79 is gone.
        EXPECT_EQ(TextCell(row, 1).first, 'A' + row % 26);
        EXPECT_EQ(TextCell(row, 79).first, 'A' + (row + 78) % 26);
    }
    Text();
    Call(Function::ScrollLeft, Cells(2, 0x70, 5, 10, 5, 19));
    // Columns 10 to 17 take the old 12 to 19, columns 18 and 19 are blanked, and column 20 outside
    // the window stays.
    EXPECT_EQ(TextCell(5, 10).first, 'A' + (5 + 12) % 26);
    EXPECT_EQ(TextCell(5, 17).first, 'A' + (5 + 19) % 26);
    EXPECT_EQ(TextCell(5, 18), std::make_pair(' ', std::uint8_t{0x70}));
    EXPECT_EQ(TextCell(5, 20).first, 'A' + (5 + 20) % 26);
}

}  // namespace
}  // namespace velmor::test
