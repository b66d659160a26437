#include "params/smallfile.h"

#include <QDir>

#include <algorithm>
#include <string>

#include <windows.h>

// On Windows a "FIFO" is a named pipe (\\.\pipe\...) and a device a name such as CON or
// COM1: neither is a disk file, and neither is read. Who may read a file is a matter of
// its access list, which the user's profile folders keep to the user: OwnerOnly asks
// nothing more here.

namespace params {

namespace {

std::wstring Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

QString Reason(DWORD code) {
    return qt_error_string(static_cast<int>(code));
}

bool Missing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Opens path for reading if it is a disk file of at most maxBytes; the reason otherwise.
HANDLE OpenChecked(const QString& path, qint64 maxBytes, QString* reason, bool* missing) {
    *missing = false;
    const std::wstring name = Native(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && Missing(GetLastError())) {
        *missing = true;
        *reason = Reason(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *reason = QStringLiteral("a directory, not a file");
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        *missing = Missing(code);
        *reason = Reason(code);
        return INVALID_HANDLE_VALUE;
    }
    const DWORD type = GetFileType(file);
    LARGE_INTEGER size{};
    if (type == FILE_TYPE_PIPE) {
        *reason = QStringLiteral("a FIFO, not a file");
    } else if (type != FILE_TYPE_DISK) {
        *reason = QStringLiteral("a device, not a file");
    } else if (!GetFileSizeEx(file, &size)) {
        *reason = Reason(GetLastError());
    } else if (size.QuadPart > maxBytes) {
        *reason = QStringLiteral("longer than %1 bytes").arg(maxBytes);
    }
    if (!reason->isEmpty()) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

} // namespace

SmallFile ReadSmallFile(const QString& path, qint64 maxBytes, SmallFileAccess) {
    SmallFile file;
    const HANDLE handle = OpenChecked(path, maxBytes, &file.reason, &file.missing);
    if (handle == INVALID_HANDLE_VALUE) {
        return file;
    }
    // The file may grow while it is read: never more than the bound is taken.
    QByteArray bytes(static_cast<qsizetype>(maxBytes + 1), '\0');
    qsizetype got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - got, 1 << 20));
        if (!ReadFile(handle, bytes.data() + got, chunk, &n, nullptr)) {
            file.reason = Reason(GetLastError());
            CloseHandle(handle);
            return file;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    CloseHandle(handle);
    if (got > maxBytes) {
        file.reason = QStringLiteral("longer than %1 bytes").arg(maxBytes);
        return file;
    }
    bytes.truncate(got);
    file.bytes = bytes;
    file.ok = true;
    return file;
}

bool SafeToOpen(const QString& path, qint64 maxBytes, QString* why) {
    QString problem;
    bool missing = false;
    const HANDLE handle = OpenChecked(path, maxBytes, &problem, &missing);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return true;
    }
    if (missing) {
        return true; // nothing there: the reader finds no settings
    }
    if (why != nullptr) {
        *why = problem;
    }
    return false;
}

} // namespace params
