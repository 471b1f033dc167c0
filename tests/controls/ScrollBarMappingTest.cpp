#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "controls/ScrollBarMapping.h"

namespace velmor {

std::ostream& operator<<(std::ostream& out, const BarMapping& m) {
    return out << "{thumb " << int{m.thumb} << " steps " << int{m.steps} << " carry " << m.carry
               << " units/step " << m.unitsPerStep << " cells/step " << int{m.cellsPerStep}
               << " extra " << int{m.extraSteps} << " count " << int{m.stepCount} << " mode "
               << int{m.cellsMode} << " active " << int{m.active} << "}";
}

namespace {

BarMapping Bar(std::uint8_t first, std::uint8_t last, std::uint32_t positions) {
    BarMapping m;
    m.first = first;
    m.last = last;
    SetUpMapping(m, positions);
    return m;
}

BarMapping At(BarMapping m, std::uint32_t position) {
    MoveToPosition(m, position);
    return m;
}

// The thumb cell of position p by the closed form of the mapping: the steps
// whose cumulative cost the value p - 1 pays for, and their cells.
int ExpectedThumb(const BarMapping& m, std::uint32_t position) {
    const std::uint64_t value = position - 1;
    if (value >= m.lastValue) return m.last;
    if (m.cellsMode) {
        return m.first + static_cast<int>(value * m.cellsPerStep +
                                          std::min<std::uint64_t>(value, m.extraSteps));
    }
    // Steps 1..k cost k x unitsPerStep + min(k, extraSteps).
    int k = 0;
    while (std::uint64_t(k + 1) * m.unitsPerStep + std::min(k + 1, int{m.extraSteps}) <= value) ++k;
    return m.first + k;
}

struct MappingCase {
    std::uint8_t first, last;
    std::uint32_t positions;
    std::uint8_t cellsMode, cellsPerStep;
    std::uint16_t unitsPerStep;
    std::uint8_t extraSteps, stepCount;
};

std::ostream& operator<<(std::ostream& out, const MappingCase& c) {
    return out << "N " << c.positions << " over cells " << int{c.first} << ".." << int{c.last};
}

class MappingTable : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MappingTable, SetUpStepsAndEveryPosition) {
    const MappingCase& c = GetParam();
    BarMapping m = Bar(c.first, c.last, c.positions);
    EXPECT_EQ(m.active, 1);
    EXPECT_EQ(m.lastValue, c.positions - 1);
    EXPECT_EQ(m.cellsMode, c.cellsMode);
    EXPECT_EQ(m.cellsPerStep, c.cellsPerStep);
    EXPECT_EQ(m.unitsPerStep, c.unitsPerStep);
    EXPECT_EQ(m.extraSteps, c.extraSteps);
    EXPECT_EQ(m.stepCount, c.stepCount);
    EXPECT_EQ(m.thumb, c.first);
    EXPECT_EQ(m.steps, 0);
    EXPECT_EQ(m.carry, 0);

    // The steps share out exactly the cells and the units of the bar.
    std::uint64_t cells = 0, units = 0;
    for (std::uint32_t i = 1; i <= m.stepCount; ++i) {
        cells += StepCells(m, i);
        units += StepUnits(m, i);
    }
    EXPECT_EQ(cells, std::uint8_t(c.last - c.first));
    EXPECT_EQ(units, c.positions - 1);

