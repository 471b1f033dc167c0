#pragma once
// Nested runs: a fresh run of the client's own main code, entered at the
// re-entry point that ResetWithReentry (18h) registered, while the call that
// entered it stays suspended.
//
//   84h EnterReentryPoint  Out: AL = 1 when no point is registered, AL = 2
//                          when MaxNestedRuns are in progress; otherwise it
//                          returns only when the run calls 19h, with CX, DX,
//                          SI and BP as given to 19h and AX = BX = 4 x the
//                          depth after the return
//   19h LeaveNestedRun     CX, DX, SI, BP: handed back to the caller of 84h.
//                          At depth 0: the point is unregistered and the
//                          display ends as EndDisplay (09h) ends it
//
// The entered code gets CS:IP = reentryPoint, DS = reentryDS, AX = BX = 4 x
// the depth before the entry, ES, CX, DX, SI, DI and BP as the caller of 84h
// passed them. The first level runs on the registered stack (reentrySS:SP);
// every deeper level runs on the stack of the run that entered it, just below
// what the suspended call keeps there (SuspendedFrameBytes), since the
// registered stack is still in use by the outer level.
//
// Leaving is a C++ exception of this subsystem's own, thrown by 19h and
// caught by the 84h that entered the run; on its way it passes every frame in
// between (service calls, child programs, which DOS ends). Entered code that
// returns without calling 19h ends its run in the same way, with the CX, DX,
// SI and BP it returned.

#include <cstdint>

#include "core/ApiTable.h"

namespace velmor {

// What the suspended caller keeps on its stack: the interrupt frame, DS, ES
// and BX, and the saved ContextBlock of 338 bytes.
inline constexpr std::uint16_t SuspendedFrameBytes = 6 + 6 + 338;

}  // namespace velmor
