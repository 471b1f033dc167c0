/*
 * Enters the seed fills and image capture in one table.
 */
#include "core/ApiTable.h"
#include "fill/ImageCapture.h"
#include "fill/SeedFill.h"

namespace velmor {

void RegisterFillHandlers(ApiTable& table) {
    // The two sets share no number, so either order works.
    RegisterSeedFillHandlers(table);
    RegisterImageCaptureHandlers(table);
}

}  // namespace velmor
