#pragma once
// The service as a DOS program: started with a command tail of OFF it removes
// the installed copy; anything else installs a new resident copy.

#include "platform/Dos.h"

namespace velmor {

// Where the host registers the program; the accessories live below it.
inline constexpr const char* ServiceProgramPath = "A:\\VELMOR\\VELMOR.COM";

// Exit codes of a removal run: 0 removed; 1 no installed copy was found
// (nothing is changed then).
inline constexpr int RemovedExitCode = 0;
inline constexpr int NothingToRemoveExitCode = 1;

int ServiceProgram(ProgramContext& program);

}  // namespace velmor
