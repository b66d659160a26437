#pragma once

// The reference target the reference calibration is made on, as the operator enters it
// once on the calibration panel: its certified value, the tile's identification and the
// due date of its certificate. Kept in the program's settings file (PelkoScope.ini, group
// Calibration) from one run to the next, and copied into every reference record.

#include "calibration/calibrecord.h"

#include <QString>

namespace calibration {

// The settings file of the settings directory.
QString ReferenceSettingsFile(const QString& settingsDirectory);

// The tile as kept; the defaults (100.0, no tile, no date) for what the file lacks or
// holds in a form that is not a value.
ReferenceTile LoadReferenceTile(const QString& iniFile);

// Keeps the tile; false with the reason when the file could not be written (it then
// stays as it was).
bool SaveReferenceTile(const QString& iniFile, const ReferenceTile& tile, QString* reason);

// A due date as typed: YYYY-MM-DD, or empty for none. nullopt for anything else.
std::optional<QDate> ParseDueDate(const QString& text);

} // namespace calibration
