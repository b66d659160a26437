#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// Event codes delivered to control and panel callbacks.
enum : int {
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_LEFT_DOUBLE_CLICK = 4,
    EVENT_RIGHT_CLICK = 5,
    EVENT_RIGHT_DOUBLE_CLICK = 6,
    EVENT_CLOSE = 11,
};

// A control callback gets its panel handle, the control number (0 for a panel
// callback), the event code, the callback data and two event words (for mouse events
// the y and x position within the control). The result is ignored by the layer.
using Callback = int (*)(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);

// The panel file binds callbacks by name; the program registers each callback under
// its name before loading panels. Registering a name again replaces the function.
void RegisterCallback(const QString& name, Callback function);

// The function registered under name, or nullptr.
Callback FindCallback(const QString& name);

// Forgets every registration (tests start clean with it).
void ClearCallbacks();

// Callback names that loaded panels asked for but that were not registered when the
// panel was loaded; such controls are loaded without a callback.
QStringList UnboundCallbacks();
void NoteUnboundCallback(const QString& name);

} // namespace ui
