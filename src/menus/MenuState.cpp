#include "menus/MenuState.h"

#include "core/ServiceState.h"

namespace velmor {

void ClearMenuMemorySwitches(ServiceState& state) {
    state.context.menus.menuMemoryOn = 0;
    state.context.menus.menuMemoryRestore = 0;
}

// The hit flag is exitReason: a hot key seen before the reset no longer ends anything.
void ClearHotKeyMode(ServiceState& state) {
    state.context.menus.hotKeyMode = 0;
    state.controlRun.exitReason = 0;
}

}  // namespace velmor
