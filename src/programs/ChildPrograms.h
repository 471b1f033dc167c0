#pragma once
// Child programs: the service starts a program file through DOS (load and
// execute) with the command tail the client set, waits for it to end and
// brings its own drawing and input state back.
//
//   C0h SetCommandTail  SI:DI = zero-terminated text (segment SI, offset DI):
//                       the tail of the next child program, at most 129
//                       characters (DOS hands a child the first 126)
//   83h RunProgram      BP:SI = a record whose zero-terminated program path
//                       starts at offset 4. Out: BX = CX = 0 when the program
//                       ran to its end, else the DOS error code of the start
//
// At most MaxChildPrograms run inside one another; a start beyond that is
// refused with DOS error 8 (not enough memory) and nothing runs. After every
// start, run or not, the tail is empty again.

#include <cstdint>

#include "core/ApiTable.h"
#include "core/ServiceContext.h"

namespace velmor {

// Puts a saved ContextBlock back, then brings the drawing code back to the
// restored Polarity and the map mask to the restored drawing colour, and
// clears the Alt watcher's state: the end of every child program, nested run
// and host call.
void RestoreContext(ServiceContext& ctx, const ContextBlock& saved);

// Starts the program at `path` with the command tail and the two FCBs parsed
// from it, on the caller's stack; returns 0 when it ran, else the DOS error.
std::uint16_t StartChildProgram(ServiceContext& ctx, FarPtr path, const Registers& caller);

}  // namespace velmor
