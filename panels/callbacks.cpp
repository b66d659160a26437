/*
 * Passes one registration call on to the module's three parts.
 */
#include "panels/callbacks.h"

namespace panels {

void RegisterPanelCallbacks() {
    RegisterMainPanelCallbacks();
    RegisterScopeCallbacks();
    RegisterParameterCallbacks();
}

} // namespace panels
