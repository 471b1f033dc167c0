#include "menus/MenuState.h"

#include "core/ServiceState.h"

namespace velmor {

void ClearMenuMemorySwitches(ServiceState& state) {
    state.context.menus.menuMemoryOn = 0;
    state.context.menus.menuMemoryRestore = 0;
}

void ClearHotKeyMode(ServiceState& state) { state.context.menus.hotKeyMode = 0; }

}  // namespace velmor
