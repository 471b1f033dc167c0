#pragma once
// Drawing state operations that other subsystems call.

#include "core/ServiceContext.h"

namespace velmor {

// Switches every Polarity-dependent operation to normal (dark on light) or
// inverse (light on dark).
void SetPolarity(ServiceContext& ctx, bool normal);

}  // namespace velmor
