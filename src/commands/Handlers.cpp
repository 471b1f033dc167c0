/*
 * Passes the function table on to the command-list module's registration.
 */
#include "commands/CommandList.h"
#include "core/ApiTable.h"

namespace velmor {

void RegisterCommandHandlers(ApiTable& table) {
    RegisterCommandListHandlers(table);
}

}  // namespace velmor
