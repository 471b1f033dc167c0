/*
 * Gathers the font, text output and window registrations into one call.
 */
#include "core/ApiTable.h"
#include "text/TextOutput.h"
#include "text/Windows.h"

namespace velmor {

void RegisterTextHandlers(ApiTable& table) {
    RegisterFontsAndTextOutput(table);
    RegisterWindowHandlers(table);
}

}  // namespace velmor
