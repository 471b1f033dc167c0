#pragma once
// The list box run's settings: the edge exits, which let an arrow key at an
// edge of the grid end the run instead of stopping there.

#include "core/ApiTable.h"

namespace velmor {

// 52h, 57h.
void RegisterListBoxRunHandlers(ApiTable& table);

}  // namespace velmor
