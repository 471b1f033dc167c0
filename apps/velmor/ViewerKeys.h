#pragma once
// The host keyboard as the PC's: SDL scan codes (the key's place on the
// keyboard, whatever the host's layout) to scan-code set 1 make codes.

#include <SDL.h>

#include <optional>

#include "platform/KeyCodes.h"

namespace velmor {

std::optional<PhysicalKey> PcKeyOf(SDL_Scancode code);

}  // namespace velmor
