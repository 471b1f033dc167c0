#include "menus/MenuState.h"

#include "core/ServiceState.h"

namespace velmor {

void ClearMenuMemorySwitches(ServiceState& state) {
    state.contextBlock.menus.menuMemoryOn = 0;
    state.contextBlock.menus.menuMemoryRestore = 0;
}

// The hit flag is exitReason: a hot key seen before the reset no longer ends anything.
void ClearHotKeyMode(ServiceState& state) {
    state.contextBlock.menus.hotKeyMode = 0;
    state.controlRun.exitReason = 0;
}

}  // namespace velmor
