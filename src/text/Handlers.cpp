#include "core/ApiTable.h"
#include "text/TextOutput.h"

namespace velmor {

void RegisterTextHandlers(ApiTable& table) {
    RegisterFontsAndTextOutput(table);
}

}  // namespace velmor