    // Every position (or a spread of them for large N) lands where the closed
    // form says, and the thumb stays first + the cells of the steps taken.
    const std::uint32_t stride = std::max<std::uint32_t>(1, c.positions / 3000);
    for (std::uint32_t p = 1; p <= c.positions; p += stride) {
        BarMapping at = At(m, p);
        ASSERT_EQ(at.thumb, ExpectedThumb(m, p)) << "position " << p;
        int sum = at.first;
        for (std::uint32_t i = 1; i <= at.steps; ++i) sum += StepCells(at, i);
        ASSERT_EQ(at.thumb, sum) << "position " << p;
    }
    EXPECT_EQ(At(m, c.positions).thumb, c.last);
    EXPECT_EQ(At(m, 0).thumb, c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, MappingTable,
    ::testing::Values(
        // Arrows from row 2 to row 12, N = 6: rows 3 to 11, S = 8, M = 5.
        MappingCase{3, 11, 6, 1, 1, 1, 3, 5},
        // Columns 10 to 20 without end pieces, N = 1001: 111 units a step, one dearer.
        MappingCase{10, 19, 1001, 0, 1, 111, 1, 9},
        MappingCase{0, 8, 2, 1, 8, 1, 0, 1},    // two positions: one step over the whole track
        MappingCase{4, 13, 10, 0, 1, 1, 0, 9},  // M = S: units mode, a unit a step
        MappingCase{4, 13, 9, 1, 1, 1, 1, 8},   // M = S - 1: cells mode, one wider step
        MappingCase{0, 57, 100000, 0, 1, 1754, 21, 57},
        MappingCase{0, 255, 65536, 0, 1, 257, 0, 255},  // M = 65535 below S x 256
        MappingCase{1, 58, 65538, 0, 1, 1149, 44, 57},  // M of 65537: units mode by size
        MappingCase{5, 7, 131072, 0, 1, 65535, 1, 2}),  // the first step costs 65536
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ScrollBarMappingTest, SpecimenThumbRows) {
    BarMapping m = Bar(3, 11, 6);
    std::vector<int> rows;
    for (std::uint32_t p = 1; p <= 6; ++p) rows.push_back(At(m, p).thumb);
    EXPECT_EQ(rows, (std::vector<int>{3, 5, 7, 9, 10, 11}));

    BarMapping h = Bar(10, 19, 1001);
    EXPECT_EQ(At(h, 112).thumb, 10);  // 111 units do not pay for the first step
    EXPECT_EQ(At(h, 113).thumb, 11);
    EXPECT_EQ(At(h, 113 + 110).thumb, 11);
    EXPECT_EQ(At(h, 113 + 111).thumb, 12);
    EXPECT_EQ(At(h, 1000).thumb, 18);
    EXPECT_EQ(At(h, 113).carry, 0);
    EXPECT_EQ(At(h, 200).carry, 87);
}

// Moving one unit at a time forward from the first position, and back from
// the last, passes through exactly the states that setting each position gives.
TEST(ScrollBarMappingTest, UnitMovesAgreeWithPositions) {
    for (auto [first, last, positions] :
         {std::tuple{3, 11, 6}, {10, 19, 1001}, {0, 20, 7}, {2, 9, 8}, {0, 3, 700}}) {
        BarMapping start = Bar(std::uint8_t(first), std::uint8_t(last), positions);
        BarMapping m = start;
        for (std::uint32_t p = 2; p <= std::uint32_t(positions); ++p) {
            MoveForward(m, 1);
            ASSERT_EQ(m, At(start, p)) << "forward to " << p << " of " << positions;
        }
        for (std::uint32_t p = positions - 1; p >= 1; --p) {
            MoveBack(m, 1);
            ASSERT_EQ(m, At(start, p)) << "back to " << p << " of " << positions;
        }
    }
}

// A move by B units from position p is the same as setting p + B or p - B.
TEST(ScrollBarMappingTest, JumpsAgreeWithPositions) {
    for (auto [first, last, positions] :
         {std::tuple{3, 11, 6u}, {10, 19, 1001u}, {0, 57, 100000u}, {5, 7, 131072u}}) {
        BarMapping start = Bar(std::uint8_t(first), std::uint8_t(last), positions);
        const std::uint32_t m = positions - 1;
        for (std::uint32_t from : {1u, 2u, m / 3, m / 2 + 1, m}) {
            for (std::uint32_t units : {1u, 7u, 111u, 112u, 4000u, 65535u}) {
                if (from < 1) continue;
                if (from + units <= positions) {
                    BarMapping moved = At(start, from);
                    MoveForward(moved, std::uint16_t(units));
                    EXPECT_EQ(moved, At(start, from + units))
                        << positions << ": " << from << " + " << units;
                }
                if (units < from) {
                    BarMapping moved = At(start, from);
                    MoveBack(moved, std::uint16_t(units));
                    EXPECT_EQ(moved, At(start, from - units))
                        << positions << ": " << from << " - " << units;
                }
            }
        }
    }
}

TEST(ScrollBarMappingTest, ForwardCountsUnitsUntilAStepIsPaidFor) {
    BarMapping m = Bar(10, 19, 1001);
    EXPECT_FALSE(MoveForward(m, 100));  // the first step costs 112
    EXPECT_EQ(m.thumb, 10);
    EXPECT_EQ(m.carry, 100);
    EXPECT_TRUE(MoveForward(m, 12));
    EXPECT_EQ(m.thumb, 11);
    EXPECT_EQ(m.carry, 0);
    EXPECT_EQ(m.steps, 1);
    EXPECT_FALSE(MoveForward(m, 110));  // the others cost 111
    EXPECT_TRUE(MoveForward(m, 1 + 111 * 2 + 5));
    EXPECT_EQ(m.thumb, 14);
    EXPECT_EQ(m.carry, 5);
}

TEST(ScrollBarMappingTest, ForwardOnTheLastCellCountsNothing) {
    BarMapping m = At(Bar(10, 19, 1001), 1001);
    EXPECT_FALSE(MoveForward(m, 500));
    EXPECT_EQ(m.carry, 0);
    EXPECT_EQ(m.thumb, 19);

    // Reaching the last cell with units to spare for another step drops them.
    BarMapping n = Bar(3, 11, 6);
    EXPECT_TRUE(MoveForward(n, 9));
    EXPECT_EQ(n.thumb, 11);
    EXPECT_EQ(n.steps, 5);
    EXPECT_EQ(n.carry, 0);
}

TEST(ScrollBarMappingTest, BackFromTheFirstCellClearsTheCarry) {
    BarMapping m = Bar(10, 19, 1001);
    MoveForward(m, 50);
    EXPECT_FALSE(MoveBack(m, 20));
    EXPECT_EQ(m.carry, 30);
    EXPECT_FALSE(MoveBack(m, 31));
    EXPECT_EQ(m.carry, 0);
    EXPECT_EQ(m.thumb, 10);

    // Back past the first cell from further on stops there with no carry.
    BarMapping n = At(Bar(10, 19, 1001), 300);
    EXPECT_TRUE(MoveBack(n, 1000));
    EXPECT_EQ(n, At(Bar(10, 19, 1001), 1));
}

// Units are not lost when the carry and the count together pass 65535.
TEST(ScrollBarMappingTest, LargeStepsCountUnitsBeyondSixteenBits) {
    BarMapping start = Bar(0, 20, 1'000'001);  // 50000 units a step
    BarMapping m = At(start, 30001);
    EXPECT_EQ(m.carry, 30000);
    EXPECT_TRUE(MoveForward(m, 40000));
    EXPECT_EQ(m, At(start, 70001));
    EXPECT_EQ(m.thumb, 1);
    EXPECT_EQ(m.carry, 20000);
    EXPECT_TRUE(MoveBack(m, 60000));
    EXPECT_EQ(m, At(start, 10001));
}

TEST(ScrollBarMappingTest, NoPositionsMakeTheBarInactive) {
    for (std::uint32_t positions : {0u, 1u}) {
        BarMapping m = At(Bar(3, 11, 6), 4);
        BarMapping before = m;
        SetUpMapping(m, positions);
        EXPECT_EQ(m.active, 0);
        m.active = 1;
        EXPECT_EQ(m, before) << "only the switch changes";
        m.active = 0;
        BarMapping idle = m;
        EXPECT_FALSE(MoveForward(m, 3));
        EXPECT_FALSE(MoveBack(m, 3));
        EXPECT_FALSE(MoveToPosition(m, 2));
        EXPECT_EQ(m, idle);
    }
}

TEST(ScrollBarMappingTest, SetPositionBeyondTheEndOrZero) {
    BarMapping m = Bar(3, 11, 6);
    MoveForward(m, 2);
    for (std::uint32_t position : {6u, 7u, 0x0001'0000u, 0xFFFF'FFFFu}) {
        EXPECT_TRUE(MoveToPosition(m, position));
        EXPECT_EQ(m.thumb, 11);
        EXPECT_EQ(m.carry, 0);
        EXPECT_EQ(m.steps, 5);
    }
    EXPECT_TRUE(MoveToPosition(m, 0));
    EXPECT_EQ(m, Bar(3, 11, 6));
}

// Outside what a client may ask for, the mapping still ends every move.
TEST(ScrollBarMappingTest, DegenerateBarsStayBounded) {
    BarMapping one = Bar(7, 7, 50);  // one cell of travel
    EXPECT_EQ(one.active, 1);
    EXPECT_EQ(one.stepCount, 0);
    EXPECT_FALSE(MoveForward(one, 10));
    EXPECT_TRUE(MoveToPosition(one, 20));
    EXPECT_EQ(one.thumb, 7);
    EXPECT_FALSE(MoveBack(one, 10));

    BarMapping huge = Bar(0, 1, 0xFFFF'FFFF);  // a quotient beyond 16 bits is held
    EXPECT_EQ(huge.unitsPerStep, 0xFFFF);
    EXPECT_TRUE(MoveToPosition(huge, 0x8000'0000));
    EXPECT_EQ(huge.thumb, 1);
    EXPECT_EQ(huge.carry, 0);

    // A block as a client might restore it: nonsense fields, moves still end.
    BarMapping junk{.first = 200,
                    .last = 10,
                    .unitsPerStep = 0,
                    .cellsPerStep = 0,
                    .lastValue = 0xFFFF'FFFF,
                    .thumb = 90,
                    .carry = 0xFFFF,
                    .steps = 3,
                    .active = 1,
                    .cellsMode = 1,
                    .extraSteps = 0,
                    .stepCount = 255};
    for (int i = 0; i < 4; ++i) {
        MoveForward(junk, 0xFFFF);
        MoveBack(junk, 0xFFFF);
        MoveToPosition(junk, 0x1234'5678);
        junk.cellsMode ^= 1;
    }
}

}  // namespace
}  // namespace velmor
