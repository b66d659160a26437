/*
 * Holds the program-wide file paths and derives them all from one settings directory. A reset
 * leaves them empty until SetProgramPaths runs again.
 */
#include "programpaths.h"

#include <QDir>

namespace program {

ProgramPaths programPaths;

void ResetProgramPaths() { programPaths = ProgramPaths{}; }

void SetProgramPaths(const QString& projectDirectory) {
    const QDir dir(projectDirectory);
    // Cleaned so that "/a/b/../c/" is kept as "/a/c"; the three dialog paths below start from this
    // form.
    programPaths.proj_dir = QDir::cleanPath(projectDirectory);
    programPaths.ipComboBoxFileName = dir.filePath(QStringLiteral("IPComboBox.cfg"));
    programPaths.conSettingsFileName = dir.filePath(QStringLiteral("ComSettings.cfg"));
    programPaths.recFileName = dir.filePath(QStringLiteral("RecordFile.dat"));
    programPaths.paraFileName = programPaths.proj_dir;
    programPaths.calibFileName = programPaths.proj_dir;
    programPaths.exportFileName = programPaths.proj_dir;
}

} // namespace program
