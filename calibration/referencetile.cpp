/*
 * Keeps the reference tile in the settings file and reads it back. Loading judges each entry by
 * itself, so one unusable entry falls back to its default without losing the others.
 */
#include "calibration/referencetile.h"

#include "params/inifile.h"

#include <QDir>
#include <QSettings>

#include <cmath>

namespace calibration {

namespace {

const QString group = QStringLiteral("Calibration");
const QString valueKey = QStringLiteral("ReferenceValue");
const QString tileKey = QStringLiteral("ReferenceTile");
const QString dueKey = QStringLiteral("ReferenceCertificateDue");

} // namespace

QString ReferenceSettingsFile(const QString& settingsDirectory) {
    return QDir(settingsDirectory).filePath(QStringLiteral("PelkoScope.ini"));
}

ReferenceTile LoadReferenceTile(const QString& iniFile) {
    ReferenceTile tile;
    QSettings settings(iniFile, QSettings::IniFormat);
    settings.beginGroup(group);
    bool ok = false;
    const double value = settings.value(valueKey).toString().toDouble(&ok);
    if (ok && std::isfinite(value) && value > 0.0 && value < 10000.0) {
        tile.value = value;
    }
    tile.tile = settings.value(tileKey).toString().left(99);
    tile.certificateDue = ParseDueDate(settings.value(dueKey).toString()).value_or(QDate());
    return tile;
}

bool SaveReferenceTile(const QString& iniFile, const ReferenceTile& tile, QString* reason) {
    // The value is kept with one decimal: 100.04 comes back as 100.0.
    const QList<params::IniChange> changes = {
        {group, valueKey, QString::number(tile.value, 'f', 1)},
        {group, tileKey, tile.tile},
        {group, dueKey,
         tile.certificateDue.isValid() ? tile.certificateDue.toString(Qt::ISODate) : QString()},
    };
    return params::ChangeIniFile(iniFile, changes, reason);
}

// Two results must be kept apart: an empty text gives an invalid QDate, meaning no date, while
// "2025-02-30" gives nullopt, meaning unreadable.
std::optional<QDate> ParseDueDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return QDate();
    }
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

} // namespace calibration
