#include "core/ApiTable.h"

namespace velmor {

void RegisterTextHandlers(ApiTable&) {}

}  // namespace velmor
