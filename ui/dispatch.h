#pragma once

// Delivery of user-interface events to the program's callbacks.
//
// A widget's own handler never calls a callback: it posts the events of one operator
// action (EVENT_VAL_CHANGED then EVENT_COMMIT, or one mouse event) and returns. The
// event loop delivers them next, the same way whether it runs in RunUserInterface or
// nested in a wait of a running callback; so the STOP button's callback runs while GO's
// callback waits for the sensor.
//
// At delivery the control (or panel) is looked up again by handle and number: events of
// a control or panel discarded meanwhile are dropped, and so are those of a control that
// has been dimmed meanwhile. While a control's callback runs, further actions on that
// same control are dropped rather than nested inside it: a second press of a button whose
// work is still under way would otherwise start that work again inside the first run.
// Other controls stay live. The program still dims the buttons that start an exchange,
// since a different button could start a second exchange.

#include <QList>

namespace ui {

struct UiEvent {
    int event;
    int data1 = 0; // mouse events: y within the control or panel
    int data2 = 0; // mouse events: x
};

// Posts the events for the control (control 0: the panel's callback). When commit is
// true the events end an operator's commit, and a second one posted before the first is
// delivered is dropped.
void PostEvents(int panel, int control, const QList<UiEvent>& events, bool commit = false);

} // namespace ui
