#pragma once
// State of the dialog controls: the list box, the two scroll bars, the line editor.

#include <array>
#include <cstdint>

namespace velmor {

struct ServiceState;

// The one list box (inside the ContextBlock).
struct ListBoxState {
    std::uint8_t exitAtTop = 0, exitAtBottom = 0, exitAtLeft = 0, exitAtRight = 0;
};

// The vertical and horizontal scroll bars (inside the ContextBlock).
struct ScrollBarState {
    std::uint8_t vBarThumb = 0;
    std::uint16_t vBarUnitsPerStep = 0;
    std::uint8_t hBarThumb = 0;
    std::uint16_t hBarUnitsPerStep = 0;
};

// The five values the host keeps in its system font header (bytes 07h-0Fh):
// read by GetHostValues and by the reset, meaningful only to the host.
struct HostValues {
    std::array<std::uint16_t, 4> words{};
    std::uint8_t lastByte = 0;
};

// The list box run, grid chooser and line editor in progress (outside the ContextBlock).
struct ControlRunState {
    std::uint8_t edgeHit = 0;
    HostValues hostValues;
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
