/*
 * Brings file data to the disk with fdatasync, through an open descriptor or by path. SyncFileAt
 * opens the file, leaves the work to SyncFileData and closes it again.
 */
#include "recorder/filesync.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recorder {

namespace {

QString SystemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace

bool SyncFileData(int fd, QString* reason) {
    while (::fdatasync(fd) != 0) {
        if (errno == EINVAL) {
            return true; // a pipe or a device: nothing of it waits for a disk
        }
        // A signal only interrupted the call, so the loop tries again.
        if (errno != EINTR) {
            *reason = SystemReason(errno);
            return false;
        }
    }
    return true;
}

bool SyncFileAt(const QString& path, QString* reason) {
    // Reading rights are enough: fdatasync acts on the file's data, including what another
    // descriptor wrote.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return true;
        }
        *reason = SystemReason(errno);
        return false;
    }
    const bool ok = SyncFileData(fd, reason);
    ::close(fd);
    return ok;
}

bool IsRegularFile(int fd) {
    struct stat s {};
    // A descriptor that fstat refuses counts as not regular.
    return ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode);
}

} // namespace recorder
