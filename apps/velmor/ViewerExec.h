#pragma once
// The window of velmor exec: the viewer on the program's session, with the
// host computer's clipboard (SDL's) for the host clipboard.

#include <memory>

#include "Exec.h"

namespace velmor {

std::unique_ptr<ExecWindow> MakeExecWindow();

}  // namespace velmor
