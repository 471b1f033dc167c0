#include "core/ApiTable.h"

namespace velmor {

void RegisterCommandHandlers(ApiTable&) {}

}  // namespace velmor
