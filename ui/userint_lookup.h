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

// The control if it is of the given kind, or nullptr with *error set (UIE_BAD_VALUE when
// the control exists but is of another kind).
template <typename Kind> Kind* LookupAs(int panel, int control, int* error) {
    Control* c = Lookup(panel, control, error);
    if (c == nullptr) {
        return nullptr;
    }
    auto* typed = dynamic_cast<Kind*>(c);
    if (typed == nullptr) {
        *error = UIE_BAD_VALUE;
    }
    return typed;
}

template <typename T> inline int Fail(T* out, int code) {
    if (out != nullptr) {
        *out = T{};
    }
    return code;
}

} // namespace ui
