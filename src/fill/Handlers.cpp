#include "core/ApiTable.h"
#include "fill/SeedFill.h"

namespace velmor {

void RegisterFillHandlers(ApiTable& table) {
    RegisterSeedFillHandlers(table);
}

}  // namespace velmor
