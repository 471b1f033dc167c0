#pragma once
// The browser's key codes (KeyboardEvent.code: "KeyA", "ArrowUp") as the PC
// keyboard's scan codes, the same keys as the viewer's window gives.

#include <optional>
#include <string_view>

#include "platform/KeyCodes.h"

namespace velmor {

std::optional<PhysicalKey> PcKeyOfCode(std::string_view code);

}  // namespace velmor
