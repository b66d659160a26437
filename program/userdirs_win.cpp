/*
 * Asks the Windows shell for the user's roaming and local application data folders, with forward
 * slashes as Qt uses them.
 */
#include "program/userdirs.h"

#include <QDir>

#include <shlobj.h>

namespace program {

namespace {

QString KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    QString found;
    if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path) == S_OK) {
        found = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    }
    // Needed after a failed call too; a null pointer is accepted.
    CoTaskMemFree(path);
    return found;
}

} // namespace

QString UserConfigBase() {
    return KnownFolder(FOLDERID_RoamingAppData);
}

QString UserStateBase() {
    return KnownFolder(FOLDERID_LocalAppData);
}

} // namespace program
