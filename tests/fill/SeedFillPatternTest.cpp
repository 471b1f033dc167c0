// Pattern fills: the pattern's pixels, its anchoring to the screen, and the
// work buffer (a DOS block given back before the call returns, the save
// buffer when DOS has no memory, and what happens when it is full).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "SeedFillScreen.h"
#include "fill/SeedFill.h"
#include "support/ServiceTest.h"

namespace velmor::test {
namespace {

using Pattern = std::array<std::uint8_t, 8>;

class SeedFillPatternTest : public SeedFillScreen {
protected:
    FarPtr Put(const Pattern& pattern) { return arena->Put(pattern); }

    // Takes every DOS block of the work buffer's size or more.
    void ExhaustDosMemory() {
        for (int i = 0; i < 64; ++i) {
            Registers regs;
            regs.ax = 0x4800;
            regs.bx = 0xFFFF;
            machine->Interrupt(0x21, regs);
            if (regs.bx < 0x97) return;
            regs.ax = 0x4800;
            machine->Interrupt(0x21, regs);
            ASSERT_FALSE(regs.Carry());
            hog.push_back(regs.ax);
        }
    }
    void ReleaseDosMemory() {
        for (std::uint16_t segment : hog) {
            Registers regs;
            regs.ax = 0x4900;
            regs.es = segment;
            machine->Interrupt(0x21, regs);
        }
        hog.clear();
    }
    void SetSaveBuffer(FarPtr given) {
        State().contextBlock.saveBufferGiven = given;
        State().contextBlock.saveBuffer =
            FarPtr{static_cast<std::uint16_t>(given.offset & 0x0F),
                   static_cast<std::uint16_t>(given.segment + given.offset / 16)};
    }
    std::array<std::uint16_t, 3> RecordAt(FarPtr at) {
        return {memory().Read16(at), memory().Read16(at.Advanced(2)),
                memory().Read16(at.Advanced(4))};
    }

