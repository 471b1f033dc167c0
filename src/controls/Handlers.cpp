#include "core/ApiTable.h"

namespace velmor {

void RegisterControlHandlers(ApiTable&) {}

}  // namespace velmor
