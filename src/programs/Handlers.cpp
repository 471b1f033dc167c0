#include "core/ApiTable.h"

namespace velmor {

void RegisterProgramHandlers(ApiTable&) {}

}  // namespace velmor
