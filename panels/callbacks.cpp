/*
 * Gathers the four modules' registrations into the one call made at start-up.
 */
#include "panels/callbacks.h"

namespace panels {

void RegisterPanelCallbacks() {
    RegisterMainPanelCallbacks();
    RegisterScopeCallbacks();
    RegisterScopeExportCallbacks();
    RegisterParameterCallbacks();
}

} // namespace panels
