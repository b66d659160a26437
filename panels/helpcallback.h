#pragma once

// The callback of a control whose only reaction is its help text on a right click.

#include "ui/callbacks.h"
#include "panels/helptexts.h"

namespace panels {

template <const char* text> int HelpOnlyCallback(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_RIGHT_CLICK) {
        ShowHelp(text);
    }
    return 0;
}

// A button whose commit runs action and whose right click shows its help text.
template <void (*action)(), const char* text>
int ActionCallback(int, int, int event, void*, int, int) {
    switch (event) {
    case ui::EVENT_COMMIT:
        action();
        break;
    case ui::EVENT_RIGHT_CLICK:
        ShowHelp(text);
        break;
    }
    return 0;
}

// Panels whose own events need no reaction.
inline int IgnoreEvents(int, int, int, void*, int, int) {
    return 0;
}

} // namespace panels
