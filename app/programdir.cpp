/*
 * Finds the program's directory and chooses where its settings live. The one-argument
 * SettingsDirectory only works out the per-user path and leaves the choice to the two-argument
 * one.
 */
#include "app/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

QString ProgramDirectory() {
    return QCoreApplication::applicationDirPath();
}

QString SettingsDirectory(const QString& programDirectory, const QString& configDirectory) {
    const QFileInfo program(programDirectory);
    const bool installed =
        QFileInfo::exists(QDir(programDirectory).filePath(QString::fromLatin1(systemInstallMarker)));
    if (!installed && program.isDir() && program.isWritable()) {
        return programDirectory;
    }
    // mkpath also succeeds when the directory already exists, so an empty result means no name or
    // a failed creation.
    if (configDirectory.isEmpty() || !QDir().mkpath(configDirectory)) {
        return {};
    }
    return configDirectory;
}

QString SettingsDirectory(const QString& programDirectory) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) {
        // Joining onto an empty base would give a path relative to the working directory.
        return SettingsDirectory(programDirectory, QString());
    }
    return SettingsDirectory(programDirectory,
                             QDir(config).filePath(QString::fromLatin1(configDirectoryName)));
}

} // namespace app
