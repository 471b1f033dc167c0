#pragma once
// Child programs, nested runs, accessories and the host call.

#include <cstdint>

#include "platform/FarPtr.h"

namespace velmor {

// The re-entry point of nested runs (outside the ContextBlock).
struct ReentryRecord {
    FarPtr reentryPoint;
    std::uint16_t reentryDS = 0;
    std::uint16_t reentrySS = 0;
    std::uint16_t reentrySP = 0;
    std::uint8_t reentryDepth = 0;
};

struct ProgramState {
    ReentryRecord reentry;
    // BX and DX words of the host-call register record (Configure 6 and 7).
    std::uint16_t hostCallBX = 0;
    std::uint16_t hostCallDX = 0;
    std::uint8_t hostPresent = 0;
};

}  // namespace velmor
