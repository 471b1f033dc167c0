#include "core/ApiTable.h"
#include "fill/ImageCapture.h"

namespace velmor {

void RegisterFillHandlers(ApiTable& table) {
    RegisterImageCaptureHandlers(table);
}

}  // namespace velmor
