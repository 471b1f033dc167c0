#include "controls/ScrollBars.h"
#include "controls/ColourScheme.h"
#include "core/ApiTable.h"

namespace velmor {

void RegisterControlHandlers(ApiTable& table) {
    RegisterScrollBarHandlers(table);
    RegisterColourSchemeHandlers(table);
}

}  // namespace velmor