    std::vector<std::uint16_t> hog;
};

// The box of the solid tests: outline in colour 4 from (37, 23) to (301, 170).
Picture Box() {
    Picture p;
    p.Outline(37, 23, 301, 170, 4);
    return p;
}

// Inside the box: colour 4, inverted (11) where the pattern has a 1 bit.
Picture PatternedBox(const Pattern& pattern) {
    Picture p = Box();
    for (int y = 24; y <= 169; ++y)
        for (int x = 38; x <= 300; ++x)
            p.At(x, y) = ((pattern[y % 8] >> (7 - x % 8)) & 1) != 0 ? 11 : 4;
    return p;
}

// In this box only the bottom row of the inside is kept for the end.
constexpr std::array<std::uint16_t, 3> BottomRowRecord{38, 300, 169};

TEST_F(SeedFillPatternTest, PatternIsAnchoredToTheScreenWhateverTheSeed) {
    const Pattern pattern{0x80, 0x41, 0x22, 0x14, 0x08, 0xFF, 0x00, 0xAA};
    FarPtr at = Put(pattern);
    struct Case {
        Function function;
        int x, y;
    };
    for (Case c :
         {Case{Function::PatternFillArea, 150, 100}, Case{Function::PatternFillArea, 38, 169},
          Case{Function::PatternFillPaperArea, 300, 24},
          Case{Function::PatternFillPaperArea, 201, 77}}) {
        SCOPED_TRACE(Machine::Hex(Number(c.function)) + " from " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        Show(Box());
        Fill(c.function, c.x, c.y, at);
        EXPECT_EQ(Differences(PatternedBox(pattern)), "");
    }
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(SeedFillPatternTest, EmptyPatternFillsSolidAndFullPatternInvertsEverything) {
    for (std::uint8_t bits : {0x00, 0xFF}) {
        SCOPED_TRACE(Machine::Hex(bits));
        Pattern pattern;
        pattern.fill(bits);
        Show(Box());
        Fill(Function::PatternFillArea, 150, 100, Put(pattern));
        Picture expected = Box();
        expected.Rect(38, 24, 300, 169, bits == 0 ? 4 : 11);
        EXPECT_EQ(Differences(expected), "");
    }
}

TEST_F(SeedFillPatternTest, WorkBufferIsADosBlockGivenBackBeforeTheCallReturns) {
    FarPtr saveBuffer = arena->Alloc(2416);
    for (int i = 0; i < 2416; ++i) memory().Write8(saveBuffer.Advanced(i), 0x5A);
    SetSaveBuffer(saveBuffer);
    const auto blocks = machine->dos().arena().Blocks();

    Show(Box());
    Fill(Function::PatternFillArea, 150, 100,
         Put(Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    EXPECT_EQ(machine->dos().arena().Blocks(), blocks);
    EXPECT_EQ(State().fill.spanBufferOwned, 0);
    for (int i = 0; i < 2416; ++i) ASSERT_EQ(memory().Read8(saveBuffer.Advanced(i)), 0x5A) << i;
    // The same block again holds the record the fill kept there.
    Registers regs;
    regs.ax = 0x4800;
    regs.bx = 0x97;
    machine->Interrupt(0x21, regs);
    ASSERT_FALSE(regs.Carry());
    EXPECT_EQ(regs.ax, State().fill.spanBuffer.segment);
    EXPECT_EQ(RecordAt(FarPtr{0, regs.ax}), BottomRowRecord);
}

TEST_F(SeedFillPatternTest, SaveBufferServesWhenDosHasNoMemory) {
    FarPtr saveBuffer = arena->Alloc(2432);
    SetSaveBuffer(FarPtr{0x13, saveBuffer.segment});  // normalised to segment + 1, offset 3
    ExhaustDosMemory();
    const auto blocks = machine->dos().arena().Blocks();
    const Pattern pattern{0x80, 0x41, 0x22, 0x14, 0x08, 0xFF, 0x00, 0xAA};

    Show(Box());
    Fill(Function::PatternFillPaperArea, 150, 100, Put(pattern));

    EXPECT_EQ(Differences(PatternedBox(pattern)), "");
    EXPECT_EQ(machine->dos().arena().Blocks(), blocks);
    EXPECT_EQ(State().fill.spanBuffer,
              (FarPtr{3, static_cast<std::uint16_t>(saveBuffer.segment + 1)}));
    EXPECT_EQ(RecordAt(FarPtr{0x13, saveBuffer.segment}), BottomRowRecord);
    EXPECT_EQ(Beeps(), 0u);
    ReleaseDosMemory();
}

TEST_F(SeedFillPatternTest, WithoutDosMemoryOrSaveBufferNothingIsRecorded) {
    ExhaustDosMemory();
    std::vector<std::uint8_t> vectors(0x400), after(0x400);
    memory().ReadBlock(FarPtr{0, 0}, vectors);

    Show(Box());
    Fill(Function::PatternFillArea, 150, 100,
         Put(Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    memory().ReadBlock(FarPtr{0, 0}, after);
    EXPECT_EQ(after, vectors);
    EXPECT_EQ(Beeps(), 1u);
    Picture expected = Box();
    expected.Rect(38, 24, 300, 168, 11);
    expected.Rect(38, 169, 300, 169, 4);  // the span that had to wait stays solid
    EXPECT_EQ(Differences(expected), "");
    ReleaseDosMemory();
}

TEST_F(SeedFillPatternTest, FullWorkBufferBeepsOnceAndLeavesTheUnrecordedSpansSolid) {
    // Two rows joined by a channel down the right edge, each with one-pixel
    // teeth below it at even x. Every tooth waits in the buffer: the 319 under
    // row 10 and then the first 81 under row 20 (x = 0 to 160) fill its 400
    // records; the later teeth, and row 20, which would be kept too, stay solid.
    Picture before(4);
    before.Rect(0, 10, 639, 10, 15);
    before.Rect(0, 20, 639, 20, 15);
    before.Rect(639, 11, 639, 19, 15);
    for (int x = 0; x <= 638; x += 2) {
        before.At(x, 11) = 15;
        before.At(x, 21) = 15;
    }
    Show(before);
    Fill(Function::PatternFillArea, 100, 10,
         Put(Pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    EXPECT_EQ(Beeps(), 1u);
    EXPECT_EQ(State().fill.spanWrite - State().fill.spanBuffer.offset, 2400);
    Picture expected = before;
    expected.Rect(0, 10, 639, 10, 11);
    expected.Rect(639, 11, 639, 19, 11);
    expected.Rect(0, 20, 639, 20, 4);
    for (int x = 0; x <= 638; x += 2) {
        expected.At(x, 11) = 11;
        expected.At(x, 21) = x <= 160 ? 11 : 4;
    }
    EXPECT_EQ(Differences(expected), "");
}

}  // namespace
}  // namespace velmor::test
