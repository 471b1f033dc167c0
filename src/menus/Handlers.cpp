/*
 * Fills one function table with the hot-key and menu-function handlers.
 */
#include "core/ApiTable.h"
#include "menus/HotKeys.h"
#include "menus/Menus.h"

namespace velmor {

void RegisterMenuHandlers(ApiTable& table) {
    RegisterHotKeyHandlers(table);
    RegisterMenuFunctionHandlers(table);
}

}  // namespace velmor
