#include "core/ApiTable.h"

namespace velmor {

void RegisterFillHandlers(ApiTable&) {}

}  // namespace velmor
