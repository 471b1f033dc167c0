#include "core/ApiTable.h"

namespace velmor {

// Each family of graphics functions enters its own handlers here.
void RegisterGraphicsHandlers(ApiTable&) {}

}  // namespace velmor
