// Cell operations over rectangles that pass the same memory many times: the
// result is that of the plain walk over every row and column, and the work
// is bounded by the memory's size.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/Addresses.h"
#include "platform/VgaPipeline.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

// Row and column are bytes, width and height 16-bit words, matching the registers RectRegisters
// loads them into. The values are in cells and are not held to the screen's size.
struct Rect {
    std::uint8_t row, column;
    std::uint16_t width, height;
};

// std::to_string promotes the byte-sized row and column to int, so they appear as numbers and not
// as characters in the trace of a failing case.
std::string Describe(std::uint8_t function, const Rect& r) {
    return Machine::Hex(function) + " at " + std::to_string(r.row) + "," +
           std::to_string(r.column) + " size " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Rectangles that wrap onto themselves, and huge ones only the bound can walk.
const Rect Overlapping[] = {{3, 5, 200, 300},    {0, 0, 16385, 2},   {10, 70, 7000, 3},
                            {250, 79, 81, 1030}, {24, 0, 160, 2049}, {1, 1, 65535, 1}};
// 65535 by 65535 is more than four thousand million cells, so no plain walk is made for these. The
// test that uses them checks the work and not the memory that results.
const Rect Huge[] = {{0, 0, 65535, 65535}, {255, 255, 65535, 65535}, {7, 9, 0x8001, 0xFFFF}};

// Each comparison depends on one order: open the screen, scramble its memory, copy it, apply the
// plain walk to the copy, run the function through Work and compare. A copy taken before Scramble
// would describe contents the function never sees.
class CellWalksTest : public ServiceTest {
protected:
    static Registers RectRegisters(std::uint8_t function, const Rect& r) {
        Registers regs;
        if (function == 0x13) {  // PatternCells: CH, CL, SI, DI and the pattern in BX
            regs.SetCH(r.row);
            regs.SetCL(r.column);
            regs.si = r.width;
            regs.di = r.height;
            // BH is 3Ch and BL is A5h. The graphics test expects these bytes unchanged on even and
            // odd lines; the text test expects their complements, C3h as the character and 5Ah as
            // the attribute.
            regs.bx = 0x3CA5;
        } else {
            regs.SetBH(r.row);
            regs.SetBL(r.column);
            regs.cx = r.width;
            regs.dx = r.height;
            regs.SetAL(0x5B);  // the attribute or colour of ColourCells
        }
        return regs;
    }
    // The seed is fixed, so each call writes the same bytes and a failing case can be repeated.
    // Text buffer and planes are both filled, whichever screen is open; varied contents make a
    // write to a wrong offset show up in the comparison.
    void Scramble() {
        std::mt19937 random(12);
        for (std::uint32_t i = 0; i < Vga::TextBufferSize; ++i)
            vga().SetTextByte(i, static_cast<std::uint8_t>(random()));
        for (std::uint32_t o = 0; o < Vga::PlaneSize; ++o)
            vga().SetPlaneWord(static_cast<std::uint16_t>(o), static_cast<std::uint32_t>(random()));
    }
    std::vector<std::uint8_t> TextBuffer() {
        std::vector<std::uint8_t> bytes(Vga::TextBufferSize);
        for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = vga().TextByte(i);
        return bytes;
    }
    // Each word holds the four planes' bytes at one offset, plane p in bits 8p to 8p+7. Plane 2 is
    // therefore the byte under the mask 00FF0000h.
    std::vector<std::uint32_t> PlaneWords() {
        std::vector<std::uint32_t> words(Vga::PlaneSize);
        for (std::uint32_t o = 0; o < words.size(); ++o)
            words[o] = vga().PlaneWord(static_cast<std::uint16_t>(o));
        return words;
    }
    // What write mode 1 stores: the latches.
    std::uint32_t Latches() {
        // The latches have no direct read here, so they are written to offset FFFFh and read back
        // from there. The map mask must first let all four planes through, or a closed plane would
        // keep its old byte. In write mode 1 the adapter ignores the byte written, so the 0 has no
        // effect. The word and the map mask are put back afterwards, while the mode register is
        // left at 0 and not at a saved value.
        std::uint32_t kept = vga().PlaneWord(0xFFFF);
        std::uint8_t mapMask = vga().Seq(SeqRegister::MapMask);
        vga().SetSeq(SeqRegister::MapMask, 0x0F);
        vga().SetGc(GcRegister::Mode, 1);
        vga().Write(0xFFFF, 0);
        vga().SetGc(GcRegister::Mode, 0);
        vga().SetSeq(SeqRegister::MapMask, mapMask);
        std::uint32_t latches = vga().PlaneWord(0xFFFF);
        vga().SetPlaneWord(0xFFFF, kept);
        return latches;
    }
    // The counter runs on from call to call, so the difference around this one call leaves out the
    // work of opening the screen and of lending a buffer.
    std::uint64_t Work(std::uint8_t function, const Registers& regs) {
        std::uint64_t before = Context().work.Units();
        Call(function, regs);
        return Context().work.Units() - before;
    }
};

// The plain walk over the text cells: cell(offset of the character byte).
template <typename Cell>
void PlainTextWalk(const Rect& r, Cell cell) {
    // A row is 160 bytes and its columns do not stop at 79: column 80 of one row has the same
    // offset as column 0 of the next. The offset is cut to 16 bits before the buffer's size is
    // applied, so column 65534, 131068 bytes on from the start, lies only 65532 bytes on.
    std::uint16_t start = TextCellAddress(r.row, r.column);
    for (std::uint32_t row = 0; row < r.height; ++row)
        for (std::uint32_t column = 0; column < r.width; ++column)
            cell(static_cast<std::uint16_t>(start + row * 160 + column * 2) % Vga::TextBufferSize);
}

TEST_F(CellWalksTest, TextOperationsGiveThePlainWalksResult) {
    for (std::uint8_t function : {0x11, 0x12, 0x13, 0x3F, 0x0E}) {
        for (const Rect& r : Overlapping) {
            SCOPED_TRACE(Describe(function, r));
            OpenText();
            Scramble();
            std::vector<std::uint8_t> expected = TextBuffer();
            // The walk changes the copy in place, so an operation that reads its cell sees what
            // earlier passes left there. For 0Eh the number of passes therefore counts: a cell
            // passed twice ends as it began.
            PlainTextWalk(r, [&](std::uint32_t at) {
                switch (function) {
                    // 11h, 12h and 13h store constants and 3Fh a constant attribute, so repeated
                    // passes over a cell change nothing more. 3Fh leaves the character byte alone.
                    case 0x11:
                        expected[at] = 0x20, expected[at + 1] = 0x70;
                        break;
                    case 0x12:
                        expected[at] = 0x20, expected[at + 1] = 0x07;
                        break;
                    case 0x13:
                        expected[at] = 0xC3, expected[at + 1] = 0x5A;
                        break;
                    case 0x3F:
                        expected[at + 1] = 0x5B;
                        break;
                    default:
                        // The attribute's two halves change places. The shift is done in int, so
                        // 1Eh gives 1E0h | 01h = 1E1h, and the cast cuts that to E1h.
                        expected[at + 1] = static_cast<std::uint8_t>(expected[at + 1] << 4 |
                                                                     expected[at + 1] >> 4);
                }
            });
            std::uint64_t work = Work(function, RectRegisters(function, r));
            EXPECT_EQ(TextBuffer(), expected);
            // The bound rises with the height but not with the width. One row of 65535 columns may
            // take no more than 2 * (1 + TextBufferSize) units.
            EXPECT_LE(work, 2u * (r.height + Vga::TextBufferSize));
        }
    }
}

// The planes as the adapter's byte loop leaves them: a fill in the drawing
// colour 4 (stored 0Bh: plane 2 forced to ones, the others the pattern, BH on
// even lines and BL on odd ones), an inversion and the XOR pattern in the
// planes of the map mask.
TEST_F(CellWalksTest, GraphicsOperationsGiveThePlainWalksResult) {
    // Eight different bytes, so a walk that takes the wrong line of the pattern gives a different
    // result.
    const std::uint8_t xorPattern[8] = {0x01, 0x82, 0x44, 0x28, 0x10, 0xF0, 0x0F, 0xAA};
    for (std::uint8_t function : {0x13, 0x0E, 0x6D}) {
        for (const Rect& r : Overlapping) {
            SCOPED_TRACE(Describe(function, r));
            OpenGraphics();
            CallAL(0x32, 4);
            Registers pattern;
            pattern.SetAL(xorPattern[0]);
            pattern.SetBH(xorPattern[1]);
            pattern.SetBL(xorPattern[2]);
            pattern.SetCH(xorPattern[3]);
            pattern.SetCL(xorPattern[4]);
            pattern.SetDH(xorPattern[5]);
            pattern.SetDL(xorPattern[6]);
            pattern.si = xorPattern[7];
            Call(0x6E, pattern);
            Scramble();
            std::vector<std::uint32_t> expected = PlaneWords();
            // Each set bit of the map mask becomes a full byte in its plane's place. The stored
            // colour 0Bh has bits 0, 1 and 3 set, which gives FF00FFFFh, so the XOR operations
            // below leave plane 2 as it was.
            const std::uint32_t mask = NibbleToPlanes(vga().MapMask());
            const std::uint16_t start = CellAddress(r.row, r.column);
            const std::uint16_t lines = static_cast<std::uint16_t>(r.height * 8);
            // The XOR operations read a byte before they write it, so the latches end with the old
            // contents of the last position walked. That value must be taken before the XOR
            // changes the word.
            std::uint32_t latches = 0;
            for (std::uint32_t line = 0; line < lines; ++line) {
                for (std::uint32_t i = 0; i < r.width; ++i) {
                    auto at = static_cast<std::uint16_t>(start + line * 80 + i);
                    switch (function) {
                        case 0x13:
                            // An even line stores 3CFF3C3Ch and an odd one A5FFA5A5h. Old contents
                            // play no part, so the last pass over an offset decides its value.
                            expected[at] =
                                (SpreadByte(line & 1 ? 0xA5 : 0x3C) & ~0x00FF0000u) | 0x00FF0000u;
                            break;
                        case 0x0E:
                            latches = expected[at];
                            expected[at] ^= SpreadByte(0xFF) & mask;
                            break;
                        default:
                            latches = expected[at];
                            expected[at] ^= SpreadByte(xorPattern[line % 8]) & mask;
                    }
                }
            }
            std::uint64_t work = Work(function, RectRegisters(function, r));
            EXPECT_TRUE(PlaneWords() == expected);
            // The plain fill reads nothing, so there is no latch value to compare for 13h.
            if (function != 0x13) {
                EXPECT_EQ(Latches(), latches);
            }
            EXPECT_LE(work, 3u * (lines + Vga::PlaneSize));
        }
    }
}

// Save and restore on the text screen with rows that fall onto each other
// in the buffer (its rows wrap at 64 KiB) and on the screen: every byte ends
// as the plain copy leaves it.
TEST_F(CellWalksTest, TextSaveAndRestoreGiveThePlainCopy) {
    // The linear address is 70h + 6000h = 6070h. It is a multiple of 16, so one segment can start
    // exactly at the buffer, and the 64 KiB wrap is counted from the buffer's first byte.
    const FarPtr buffer{0x0007, 0x6000};
    const Rect cases[] = {
        {2, 3, 300, 200}, {0, 0, 0xFF10, 3}, {20, 70, 1000, 90}, {5, 0, 40, 2000}};
    for (const Rect& r : cases) {
        SCOPED_TRACE(Describe(0x0F, r));
        OpenText();
        Registers lend;
        lend.es = buffer.segment;
        lend.si = buffer.offset;
        Call(0x2E, lend);
        Scramble();
        std::mt19937 random(5);
        std::vector<std::uint8_t> image(0x10000);
        for (auto& b : image) b = static_cast<std::uint8_t>(random());
        memory().WriteBlock(buffer, image);
        std::vector<std::uint8_t> screen = TextBuffer();

        std::uint16_t start = TextCellAddress(r.row, r.column);
        // This needs more than 16 bits: FF10h cells make 130592 bytes, so a single row already
        // passes over the 64 KiB buffer almost twice.
        std::uint32_t rowBytes = r.width * 2u;
        // Starting from the buffer's old contents also checks that bytes outside the copy stay
        // untouched. Where rows overlap the later one wins, so the loops must run forwards.
        std::vector<std::uint8_t> saved = image;
        for (std::uint32_t row = 0; row < r.height; ++row)
            for (std::uint32_t i = 0; i < rowBytes; ++i)
                saved[(row * rowBytes + i) & 0xFFFF] =
                    screen[static_cast<std::uint16_t>(start + row * 160 + i) % Vga::TextBufferSize];
        Registers regs = RectRegisters(0x0F, r);
        std::uint64_t work = Work(0x0F, regs);
        std::vector<std::uint8_t> got(0x10000);
        memory().ReadBlock(buffer, got);
        EXPECT_TRUE(got == saved);
        EXPECT_LE(work, 3u * (r.height + 0x10000));

        // Back with different bytes in the buffer, clipped to the cell clip window's columns.
        for (auto& b : saved) b = static_cast<std::uint8_t>(random());
        memory().WriteBlock(buffer, saved);
        std::uint32_t columns = r.width;
        std::uint8_t right = State().contextBlock.run.rightColumn;
        // The sum is cut to a byte before it is compared. With right at 79, 3 + 300 = 303 is 12Fh,
        // which leaves 2Fh = 47, and the width stays 300.
        if (static_cast<std::uint8_t>(r.column + r.width) > right + 1)
            columns = right + 1 - r.column;
        // Clipping shortens what is copied from a row but not the step between rows: the buffer is
        // still read at multiples of the full rowBytes.
        for (std::uint32_t row = 0; row < r.height; ++row)
            for (std::uint32_t i = 0; i < columns * 2; ++i)
                screen[static_cast<std::uint16_t>(start + row * 160 + i) % Vga::TextBufferSize] =
                    saved[(row * rowBytes + i) & 0xFFFF];
        work = Work(0x10, regs);
        EXPECT_TRUE(TextBuffer() == screen);
        EXPECT_LE(work, 3u * (r.height + 0x10000));
    }
}

// The same on the graphics screen: each plane's lines wrap at 64 KiB in the
// buffer's plane parts and on the screen.
TEST_F(CellWalksTest, GraphicsSaveAndRestoreGiveThePlainCopy) {
    const FarPtr buffer{0x0003, 0x5000};  // its 320 KiB end below the graphics window
    const Rect cases[] = {{1, 2, 0xFF10, 2}, {3, 75, 100, 0xFF02}, {0, 0, 20, 0xFF20}};
    for (const Rect& r : cases) {
        SCOPED_TRACE(Describe(0x0F, r));
        OpenGraphics();
        Registers lend;
        lend.es = buffer.segment;
        lend.si = buffer.offset;
        Call(0x2E, lend);
        Scramble();
        const CommandListRun& run = State().contextBlock.run;
        std::uint32_t rows = r.height, columns = r.width;
        // Both sums are cut to a byte, as on the text screen: 3 + FF02h leaves 05h, so that height
        // is not clipped. Column 75 with width 100 gives 175, which a right edge of 79 cuts to 5
        // columns.
        if (static_cast<std::uint8_t>(r.row + r.height) > run.bottomRow + 1)
            rows = run.bottomRow + 1 - r.row;
        if (static_cast<std::uint8_t>(r.column + r.width) > run.rightColumn + 1)
            columns = run.rightColumn + 1 - r.column;
        const auto lines = static_cast<std::uint16_t>(rows * 8);
        // A plane's part is sized by the unclipped rectangle and cut to 16 bits. FF10h * 2 * 8 =
        // FF100h becomes F100h, so the parts can lie closer together than the 64 KiB each of them
        // may wrap over.
        const auto planeBytes = static_cast<std::uint16_t>(std::uint32_t{r.width} * r.height * 8);
        const std::uint16_t start = CellAddress(r.row, r.column);
        std::vector<std::uint8_t> memoryBefore(0x50000);
        const std::uint32_t base =
            buffer.Linear() & ~0xFu;  // the parts' segments start here or later
        std::mt19937 random(9);
        for (auto& b : memoryBefore) b = static_cast<std::uint8_t>(random());
        memory().WriteBlock(base, memoryBefore);
        std::vector<std::uint32_t> planes = PlaneWords();
        std::vector<std::uint8_t> saved = memoryBefore;
        // Finds a byte of plane p's part: the part starts p * planeBytes into the buffer, and its
        // offsets wrap within the segment that begins at the paragraph below that start. It
        // returns a reference into `saved`, so the save can write through it and the restore can
        // read the new bytes.
        auto partByte = [&](int p, std::uint32_t offset) -> std::uint8_t& {
            std::uint32_t part = buffer.Linear() + p * std::uint32_t{planeBytes};
            std::uint32_t segmentStart = part & ~0xFu;
            return saved[segmentStart + (((part & 0xF) + offset) & 0xFFFF) - base];
        };
        // The planes must go in order, because the parts can overlap. With parts F100h apart, the
        // last F00h bytes of one part's segment also belong to the next part, and the later
        // plane's bytes stay.
        for (int p = 0; p < 4; ++p)
            for (std::uint32_t line = 0; line < lines; ++line)
                for (std::uint32_t i = 0; i < columns; ++i)
                    partByte(p, line * r.width + i) = static_cast<std::uint8_t>(
                        planes[static_cast<std::uint16_t>(start + line * 80 + i)] >> (8 * p));
        Registers regs = RectRegisters(0x0F, r);
        EXPECT_LE(Work(0x0F, regs), 16u * Vga::PlaneSize);
        std::vector<std::uint8_t> got(saved.size());
        memory().ReadBlock(base, got);
        EXPECT_TRUE(got == saved);

        for (auto& b : saved) b = static_cast<std::uint8_t>(random());
        memory().WriteBlock(base, saved);
        for (int p = 0; p < 4; ++p)
            for (std::uint32_t line = 0; line < lines; ++line)
                for (std::uint32_t i = 0; i < columns; ++i) {
                    // Only plane p's byte of the word is replaced. Offsets outside the clipped
                    // rectangle keep their old word and are compared too.
                    std::uint32_t& word = planes[static_cast<std::uint16_t>(start + line * 80 + i)];
                    word = (word & ~(0xFFu << (8 * p))) |
                           std::uint32_t{partByte(p, line * r.width + i)} << (8 * p);
                }
        EXPECT_LE(Work(0x10, regs), 16u * Vga::PlaneSize);
        EXPECT_TRUE(PlaneWords() == planes);
    }
}

TEST_F(CellWalksTest, HugeRectanglesTakeNoMoreWorkThanTheMemoryHas) {
    for (bool text : {true, false}) {
        for (std::uint8_t function : {0x11, 0x12, 0x13, 0x3F, 0x0E, 0x6D, 0x0F, 0x10}) {
            if (text && function == 0x6D) continue;
            for (const Rect& r : Huge) {
                SCOPED_TRACE(Describe(function, r) + (text ? " text" : " graphics"));
                text ? OpenText() : OpenGraphics();
                // The save and restore pair, 0Fh and 10h, needs a lent buffer. One is lent before
                // each function, so the cases start alike.
                Registers lend;
                lend.es = 0x6000;
                Call(0x2E, lend);
                const std::uint64_t size =
                    Vga::PlaneSize;  // the larger of the two screens' memories
                EXPECT_LE(Work(function, RectRegisters(function, r)), 16u * size);
            }
        }
    }
}

}  // namespace
}  // namespace velmor::test
