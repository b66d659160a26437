#pragma once

// Choosing where a picture, a data file, a report or a certificate is saved: a save
// dialog (its button says "Save") that opens where the last one saved, offers a name with
// the date and time in it, and names the kind of file in its filter.

#include <QDateTime>
#include <QString>

namespace program {

// "Scope-GF_2026-01-04_14-03-07.png": base, the time to the second, the extension. No
// character a file system refuses.
QString StampedFileName(const QString& base, const QString& extension,
                        const QDateTime& when = QDateTime::currentDateTime());

// Asks for the file; the chosen path in *path (and kept for the next dialog), false when
// the operator cancelled. title is the dialog's title, kind what the filter names
// ("PNG pictures"), extension without its dot.
bool ChooseFileToSave(const QString& title, const QString& kind, const QString& extension,
                      const QString& defaultName, QString* path);
// The same for a file of one of several kinds, told by the extension the operator gives
// (the first when none of them).
bool ChooseFileToSave(const QString& title, const QString& kind, const QStringList& extensions,
                      const QString& defaultName, QString* path);

} // namespace program
