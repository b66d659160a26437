/*
 * Chooses where the settings live: beside the program or in the user's configuration directory.
 * The short SettingsDirectory builds the second candidate from UserConfigBase and hands both to
 * the long one, which decides and may create it.
 */
#include "program/programdir.h"

#include "program/userdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace program {

QString ProgramDirectory() {
    return QCoreApplication::applicationDirPath();
}

bool IsSystemWideInstall(const QString& programDirectory) {
    return QFileInfo::exists(
        QDir(programDirectory).filePath(QString::fromLatin1(systemInstallMarker)));
}

QString SettingsDirectory(const QString& programDirectory, const QString& configDirectory,
                          SettingsUse use) {
    const QFileInfo place(programDirectory);
    if (!IsSystemWideInstall(programDirectory) && place.isDir() && place.isWritable()) {
        return programDirectory;
    }
    if (configDirectory.isEmpty()) {
        return {};
    }
    // A read-only caller gets the path even when no directory is there; an existing directory
    // keeps its permissions.
    if (use == SettingsUse::ReadOnly || QFileInfo(configDirectory).isDir()) {
        return configDirectory;
    }
    // Its parents as the system makes them (~/.config is shared by many programs); the
    // directory itself for its owner only from the moment it exists.
    const QFileInfo config(configDirectory);
    // mkdir makes a single level, so the parents must exist first.
    if (!QDir().mkpath(config.absolutePath()) ||
        !QDir().mkdir(config.absoluteFilePath(),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return {};
    }
    return configDirectory;
}

QString SettingsDirectory(const QString& programDirectory, SettingsUse use) {
    const QString config = UserConfigBase();
    // An empty base must not reach QDir, where it would mean the current directory.
    if (config.isEmpty()) {
        return SettingsDirectory(programDirectory, QString(), use);
    }
    return SettingsDirectory(programDirectory,
                             QDir(config).filePath(QString::fromLatin1(configDirectoryName)), use);
}

} // namespace program
