/*
 * Queues operator events and later hands them to the callback registered on the control or panel.
 * PostEvents filters and queues; Deliver runs from the event loop and filters again, because the
 * state may have changed in between. Both work on uiState: its generation number, the keys with a
 * commit waiting and the keys whose callback is running.
 */
#include "dispatch.h"

#include "control.h"
#include "panel.h"
#include "uistate.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ui {

namespace {

// The callback that should receive an event now, or nullptr when the control or panel is
// gone, dimmed or has none.
Callback CurrentCallback(int panelHandle, int control) {
    Panel* panel = FindPanel(panelHandle);
    if (panel == nullptr) {
        return nullptr;
    }
    if (control == 0) {
        return panel->callback;
    }
    Control* c = panel->FindControl(control);
    if (c == nullptr || c->Dimmed()) {
        return nullptr;
    }
    return c->callback;
}

void Deliver(std::uint64_t generation, int panel, int control, const QList<UiEvent>& events,
             bool commit) {
    // Events queued under an earlier generation must not touch the sets of the present one.
    if (generation != uiState.generation) {
        return;
    }
    const std::uint64_t key = EventKey(panel, control);
    // Cleared before the busy test: a commit dropped there would otherwise leave its mark and
    // block every later commit of this control.
    if (commit) {
        uiState.commitsPending.remove(key);
    }
    if (uiState.busy.contains(key)) {
        return;
    }
    uiState.busy.insert(key);
    for (const UiEvent& e : events) {
        // Looked up for each event, since the previous callback may have discarded or dimmed the
        // control; if EVENT_VAL_CHANGED dims it, EVENT_COMMIT is not delivered.
        const Callback callback = CurrentCallback(panel, control);
        if (callback == nullptr || generation != uiState.generation) {
            break;
        }
        callback(panel, control, e.event, nullptr, e.data1, e.data2);
    }
    if (generation == uiState.generation) {
        uiState.busy.remove(key);
    }
}

} // namespace

void PostEvents(int panel, int control, const QList<UiEvent>& events, bool commit) {
    if (events.isEmpty() || CurrentCallback(panel, control) == nullptr) {
        return;
    }
    const std::uint64_t key = EventKey(panel, control);
    if (commit) {
        if (uiState.commitsPending.contains(key)) {
            return;
        }
        uiState.commitsPending.insert(key);
    }
    if (uiState.dispatcher == nullptr) {
        uiState.dispatcher = new QObject(QCoreApplication::instance());
    }
    const std::uint64_t generation = uiState.generation;
    QMetaObject::invokeMethod(
        uiState.dispatcher,
        [generation, panel, control, events, commit] {
            Deliver(generation, panel, control, events, commit);
        },
        Qt::QueuedConnection);
}

} // namespace ui
