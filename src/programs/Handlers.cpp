/*
 * Fills one dispatch table with the handlers of the child programs, the nested runs and the
 * accessories.
 */
#include "core/ApiTable.h"
#include "programs/Accessories.h"
#include "programs/ChildPrograms.h"
#include "programs/NestedRuns.h"

namespace velmor {

void RegisterProgramHandlers(ApiTable& table) {
    RegisterChildProgramHandlers(table);
    RegisterNestedRunHandlers(table);
    RegisterAccessoryHandlers(table);
}

}  // namespace velmor
