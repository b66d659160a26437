#pragma once

// Finding the control an operation of userint.h names, and the failure rule of every
// operation with an output: the output is cleared, the code returned.

#include "control.h"
#include "panel.h"
#include "uistate.h"

namespace ui {

// The control, or nullptr with *error set to UIE_NO_PANEL or UIE_NO_CONTROL.
inline Control* Lookup(int panel, int control, int* error) {
    Panel* p = FindPanel(panel);
    if (p == nullptr) {
        *error = UIE_NO_PANEL;
        return nullptr;
    }
    Control* c = p->FindControl(control);
    if (c == nullptr) {
        *error = UIE_NO_CONTROL;
    }
    return c;
}

template <typename T> inline int Fail(T* out, int code) {
    if (out != nullptr) {
        *out = T{};
    }
    return code;
}

} // namespace ui
