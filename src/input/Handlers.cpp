#include "core/ApiTable.h"

namespace velmor {

void RegisterInputHandlers(ApiTable&) {}

}  // namespace velmor
