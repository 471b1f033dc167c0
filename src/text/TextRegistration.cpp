// The functions of fonts, glyph rendering and text output in the ApiTable.

#include "text/Blitters.h"
#include "text/Fonts.h"
#include "text/TextOutput.h"

namespace velmor {

void RegisterFontsAndTextOutput(ApiTable& table) {
    RegisterFontHandlers(table);
    RegisterBlitterHandlers(table);
    RegisterStringHandlers(table);
    RegisterFormattedHandlers(table);
    RegisterBlockAndNumberHandlers(table);
}

}  // namespace velmor
