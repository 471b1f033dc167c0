#pragma once

#include <cstdint>

namespace velmor {

class Clock {
public:
    explicit Clock(bool realTime) : realTime_(realTime) {}
    bool RealTime() const { return realTime_; }
    std::uint64_t NowUs() const { return now_; }
    void Advance(std::uint64_t us) { now_ += us; }

private:
    bool realTime_;
    std::uint64_t now_ = 0;
};

}  // namespace velmor
