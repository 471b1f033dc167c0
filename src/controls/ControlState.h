#pragma once
// State of the dialog controls: the list box, the two scroll bars, the line editor.

#include <cstdint>

#include "input/RegionRecord.h"

namespace velmor {

struct ServiceState;

// The one list box (inside the ContextBlock).
struct ListBoxState {
    std::uint8_t exitAtTop = 0, exitAtBottom = 0, exitAtLeft = 0, exitAtRight = 0;
    std::uint16_t currentItem = 0;  // index of the current item
};

// The vertical and horizontal scroll bars (inside the ContextBlock).
struct ScrollBarState {
    std::uint8_t vBarThumb = 0;
    std::uint16_t vBarUnitsPerStep = 0;
    std::uint8_t hBarThumb = 0;
    std::uint16_t hBarUnitsPerStep = 0;
};

// The list box run, grid chooser and line editor in progress (outside the ContextBlock).
struct ControlRunState {
    std::uint8_t edgeHit = 0;
    // Why and how the last interactive loop ended: exitReason 0 a choice, 1 a
    // hot key (the filter sets 0 or 1 for every key), 2 an edge exit, 3 a
    // region, 4 a menu-bar title; exitCode the KeyCode or value that ended it.
    std::uint8_t exitReason = 0;
    std::uint16_t exitCode = 0;
    ListBoxRegions listBoxRegions;
};

// Reset step: the four edge-exit switches of the list box run.
void ClearListBoxEdgeExits(ServiceState& state);

}  // namespace velmor

namespace velmor {
class ServiceContext;
// Reset step: the values that GetHostValues returns are read again from the
// system font's header.
void ReadHostValues(ServiceContext& ctx);
}  // namespace velmor
