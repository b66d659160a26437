#pragma once

// The user-interface layer's own program-wide record: the loaded panels by handle, the
// parsed panel files, the panel contracts and the bookkeeping of event delivery.
// ResetUserInterface puts it back to its start values.

#include "paneldesc.h"
#include "userint.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

class Panel;

// A control's costly drawing step, run at most once per refresh interval
// (repaintpacer.h): when it last ran, and the request that waits for its turn.
struct PacedPreparation {
    double lastRun = -1.0;
    std::function<void()> waiting;
};

struct UiState {
    QMap<int, QPointer<Panel>> panels; // by handle
    int nextHandle = 1;
    QHash<QString, PanelFileDesc> files;                // by absolute path, parsed once
    QHash<int, std::vector<ControlContract>> contracts; // by resource
    QString lastLoadError;

    // Every queued event carries the generation it was posted in; ResetUserInterface
    // starts a new one so that nothing posted for a discarded set of panels is delivered.
    std::uint64_t generation = 1;
    // (panel << 32 | control) of the callbacks now running, control 0 for the panel's.
    QSet<std::uint64_t> busy;
    // Controls with a commit queued but not yet delivered: a second signal for the same
    // operator action (Enter in a combo box raises two) is not delivered twice.
    QSet<std::uint64_t> commitsPending;
    bool waitCursor = false;
    // The drawing steps paced by PrepareAtRefresh, by control (EventKey), and the timer
    // that serves the earliest waiting one (armed for preparationDue).
    QHash<std::uint64_t, PacedPreparation> preparations;
    QPointer<QTimer> preparationTimer;
    double preparationDue = 0.0;
    // The window pacers whose paint was held back from the last moments of a pause, to be
    // painted as the next pause begins.
    QList<QPointer<QObject>> heldForNextPause;
    // Receives the queued deliveries; it outlives every panel, so a callback may discard
    // the very panel whose event it is handling. The application owns it and deletes it
    // when it ends.
    QPointer<QObject> dispatcher;
};

extern UiState uiState;

inline std::uint64_t EventKey(int panel, int control) {
    return (std::uint64_t(std::uint32_t(panel)) << 32) | std::uint32_t(control);
}

// The panel with this handle, or nullptr.
Panel* FindPanel(int handle);

} // namespace ui
