#include "core/ApiTable.h"

namespace velmor {

void RegisterMenuHandlers(ApiTable&) {}

}  // namespace velmor
