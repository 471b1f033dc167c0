#include "core/ApiTable.h"
#include "input/Pointer.h"

namespace velmor {

void RegisterInputHandlers(ApiTable& table) {
    RegisterPointerHandlers(table);
}

}  // namespace velmor
