#pragma once

// The callbacks of the main panel, the scope (with its big displays), the parameter
// panel and the teach table, registered by the names the panel file binds.

#include "ui/callbacks.h"

namespace panels {

// Every callback of this module; call before the panels are loaded.
void RegisterPanelCallbacks();

// One registration per module file.
void RegisterMainPanelCallbacks();
void RegisterScopeCallbacks();
void RegisterScopeExportCallbacks();
void RegisterParameterCallbacks();

// A name and the function the panel file's callback name stands for.
struct CallbackBinding {
    const char* name;
    ui::Callback function;
};

} // namespace panels
