/*
 * Fills one shared table with the pointer handlers first, then the event handlers.
 */
#include "core/ApiTable.h"
#include "input/Events.h"
#include "input/Pointer.h"

namespace velmor {

void RegisterInputHandlers(ApiTable& table) {
    RegisterPointerHandlers(table);
    RegisterEventHandlers(table);
}

}  // namespace velmor
