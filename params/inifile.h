#pragma once

// Changes to the program's own settings file, PelkoScope.ini, in the INI form QSettings
// reads. QSettings' own writing cannot be trusted on a full disk (status() can report
// success for a file the disk cut short), so a change is made to the file's text and the
// text is written whole or not at all, readable by its owner only: on any failure the old
// file stays as it was and the reason is told. Lines the change does not touch stay as
// they were, comments and groups of other versions included.

#include <QByteArray>
#include <QList>
#include <QString>

namespace params {

struct IniChange {
    QString group; // "SerialPorts"
    QString key;   // "3"; empty with remove: the whole group goes
    QString value; // QSettings reads it back as exactly this text
    bool remove = false;
};

// text with the changes made in order. A key set replaces its first line in the group
// (any later ones go) or is added after the group's last key, the group made at the end
// when there is none.
QByteArray ChangeIniText(const QByteArray& text, const QList<IniChange>& changes);

// Reads path (a missing file counts as empty), makes the changes and writes it whole, for
// its owner only. False with the reason in *error when it cannot be read or written.
bool ChangeIniFile(const QString& path, const QList<IniChange>& changes, QString* error = nullptr);

} // namespace params
