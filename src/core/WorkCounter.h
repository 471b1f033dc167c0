#pragma once
// The work the service's loops do, counted in the units they touch: a text
// cell, a frame-buffer offset (its four plane bytes together), a byte of
// client memory copied, a glyph tile drawn, a row or line a walk visits.
//
// Every operation does no more than what it can change, whatever the
// registers: a walk that wraps onto memory it has already passed does not
// pass it again. The count is what shows it. A function called with any
// register values does at most BoundPerCall units of its own; the calls it
// makes through the service interrupt (the commands of a command list) are
// calls of their own and count for themselves. A program that checks calls
// clears the peak before each one and reads it after.

#include <algorithm>
#include <cstdint>

namespace velmor {

class WorkCounter {
public:
    // Every kind of memory the service can write, many times over: the four
    // planes are 64 Ki offsets, the text buffer 16 Ki cells, a segment of
    // client memory 64 KiB. The largest call is an icon grid of 255 blocks
    // of 255 x 255 glyphs of many tiles, each block about 256 Ki units.
    static constexpr std::uint64_t BoundPerCall = std::uint64_t{1} << 27;

    void Count(std::uint64_t units) {
        units_ += units;
        call_ += units;
    }
    // Every unit since the machine started.
    std::uint64_t Units() const { return units_; }
    // The units of the call in progress so far.
    std::uint64_t CallUnits() const { return call_; }
    // The most units one call did on its own since the last ClearPeak.
    std::uint64_t PeakCall() const { return peak_; }
    void ClearPeak() { peak_ = 0; }

    // One call of the service interrupt, for as long as it runs.
    class CallScope {
    public:
        explicit CallScope(WorkCounter& counter) : counter_(counter), outer_(counter.call_) {
            counter_.call_ = 0;
        }
        ~CallScope() {
            counter_.peak_ = std::max(counter_.peak_, counter_.call_);
            counter_.call_ = outer_;
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        WorkCounter& counter_;
        std::uint64_t outer_;
    };

private:
    std::uint64_t units_ = 0;
    std::uint64_t call_ = 0;
    std::uint64_t peak_ = 0;
};

}  // namespace velmor
