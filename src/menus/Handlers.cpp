#include "core/ApiTable.h"
#include "menus/HotKeys.h"

namespace velmor {

void RegisterMenuHandlers(ApiTable& table) {
    RegisterHotKeyHandlers(table);
}

}  // namespace velmor
