#pragma once
// State of text output that only the text subsystem uses.

#include <cstdint>

namespace velmor {

struct TextState {
    std::uint8_t stopAtControls = 0;
};

}  // namespace velmor
