#include "graphics/CellWalks.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace velmor {

namespace {

// Adds `amount` to the units [first, first + length) of a difference array
// of size + 1 entries, splitting the range where it wraps.
template <typename T, typename Add>
void AddRange(std::vector<T>& diff, std::uint32_t size, std::uint32_t first, std::uint32_t length,
              Add add) {
    if (length == 0) return;
    const std::uint32_t end = first + length;
    add(diff[first]);
    if (end <= size) {
        add(diff[end]);
    } else {
        add(diff[size]);
        add(diff[0]);
        add(diff[end - size]);
    }
}

}  // namespace

std::uint32_t RowPeriod(std::uint32_t stride, std::uint32_t size) {
    stride &= size - 1;
    return size / std::gcd(stride == 0 ? size : stride, size);
}

std::vector<std::uint32_t> PassCounts(const WrappingRect& rect, WorkCounter& work) {
    const std::uint32_t size = rect.size;
    std::vector<std::uint32_t> diff(size + 1, 0);
    // Whole turns of a row pass every unit; only the rest is a range.
    const std::uint32_t turns = rect.width / size;
    const std::uint32_t rest = rect.width % size;
    for (std::uint32_t row = 0; row < rect.rows; ++row) {
        std::uint32_t first = (rect.start + row * rect.stride) & (size - 1);
        std::uint32_t sign = 1;
        AddRange(diff, size, first, rest, [&](std::uint32_t& d) {
            d += sign;
            sign = 0u - sign;
        });
    }
    work.Count(rect.rows + size);
    std::vector<std::uint32_t> counts(size);
    std::uint32_t running = turns * rect.rows;
    for (std::uint32_t unit = 0; unit < size; ++unit) counts[unit] = running += diff[unit];
    return counts;
}

std::vector<std::uint8_t> XorOfPasses(const WrappingRect& rect, const std::uint8_t* values,
                                      std::uint32_t valueCount, WorkCounter& work) {
    const std::uint32_t size = rect.size;
    std::vector<std::uint8_t> diff(size + 1, 0);
    const std::uint32_t turns = rect.width / size;
    const std::uint32_t rest = rect.width % size;
    std::uint8_t whole = 0;
    for (std::uint32_t row = 0; row < rect.rows; ++row) {
        const std::uint8_t value = values[row % valueCount];
        if (turns & 1) whole ^= value;
        std::uint32_t first = (rect.start + row * rect.stride) & (size - 1);
        AddRange(diff, size, first, rest, [&](std::uint8_t& d) { d ^= value; });
    }
    work.Count(rect.rows + size);
    std::vector<std::uint8_t> result(size);
    std::uint8_t running = whole;
    for (std::uint32_t unit = 0; unit < size; ++unit) result[unit] = running ^= diff[unit];
    return result;
}

FreeUnits::FreeUnits(std::uint32_t size, WorkCounter& work) : next_(size + 1) {
    std::iota(next_.begin(), next_.end(), 0u);
    work.Count(size);
}

std::uint32_t FreeUnits::Find(std::uint32_t unit) {
    std::uint32_t root = unit;
    while (next_[root] != root) root = next_[root];
    while (next_[unit] != root) unit = std::exchange(next_[unit], root);
    return root;
}

LastPasses::LastPasses(const WrappingRect& rect, std::uint32_t valuePeriod, WorkCounter& work)
    : rect_(rect), firstRow_(0), work_(work), free_(rect.size, work) {
    // Row r + period starts where row r does and writes the same: only the
    // last period of rows can be the last to pass a unit.
    const std::uint32_t period = std::lcm(RowPeriod(rect.stride, rect.size), valuePeriod);
    if (rect.rows > period) firstRow_ = rect.rows - period;
}

}  // namespace velmor
