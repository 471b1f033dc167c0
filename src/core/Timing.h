#pragma once
// Beep (01h), PlayTone (16h) and Delay (17h): the speaker on timer channel 2
// and waits on the platform clock.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

// Sounds the beep and returns the speaker port's value from before it.
std::uint8_t Beep(ServiceContext& ctx);

}  // namespace velmor
