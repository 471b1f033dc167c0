#pragma once
// The tour's scenes of drawing kept as data and of programs run by the
// service:
// - a command list, its text form beside it, drawn by one RunCommandList
//   call at two origins;
// - a child program: the client sets a command tail and calls RunProgram;
//   the child, a native program of the tour that DOS starts, draws its own
//   window and ends; then the client draws again with its settings back.
// The child is native code, so that the scene is the same on machines
// without a processor for 16-bit programs (the web page).

#include "TourClient.h"

namespace velmor::tour {

void ShowCommandListScene(TourClient& client);
void ShowChildProgramScene(TourClient& client);

}  // namespace velmor::tour
