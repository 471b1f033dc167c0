#pragma once
// The service as a DOS program: started with a command tail of OFF it removes
// the installed copy; anything else installs a new resident copy.

#include "platform/Dos.h"

namespace velmor {

// Where the host registers the program; the accessories live below it.
inline constexpr const char* ServiceProgramPath = "A:\\VELMOR\\VELMOR.COM";

// Exit codes of a removal run: 0 removed; 1 nothing removed and nothing
// changed: no installed copy was found, or the copy is inside one of its own
// calls (the removal was started as its child program, or in a nested run).
inline constexpr int RemovedExitCode = 0;
inline constexpr int NothingToRemoveExitCode = 1;

int ServiceProgram(ProgramContext& program);

}  // namespace velmor
