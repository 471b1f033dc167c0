#include "core/ApiTable.h"
#include "graphics/PixelRects.h"

namespace velmor {

// Each family of graphics functions enters its own handlers here.
void RegisterGraphicsHandlers(ApiTable& table) {
    RegisterPixelGraphicsHandlers(table);
}

}  // namespace velmor
