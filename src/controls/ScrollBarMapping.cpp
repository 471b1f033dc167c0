// The scroll bar position mapping: set-up, relative moves and absolute moves.

#include "controls/ScrollBarMapping.h"

namespace velmor {

// Returns a copy, so a change to the mapping reaches the bar only through WriteBar. The
// initialisers are positional and must follow the member order of BarMapping; many neighbours are
// bytes, so two swapped entries would still compile.
BarMapping ReadBar(const ScrollBarState& bars, ScrollBar bar) {
    if (bar == ScrollBar::Vertical) {
        return BarMapping{bars.vBarFirst,        bars.vBarLast,       bars.vBarUnitsPerStep,
                          bars.vBarCellsPerStep, bars.vBarLastValue,  bars.vBarThumb,
                          bars.vBarCarry,        bars.vBarSteps,      bars.vBarActive,
                          bars.vBarCellsMode,    bars.vBarExtraSteps, bars.vBarStepCount};
    }
    return BarMapping{bars.hBarFirst,        bars.hBarLast,       bars.hBarUnitsPerStep,
                      bars.hBarCellsPerStep, bars.hBarLastValue,  bars.hBarThumb,
                      bars.hBarCarry,        bars.hBarSteps,      bars.hBarActive,
                      bars.hBarCellsMode,    bars.hBarExtraSteps, bars.hBarStepCount};
}

// Stores the mapping's fields only; the bar's column or row and its arrow or end-piece flag are
// set by the set-up functions.
void WriteBar(ScrollBarState& bars, ScrollBar bar, const BarMapping& m) {
    if (bar == ScrollBar::Vertical) {
        bars.vBarFirst = m.first;
        bars.vBarLast = m.last;
        bars.vBarUnitsPerStep = m.unitsPerStep;
        bars.vBarCellsPerStep = m.cellsPerStep;
        bars.vBarLastValue = m.lastValue;
        bars.vBarThumb = m.thumb;
        bars.vBarCarry = m.carry;
        bars.vBarSteps = m.steps;
        bars.vBarActive = m.active;
        bars.vBarCellsMode = m.cellsMode;
        bars.vBarExtraSteps = m.extraSteps;
        bars.vBarStepCount = m.stepCount;
        return;
    }
    bars.hBarFirst = m.first;
    bars.hBarLast = m.last;
    bars.hBarUnitsPerStep = m.unitsPerStep;
    bars.hBarCellsPerStep = m.cellsPerStep;
    bars.hBarLastValue = m.lastValue;
    bars.hBarThumb = m.thumb;
    bars.hBarCarry = m.carry;
    bars.hBarSteps = m.steps;
    bars.hBarActive = m.active;
    bars.hBarCellsMode = m.cellsMode;
    bars.hBarExtraSteps = m.extraSteps;
    bars.hBarStepCount = m.stepCount;
}

// With 10 cells of travel and 4 steps, cellsPerStep is 2 and extraSteps 2, so the steps move 3, 3,
// 2 and 2 cells, together 10.
std::uint8_t StepCells(const BarMapping& m, std::uint32_t step) {
    if (m.cellsMode == 0) return 1;
    return static_cast<std::uint8_t>(m.cellsPerStep + (step <= m.extraSteps ? 1 : 0));
}

// The sum is made in 32 bits because FFFFh units plus the extra one would not fit a word.
std::uint32_t StepUnits(const BarMapping& m, std::uint32_t step) {
    if (m.cellsMode != 0) return 1;
    return std::uint32_t{m.unitsPerStep} + (step <= m.extraSteps ? 1 : 0);
}

void SetUpMapping(BarMapping& m, std::uint32_t positions) {
    if (positions <= 1) {
        m.active = 0;
        return;
    }
    m.active = 1;
    const std::uint32_t lastValue = positions - 1;
    m.lastValue = lastValue;
    // The caller must have set first and last already; the travel is their difference cut to a
    // byte.
    const auto cells = static_cast<std::uint8_t>(m.last - m.first);
    // Fewer steps than cells: a step must jump several cells. An equal number falls to the other
    // branch, as steps of one cell and one unit.
    if (lastValue < 0x10000 && cells > lastValue) {
        m.cellsMode = 1;
        m.cellsPerStep = static_cast<std::uint8_t>(cells / lastValue);
        m.unitsPerStep = 1;
        m.extraSteps = static_cast<std::uint8_t>(cells % lastValue);
        m.stepCount = static_cast<std::uint8_t>(lastValue);
    } else {
        m.cellsMode = 0;
        m.stepCount = cells;
        m.cellsPerStep = 1;
        if (cells == 0) {
            // One cell of travel: no steps to share the positions out over.
            m.unitsPerStep = 0;
            m.extraSteps = 0;
        } else {
            // Eleven positions over cells 5 to 9 give lastValue 10 and 4 cells: 2 units a step
            // with 2 extra steps, so the costs are 3, 3, 2 and 2.
            const std::uint32_t quotient = lastValue / cells;
            m.unitsPerStep = static_cast<std::uint16_t>(quotient > 0xFFFF ? 0xFFFF : quotient);
            m.extraSteps = static_cast<std::uint8_t>(lastValue % cells);
        }
    }
    m.carry = 0;
    m.steps = 0;
    m.thumb = m.first;
}

// The units are counted in full: a carry and a count that together pass
// 65535 still pay for the steps they cover (the carry left over is always
// below the next step's cost, so it fits its word again).
bool MoveForward(BarMapping& m, std::uint16_t units) {
    if (m.active == 0 || m.thumb == m.last) return false;
    std::uint32_t carry = std::uint32_t{m.carry} + units;
    // Adding 1u makes the step number 32 bits wide, so it cannot wrap after step 255.
    std::uint32_t cost = StepUnits(m, m.steps + 1u);
    if (cost > carry) {
        m.carry = static_cast<std::uint16_t>(carry);
        return false;
    }
    for (;;) {
        // The thumb moves by the size of the step being taken, so this must come before steps is
        // raised. With costs 3, 3, 2 and 2, moving 7 units from the start takes two steps and
        // leaves a carry of 1.
        m.thumb = static_cast<std::uint8_t>(m.thumb + StepCells(m, m.steps + 1u));
        carry -= cost;
        ++m.steps;
        cost = StepUnits(m, m.steps + 1u);
        if (cost > carry) break;
        if (m.thumb < m.last) continue;
        // The thumb is on the last cell and the units left would still pay for a step: they are
        // dropped, or the thumb would run past the end.
        carry = 0;
        break;
    }
    m.carry = static_cast<std::uint16_t>(carry);
    return true;
}

bool MoveBack(BarMapping& m, std::uint16_t units) {
    if (m.active == 0) return false;
    // The carry holds units counted beyond the current step, so using them up leaves the thumb
    // where it is.
    if (units <= m.carry) {
        m.carry = static_cast<std::uint16_t>(m.carry - units);
        return false;
    }
    if (m.thumb == m.first) {
        // There is no step left to undo, so the move stops at position 1.
        m.carry = 0;
        return false;
    }
    std::uint32_t carry = m.carry;
    std::uint32_t owed = units;
    for (;;) {
        // Undoing step number `steps` takes back its cells and refunds its units, so both lines
        // must come before the count is lowered. From 2 steps and a carry of 1, with costs 3, 3, 2
        // and 2, going back 5 units undoes both steps: the carry grows to 4, then 7, and 2 remain.
        m.thumb = static_cast<std::uint8_t>(m.thumb - StepCells(m, m.steps));
        carry += StepUnits(m, m.steps);
        --m.steps;
        if (owed <= carry) break;
        if (m.thumb > m.first) continue;
        // More units are owed than lie before the thumb: the debt is cut to what was refunded,
        // which leaves a carry of 0 at the first cell.
        owed = carry;
        m.thumb = m.first;
        m.steps = 0;
        break;
    }
    m.carry = static_cast<std::uint16_t>(carry - owed);
    return true;
}

bool MoveToPosition(BarMapping& m, std::uint32_t position) {
    if (m.active == 0) return false;
    // Positions count from 1, the units from 0.
    std::uint32_t value = position == 0 ? 0 : position - 1;
    if (value >= m.lastValue) {
        m.carry = 0;
        m.steps = m.stepCount;
        m.thumb = m.last;
        return true;
    }
    // The steps are counted afresh from the first cell, so the result does not depend on earlier
    // moves. With costs 3, 3, 2 and 2, position 8 is value 7: two steps and a carry of 1, the same
    // as moving 7 units forward from the start.
    m.thumb = m.first;
    m.steps = 0;
    // The steps of a sound mapping cost lastValue units in all, so the value
    // runs out before they do; the count bounds a block restored from a
    // client all the same.
    while (m.steps < m.stepCount) {
        const std::uint32_t cost = StepUnits(m, m.steps + 1u);
        if (value < cost) break;
        value -= cost;
        m.thumb = static_cast<std::uint8_t>(m.thumb + StepCells(m, m.steps + 1u));
        ++m.steps;
    }
    // Below the last step the rest is less than the next step's cost, at most 65535, and fits the
    // word. On the last step nothing is carried.
    m.carry = m.steps == m.stepCount ? 0 : static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace velmor
