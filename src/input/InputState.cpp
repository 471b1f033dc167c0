#include "input/InputState.h"

#include "core/ServiceState.h"

namespace velmor {

void ClearPointerAndEventState(ServiceState&) {}

}  // namespace velmor
