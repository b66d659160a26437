/*
 * Answers the system file questions with POSIX means: the owner and mode bits from lstat, mkdir
 * with fixed permissions, and the effective user id.
 */
#include "calibration/systemfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace calibration {

QString SystemFactoryPasswordFile() {
    return QStringLiteral("/etc/pelko/factory-password");
}

bool OnlyTrustedMayChange(const QString& path, uint32_t trustedOwner, bool directory) {
    struct stat st {};
    // lstat describes a symbolic link itself and not its target, so a link fails the kind test
    // below; a missing path ends here too.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return false;
    }
    const bool rightKind = directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    // With the right owner, mode 0644 passes, while 0664 fails on S_IWGRP and 0646 on S_IWOTH.
    return rightKind && st.st_uid == trustedOwner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool MakeSystemDirectory(const QString& path, QString* error) {
    // A directory already there keeps its owner and mode.
    if (QFileInfo(path).isDir()) {
        return true;
    }
    const QFileDevice::Permissions everyoneEnters =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
        QFileDevice::ExeOther;
    // Set after making it too: the caller's umask must not keep the users out.
    if (!QDir().mkdir(path, everyoneEnters) || !QFile::setPermissions(path, everyoneEnters)) {
        *error = QStringLiteral("The directory %1 cannot be made.").arg(path);
        return false;
    }
    return true;
}

bool MayWriteSystemFile() {
    // The effective user id counts, as it decides what the process may write.
    return ::geteuid() == 0;
}

QString SystemFileWriter() {
    return QStringLiteral("root");
}

} // namespace calibration
