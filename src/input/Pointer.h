#pragma once
// The service's own mouse pointer.

#include "core/ServiceContext.h"

namespace velmor {

// Removal: when the mouse driver was hooked, the pointer is turned off and
// the driver reset, which drops the service's motion handler.
void ReleaseMouse(ServiceContext& ctx);

}  // namespace velmor
