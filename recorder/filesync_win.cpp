#include "recorder/filesync.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <io.h>
#include <windows.h>

namespace recorder {

namespace {

QString SystemReason(DWORD code) {
    return qt_error_string(static_cast<int>(code));
}

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// FlushFileBuffers on anything but a disk file would wait for a pipe's reader or fail on a
// console: only disk files are flushed.
bool Flush(HANDLE file, QString* reason) {
    if (GetFileType(file) != FILE_TYPE_DISK) {
        return true;
    }
    if (!FlushFileBuffers(file)) {
        *reason = SystemReason(GetLastError());
        return false;
    }
    return true;
}

HANDLE OpenForFlush(const QString& path, DWORD flags) {
    const QString native = QDir::toNativeSeparators(path);
    return CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

} // namespace

bool SyncFileData(int fd, QString* reason) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE) {
        // A descriptor closed meanwhile: said as the POSIX call says it.
        *reason = QString::fromLocal8Bit(std::strerror(EBADF));
        return false;
    }
    return Flush(file, reason);
}

bool SyncFileAt(const QString& path, QString* reason) {
    const HANDLE file = OpenForFlush(path, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return true;
        }
        *reason = SystemReason(code);
        return false;
    }
    const bool ok = Flush(file, reason);
    CloseHandle(file);
    return ok;
}

bool IsRegularFile(int fd) {
    const HANDLE file = HandleOf(fd);
    return file != INVALID_HANDLE_VALUE && GetFileType(file) == FILE_TYPE_DISK;
}

} // namespace recorder
