/*
 * Passes one ApiTable to the registrars of the scroll bars, colour scheme, list box, list box run
 * and line editor in turn.
 */
#include "controls/ColourScheme.h"
#include "controls/LineEditor.h"
#include "controls/ListBox.h"
#include "controls/ListBoxRun.h"
#include "controls/ScrollBars.h"
#include "core/ApiTable.h"

namespace velmor {

void RegisterControlHandlers(ApiTable& table) {
    RegisterScrollBarHandlers(table);
    RegisterColourSchemeHandlers(table);
    RegisterListBoxHandlers(table);
    RegisterListBoxRunHandlers(table);
    RegisterLineEditorHandlers(table);
}

}  // namespace velmor
