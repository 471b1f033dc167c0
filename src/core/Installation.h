#pragma once
// Installing and removing the resident service: calibration of the delay
// loop, the vectors 09h and F3h, the system font pointer from vector F4h, the
// AltWatcher, and the removal that restores everything from the installed copy.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Machine.h"

namespace velmor {

class Service;

// The command tail asks for removal: after leading blanks (20h only), the
// first three characters are O, F, F in any case.
bool IsRemovalRequest(std::string_view commandTail);

// Installation steps 1 and 3 to 5 for a copy whose image lies at `segment`:
// the returned service is hooked and ready; the caller keeps it resident.
std::shared_ptr<Service> InstallService(Machine& machine, std::uint16_t segment);

// The installed copy: the service whose segment vector F3h leads to, or null
// when the program there is not this service (no signature).
Service* FindInstalledCopy(Machine& machine);

// Removal steps 1 to 3: release the mouse and restore vectors F3h and 09h from
// the installed copy. Returns the copy's segment, or 0 when none is installed.
std::uint16_t UnhookService(Machine& machine);

// Removal steps 4: release the copy's memory block, then its environment block.
void ReleaseServiceMemory(Machine& machine, std::uint16_t segment);

}  // namespace velmor
