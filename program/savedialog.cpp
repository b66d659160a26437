/*
 * Builds time-stamped file names and runs the save dialog. Both ChooseFileToSave forms end in the
 * list version, which starts the dialog from programPaths.exportFileName and stores the chosen
 * path there, so each save sets the starting place of the next.
 */
#include "program/savedialog.h"

#include "program/programpaths.h"
#include "ui/popups.h"

#include <QFileInfo>

namespace program {

QString StampedFileName(const QString& base, const QString& extension, const QDateTime& when) {
    // One arg call fills all three places in a single pass, so a "%2" inside base stays plain
    // text.
    return QStringLiteral("%1_%2.%3")
        .arg(base, when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")), extension);
}

bool ChooseFileToSave(const QString& title, const QString& kind, const QString& extension,
                      const QString& defaultName, QString* path) {
    return ChooseFileToSave(title, kind, QStringList{extension}, defaultName, path);
}

bool ChooseFileToSave(const QString& title, const QString& kind, const QStringList& extensions,
                      const QString& defaultName, QString* path) {
    QStringList patterns;
    for (const QString& e : extensions) {
        // The extensions png and csv become the filter "*.png;*.csv".
        patterns << QStringLiteral("*.") + e;
    }
    ui::FileSelectRequest request;
    request.defaultDirectory = programPaths.exportFileName;
    request.defaultName = defaultName;
    request.filter = patterns.join(QLatin1Char(';'));
    request.title = title;
    request.filterName = kind;
    request.buttonLabel = QStringLiteral("Save");
    request.forWriting = true;
    request.confirmOverwrite = true;
    request.restrictExtension = true;
    QString chosen;
    const int result = ui::FileSelectPopup(request, &chosen);
    // A cancelled dialog leaves both *path and the remembered place as they were.
    if (result == ui::FILE_SELECT_NONE || chosen.isEmpty()) {
        return false;
    }
    programPaths.exportFileName = chosen;
    *path = chosen;
    return true;
}

} // namespace program
