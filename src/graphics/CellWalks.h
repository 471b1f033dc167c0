#pragma once
// Walks of a rectangle over memory that wraps, done in no more steps than
// the memory has units.
//
// A WrappingRect is `rows` rows of `width` units, row r starting at unit
// start + r x stride, every unit number taken modulo `size` (a power of two):
// the cells of the text buffer, or the byte offsets of the planes. A client
// may give a rectangle that passes the same units many times over; these
// walks find what the passes leave (how often each unit is passed, or which
// row passes it last) in about rows + size steps, so the operations built on
// them give the result of the full walk without making it.

#include <cstdint>
#include <vector>

#include "core/WorkCounter.h"

namespace velmor {

struct WrappingRect {
    std::uint32_t start;
    std::uint32_t stride;
    std::uint32_t width;
    std::uint32_t rows;
    std::uint32_t size;

    // Whether the plain row-by-row walk would visit more units than there
    // are, so that a walk over the units is the shorter.
    bool Overlaps() const { return std::uint64_t{width} * rows > size; }
};

// The units of a memory that no pass has taken yet, each found in nearly
// constant time (a union-find that links every taken unit onward).
class FreeUnits {
public:
    explicit FreeUnits(std::uint32_t size, WorkCounter& work);
    // The first free unit from `unit` on; the size when there is none.
    std::uint32_t Find(std::uint32_t unit);
    bool IsFree(std::uint32_t unit) const { return next_[unit] == unit; }
    void Take(std::uint32_t unit) { next_[unit] = unit + 1; }

private:
    std::vector<std::uint32_t> next_;
};

// Rows after which the row starts of a stride repeat in memory of `size` units.
std::uint32_t RowPeriod(std::uint32_t stride, std::uint32_t size);

// A copy of `rows` rows of `rowBytes` bytes each into memory of `size`
// units, row r to the units from start + r x stride on, where the last byte
// written stays. Calls copy(row, i, unit, length) for bytes i to i + length - 1
// of row r that stay, at the units from `unit` on: every row in full when no
// unit is written twice, otherwise each unit that is written once, by its
// last writer (with `sourcePeriod` the rows after which the source repeats).
template <typename Copy>
void CopyRows(const WrappingRect& rect, std::uint32_t sourcePeriod, WorkCounter& work, Copy copy);

// How many times the walk passes each unit, modulo 2^32.
std::vector<std::uint32_t> PassCounts(const WrappingRect& rect, WorkCounter& work);

// The XOR of the values of the rows that pass each unit (row r carries
// values[r mod values.size()]).
std::vector<std::uint8_t> XorOfPasses(const WrappingRect& rect, const std::uint8_t* values,
                                      std::uint32_t valueCount, WorkCounter& work);

// For a walk whose rows write values that depend on the row (row r writes
// what row r + period writes), where the last write to a unit is what stays:
// visit(row, first, length) for each run of units whose last pass is that
// row, rows from the last to the first; every unit passed is visited once.
class LastPasses {
public:
    LastPasses(const WrappingRect& rect, std::uint32_t valuePeriod, WorkCounter& work);
    template <typename Visit>
    void ForEach(Visit visit);

private:
    const WrappingRect rect_;
    std::uint32_t firstRow_;
    WorkCounter& work_;
    FreeUnits free_;
};

template <typename Visit>
void LastPasses::ForEach(Visit visit) {
    const std::uint32_t size = rect_.size;
    const std::uint32_t width = rect_.width < size ? rect_.width : size;
    for (std::uint32_t row = rect_.rows; row-- > firstRow_;) {
        const std::uint32_t start = (rect_.start + row * rect_.stride) & (size - 1);
        work_.Count(1);
        // The row as one or two pieces that do not wrap.
        const std::uint32_t pieces[2][2] = {{start, start + width < size ? start + width : size},
                                            {0, start + width > size ? start + width - size : 0}};
        for (const auto& piece : pieces) {
            for (std::uint32_t at = free_.Find(piece[0]); at < piece[1]; at = free_.Find(at)) {
                std::uint32_t end = at;
                for (; end < piece[1] && free_.IsFree(end); ++end) free_.Take(end);
                work_.Count(end - at);
                visit(row, at, end - at);
            }
        }
    }
}

template <typename Copy>
void CopyRows(const WrappingRect& rect, std::uint32_t sourcePeriod, WorkCounter& work, Copy copy) {
    const std::uint32_t size = rect.size;
    if (!rect.Overlaps()) {
        work.Count(std::uint64_t{rect.width} * rect.rows);
        for (std::uint32_t row = 0; row < rect.rows; ++row)
            copy(row, 0u, (rect.start + row * rect.stride) & (size - 1), rect.width);
        return;
    }
    // A row longer than the memory writes its last `size` bytes over its own first ones.
    const std::uint32_t skip = rect.width > size ? rect.width - size : 0;
    WrappingRect last = rect;
    last.start = (rect.start + skip) & (size - 1);
    last.width = rect.width - skip;
    LastPasses(last, sourcePeriod, work)
        .ForEach([&](std::uint32_t row, std::uint32_t unit, std::uint32_t length) {
            std::uint32_t rowStart = (last.start + row * last.stride) & (size - 1);
            copy(row, skip + ((unit - rowStart) & (size - 1)), unit, length);
        });
}

}  // namespace velmor
