#include "controls/ColourScheme.h"
#include "core/ApiTable.h"

namespace velmor {

void RegisterControlHandlers(ApiTable& table) {
    RegisterColourSchemeHandlers(table);
}

}  // namespace velmor
