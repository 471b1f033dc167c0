#include "core/ApiTable.h"
#include "graphics/CellRects.h"
#include "graphics/DisplayModes.h"
#include "graphics/DrawingState.h"
#include "graphics/PixelRects.h"
#include "graphics/SaveBuffer.h"

namespace velmor {

// Each family of graphics functions enters its own handlers here.
void RegisterGraphicsHandlers(ApiTable& table) {
    RegisterDisplayModeHandlers(table);
    RegisterDrawingStateHandlers(table);
    RegisterCellRectHandlers(table);
    RegisterSaveBufferHandlers(table);
    RegisterPixelGraphicsHandlers(table);
}

}  // namespace velmor
