#pragma once
// The position mapping of a scroll bar: N positions over the cells from the
// thumb's first to its last cell, in whole steps whose sizes spread the
// remainder over the first steps, so that the thumb reaches the last cell
// exactly at the last position whatever the ratio of positions to cells.
//
// With S = last - first cells of travel (8 bits) and M = N - 1:
//   cells mode (M below 65536 and S above M): M steps of S / M cells, the
//     first S mod M of them one cell larger; every step costs 1 unit;
//   units mode: S steps of 1 cell costing M / S units, the first M mod S of
//     them one unit dearer.
// Steps are numbered from 1; the thumb always stands at first + the cells of
// the steps taken, and the carry holds the units counted beyond them.
//
// These are the rules alone, on one bar's fields; ScrollBars.h draws.

#include <cstdint>

#include "controls/ControlState.h"

namespace velmor {

enum class ScrollBar : std::uint8_t { Vertical, Horizontal };

// One bar's fields of ScrollBarState, unpacked for the arithmetic.
struct BarMapping {
    std::uint8_t first = 0;
    std::uint8_t last = 0;
    std::uint16_t unitsPerStep = 0;
    std::uint8_t cellsPerStep = 0;
    std::uint32_t lastValue = 0;
    std::uint8_t thumb = 0;
    std::uint16_t carry = 0;
    std::uint8_t steps = 0;
    std::uint8_t active = 0;
    std::uint8_t cellsMode = 0;
    std::uint8_t extraSteps = 0;
    std::uint8_t stepCount = 0;

    bool operator==(const BarMapping&) const = default;
};

BarMapping ReadBar(const ScrollBarState& bars, ScrollBar bar);
void WriteBar(ScrollBarState& bars, ScrollBar bar, const BarMapping& mapping);

// Cells moved by step i and the units it costs (a step of the largest units
// size costs 65536).
std::uint8_t StepCells(const BarMapping& m, std::uint32_t step);
std::uint32_t StepUnits(const BarMapping& m, std::uint32_t step);

// Defines the mapping of `positions` over the thumb cells first to last.
// With 0 or 1 positions the bar only becomes inactive (its other fields are
// kept); otherwise the thumb stands on the first cell with no steps taken.
// A range of one cell has no steps; a units step that would exceed 16 bits is
// held at FFFFh units (then the last cell is reached only by the last
// position).
void SetUpMapping(BarMapping& m, std::uint32_t positions);

// Each returns whether the thumb moved to another cell (the caller redraws
// the track under the old cell and the thumb at the new one).
// Forward by `units`: nothing when inactive or on the last cell; otherwise
// the units are counted and as many steps taken as they pay for.
bool MoveForward(BarMapping& m, std::uint16_t units);
// Back by `units`: the carry pays first, then steps are undone.
bool MoveBack(BarMapping& m, std::uint16_t units);
// To position 1 to N (0 is taken as 1; N and above is the last cell). Active
// bars always redraw.
bool MoveToPosition(BarMapping& m, std::uint32_t position);

}  // namespace velmor
