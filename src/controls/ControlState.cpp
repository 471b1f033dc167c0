/*
 * Zeroes the list box's four edge-exit switches and leaves its grid and position alone.
 */
#include "controls/ControlState.h"

#include "core/ServiceState.h"

namespace velmor {

void ClearListBoxEdgeExits(ServiceState& state) {
    auto& box = state.contextBlock.listBox;
    box.exitAtTop = box.exitAtBottom = box.exitAtLeft = box.exitAtRight = 0;
}

}  // namespace velmor
