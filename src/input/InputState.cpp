/*
 * Clears the run of InputSettings fields from softPointer to keyHookRoutine; key mode,
 * mouseHooked, the mickey ratios and the playback queue keep their values, and nothing is erased
 * from the screen.
 */
#include "input/InputState.h"

#include "core/ServiceState.h"

namespace velmor {

void ClearPointerAndEventState(ServiceState& state) {
    InputSettings& in = state.contextBlock.input;
    in.softPointer = 0;
    in.pointerCounter = 0;
    in.mouseActive = 0;
    in.savedPointerState = 0;
    in.inputContext = 0;
    in.menuBarKeys = 0;
    in.regionChainOn = 0;
    in.regionChain = FarPtr{};
    in.gridExportOn = 0;
    in.gridExport = FarPtr{};
    in.keyHookOn = 0;
    in.keyHookList = FarPtr{};
    in.keyHookRoutine = FarPtr{};
}

}  // namespace velmor
