#include "controls/ColourScheme.h"
#include "controls/LineEditor.h"
#include "controls/ScrollBars.h"
#include "core/ApiTable.h"

namespace velmor {

void RegisterControlHandlers(ApiTable& table) {
    RegisterScrollBarHandlers(table);
    RegisterColourSchemeHandlers(table);
    RegisterLineEditorHandlers(table);
}

}  // namespace velmor
