#pragma once
// State of the pointer, key mode and event input.

#include <cstdint>

#include "platform/FarPtr.h"

namespace velmor {

struct ServiceState;

// Input variables that belong to the ContextBlock (saved around nested runs).
struct InputContext {
    std::uint8_t keyModeResume = 0;
    std::uint8_t keyMode = 0;
    std::uint8_t mouseHooked = 0;
};

// The pointer's own resident state (not saved with the ContextBlock).
struct PointerState {
    std::uint8_t pointerCounter = 0;
};

// Event state of the wait in progress (not saved with the ContextBlock).
struct EventState {
    std::uint8_t waitOptions = 0;
};

// Reset step: the input and pointer state from `softPointer` through
// `keyHookRoutine` is cleared.
void ClearPointerAndEventState(ServiceState& state);

}  // namespace velmor
