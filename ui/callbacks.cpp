/*
 * Keeps a process-wide table from names to callback functions and, apart from it, a list of the
 * names noted as unbound, each held once in the order first noted.
 */
#include "callbacks.h"

#include <QHash>

namespace ui {

namespace {
QHash<QString, Callback>& Registry() {
    // Built on first use, so registering works even during static initialisation.
    static QHash<QString, Callback> registry;
    return registry;
}
QStringList& Unbound() {
    static QStringList unbound;
    return unbound;
}
} // namespace

void RegisterCallback(const QString& name, Callback function) {
    Registry().insert(name, function);
}

Callback FindCallback(const QString& name) {
    return Registry().value(name, nullptr);
}

void ClearCallbacks() {
    Registry().clear();
    Unbound().clear();
}

QStringList UnboundCallbacks() {
    return Unbound();
}

void NoteUnboundCallback(const QString& name) {
    if (!Unbound().contains(name)) {
        Unbound().append(name);
    }
}

} // namespace ui
