#pragma once
// Beep (01h), PlayTone (16h) and Delay (17h): the speaker on timer channel 2
// and waits on the platform clock; and the BIOS tick count that the waits of
// the service read.

#include <cstdint>

#include "core/ServiceContext.h"

namespace velmor {

// Sounds the beep and returns the speaker port's value from before it.
std::uint8_t Beep(ServiceContext& ctx);

// The low word of the BIOS tick count (INT 1Ah function 00h), read through the
// vector so that a program's own hook sees it.
std::uint16_t ReadTickLow(Machine& machine);

}  // namespace velmor
