#pragma once
// The work the service's loops do, counted in the units they touch: a text
// cell, a frame-buffer offset (its four plane bytes together), a byte of
// client memory copied, a glyph tile drawn, a row or line a walk visits.
//
// Every operation does no more than what it can change, whatever the
// registers: a walk that wraps onto memory it has already passed does not
// pass it again. The count is what shows it. A function called with any
// register values stays below BoundPerCall units; a program that checks
// calls reads Units() before and after each one.

#include <cstdint>

namespace velmor {

class WorkCounter {
public:
    // A screen's worth of every kind of memory the service can write, many
    // times over: the four planes are 64 Ki offsets, the text buffer 16 Ki
    // cells, a segment of client memory 64 KiB.
    static constexpr std::uint64_t BoundPerCall = std::uint64_t{1} << 25;

    void Count(std::uint64_t units) { units_ += units; }
    std::uint64_t Units() const { return units_; }

private:
    std::uint64_t units_ = 0;
};

}  // namespace velmor
