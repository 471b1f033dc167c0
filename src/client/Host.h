#pragma once
// What the host program does for the service: it puts the system font block
// in machine memory and points vector F4h at it, then starts the service.

#include <cstdint>
#include <span>

#include "platform/Machine.h"

namespace velmor {

class Service;

// Copies a SystemFontData block into machine memory and points vector F4h at
// it; returns where it lies. The default is the block built from assets/.
FarPtr LoadSystemFont(Machine& machine);
FarPtr LoadSystemFont(Machine& machine, std::span<const std::uint8_t> block);

// Installs the service as the host does at start-up; returns the resident copy.
Service& StartService(Machine& machine);

}  // namespace velmor
