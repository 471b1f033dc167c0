#pragma once
// Working state of the seed fill.

#include <cstdint>

namespace velmor {

struct FillState {
    std::uint8_t fillColour = 0;
};

}  // namespace velmor
