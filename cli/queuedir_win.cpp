/*
 * Gives the queue directory its Windows form, working by full path where the POSIX one works
 * relative to a descriptor. Open keeps a handle on the directory so that its path stays valid,
 * then takes the lock by opening the lock file with restricted sharing. Files are opened through
 * OpenIn, which refuses links and anything but plain files and turns the handle into a C run-time
 * descriptor, so WriteAll and CutBack can work on it. The other name-based methods build their
 * path from the one Open stored.
 */
#include "cli/queuedir.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

// On Windows the queue lies in the user's %LOCALAPPDATA%, which the system's access lists
// keep to the user; what is checked here is the rest of the POSIX version's care: no file
// is reached through a link (a reparse point), only plain files are taken, and one
// publisher at a time holds the lock (a file opened for writing by nobody else: the system
// lets it go when the process ends, however it ends).

namespace cli {

namespace {

constexpr const wchar_t* lockName = L"lock";

// For codes from GetLastError only; failures of the C run-time calls leave theirs in errno and are
// put into words with strerror.
QString SystemReason(DWORD code) {
    return qt_error_string(static_cast<int>(code));
}

std::wstring Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The handle is only borrowed: the descriptor still owns it, and _close is what ends both.
HANDLE AsHandle(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Why a file opened from the queue directory cannot be taken; empty when it can.
QString FileProblem(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    // The type test turns away pipes and devices, which can also be opened by name; a handle whose
    // attributes cannot be read is refused as well.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) {
        return QStringLiteral("not a file");
    }
    // Tested before the directory bit, because a link to a directory carries both and should be
    // reported as a link.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return QStringLiteral("a symbolic link");
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return QStringLiteral("a directory");
    }
    return {};
}

// Opens name in the directory without following a link, and hands it over as a
// descriptor of the C run-time; -1 with the reason.
int OpenIn(const QString& directory, const QString& name, DWORD access, DWORD share,
           DWORD disposition, int flags, QString* error, DWORD* code = nullptr) {
    // FILE_FLAG_OPEN_REPARSE_POINT below opens a link itself rather than its target, so
    // FileProblem sees the link and can refuse it.
    const std::wstring path = Native(QDir(directory).filePath(name));
    const HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        // *code is set only when the system refused the open. A file that opened but was then
        // refused leaves it untouched, and Open relies on that difference.
        if (code != nullptr) {
            *code = failure;
        }
        *error = SystemReason(failure);
        return -1;
    }
    if (const QString problem = FileProblem(file); !problem.isEmpty()) {
        *error = problem;
        CloseHandle(file);
        return -1;
    }
    // On success the descriptor owns the handle, so callers use _close alone; on failure the
    // handle is still ours to close. _O_BINARY keeps the run-time from turning "\n" into "\r\n",
    // so the bytes on disk are the bytes given.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags | _O_BINARY);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        CloseHandle(file);
    }
    return fd;
}

// A reader has to allow what others already do with the file: without FILE_SHARE_WRITE here,
// opening a file that is still being written would fail.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

QueueDirectory::~QueueDirectory() {
    Close();
}

QueueDirectory::Opened QueueDirectory::Open(const QString& directory, QString* error) {
    Close();
    path = directory;
    if (!QDir().mkpath(directory)) {
        *error = QStringLiteral("queue directory %1 cannot be created").arg(directory);
        return Opened::Unusable;
    }
    // Held open for the queue's life, so that the directory cannot be renamed or removed
    // beneath it.
    const std::wstring native = Native(directory);
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory at all, write access is
    // what FlushFileBuffers asks for in Sync, and leaving out FILE_SHARE_DELETE is what blocks a
    // rename or removal.
    HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = QStringLiteral("queue directory %1 cannot be opened: %2")
                     .arg(directory, SystemReason(GetLastError()));
        return Opened::Unusable;
    }
    // The flag concerns only the run-time's own view of the descriptor; the handle beneath keeps
    // its write access.
    dirFd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (dirFd < 0) {
        CloseHandle(handle);
        *error = QStringLiteral("queue directory %1 cannot be opened").arg(directory);
        return Opened::Unusable;
    }
    QString why;
    // Stays 0 unless CreateFileW itself fails, which decides between Untrusted and Unusable below.
    DWORD code = 0;
    // Another publisher holding the lock has it open for writing and lets others read it
    // only: this open fails on the sharing.
    lockFd = OpenIn(directory, QString::fromWCharArray(lockName), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ, OPEN_ALWAYS, _O_RDWR, &why, &code);
    if (lockFd < 0) {
        const QString lockPath = FilePath(QString::fromWCharArray(lockName));
        // lockFd is -1 at this point, so Close leaves the other publisher's lock file alone and
        // releases only the directory.
        Close();
        if (code == ERROR_SHARING_VIOLATION) {
            QByteArray holder;
            QString ignored;
            // A second open, for reading only, gets past the holder: it lets others read, and
            // shareAll accepts its write access. If this fails too, the message just goes without
            // the process number.
            const int reader = OpenIn(directory, QString::fromWCharArray(lockName), GENERIC_READ,
                                      shareAll, OPEN_EXISTING, _O_RDONLY, &ignored);
            if (reader >= 0) {
                char pid[32] = {};
                const int n = _read(reader, pid, sizeof pid - 1);
                holder = QByteArray(pid, n > 0 ? n : 0).trimmed();
                _close(reader);
            }
            *error = QStringLiteral("queue directory %1 is in use by another publisher%2: give "
                                    "each publisher a queue of its own (--queue-dir, "
                                    "--sensor-name)")
                         .arg(directory,
                              holder.isEmpty() ? QString()
                                               : QStringLiteral(" (process %1)")
                                                     .arg(QString::fromLatin1(holder)));
            return Opened::Busy;
        }
        *error = QStringLiteral("queue lock %1: %2").arg(lockPath, why);
        // With code 0 the file was there and opened but was not acceptable, for instance a link;
        // otherwise the system gave a reason of its own.
        return code == 0 ? Opened::Untrusted : Opened::Unusable;
    }
    const QByteArray pid = QByteArray::number(static_cast<qlonglong>(GetCurrentProcessId())) + "\r\n";
    // OPEN_ALWAYS keeps the contents of a lock file left by a crash, so the old number is cut off
    // before ours is written at the start. The open handle is the lock; the number only informs.
    _chsize_s(lockFd, 0);
    [[maybe_unused]] const int w = _write(lockFd, pid.constData(), static_cast<unsigned>(pid.size()));
    return Opened::Yes;
}

void QueueDirectory::Close() {
    if (lockFd >= 0) {
        // Closed before it is deleted, the reverse of the POSIX order: our own handle does not
        // share deletion, so DeleteFileW would fail while it is open. If another publisher takes
        // the lock in between, its handle blocks the deletion in the same way and its file stays.
        _close(lockFd);
        lockFd = -1;
        DeleteFileW(Native(FilePath(QString::fromWCharArray(lockName))).c_str());
    }
    if (dirFd >= 0) {
        _close(dirFd);
        dirFd = -1;
    }
}

QString QueueDirectory::FilePath(const QString& name) const {
    return QDir(path).filePath(name);
}

QStringList QueueDirectory::Names() const {
    QStringList names;
    WIN32_FIND_DATAW found{};
    // FindFirstFileW already delivers the first entry, hence the loop that tests at its end. The
    // lock file is among the names; a failed search gives an empty list.
    const HANDLE search = FindFirstFileW(Native(FilePath(QStringLiteral("*"))).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name != QLatin1String(".") && name != QLatin1String("..")) {
            names << name;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

int QueueDirectory::OpenForReading(const QString& name, QString* error) const {
    return OpenIn(path, name, GENERIC_READ, shareAll, OPEN_EXISTING, _O_RDONLY, error);
}

int QueueDirectory::CreateNew(const QString& name, QString* error) const {
    DWORD code = 0;
    // While the file is being written, others may read, rename or remove it but not open it for
    // writing. With _O_APPEND the run-time moves to the end before each write.
    const int fd = OpenIn(path, name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          CREATE_NEW, _O_WRONLY | _O_APPEND, error, &code);
    // Both codes mean that CREATE_NEW found the name in use, and get the same wording as on POSIX.
    if (fd < 0 && (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)) {
        *error = QStringLiteral("the name is taken already");
    }
    return fd;
}

bool QueueDirectory::ReadSmall(const QString& name, qint64 maxBytes, QByteArray* bytes,
                               QString* error) const {
    error->clear();
    // Returns with *error still empty, the agreed sign that there is no such file.
    if (!Exists(name)) {
        return false;
    }
    const int fd = OpenForReading(name, error);
    if (fd < 0) {
        return false;
    }
    // One byte more than allowed is enough to tell a file that is too long without reading it all:
    // with maxBytes 4 the buffer holds 5, a file of 4 bytes ends at got 4 and passes, one of 9
    // stops at 5 and is refused.
    QByteArray read(static_cast<qsizetype>(maxBytes + 1), '\0');
    qsizetype got = 0;
    while (got < read.size()) {
        const int n = _read(fd, read.data() + got, static_cast<unsigned>(read.size() - got));
        if (n < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            _close(fd);
            return false;
        }
        // End of the file; got is then its length, and the rest of the buffer is cut away below.
        if (n == 0) {
            break;
        }
        got += n;
    }
    _close(fd);
    if (got > maxBytes) {
        *error = QStringLiteral("longer than %1 bytes").arg(maxBytes);
        return false;
    }
    read.truncate(got);
    *bytes = read;
    return true;
}

bool QueueDirectory::WriteWhole(const QString& name, const QByteArray& bytes,
                                QString* error) const {
    const QString temporary = name + QStringLiteral(".new");
    DeleteFileW(Native(FilePath(temporary)).c_str()); // one a crash left
    // Share mode 0: nobody else can open the half-written file until it is closed.
    const int fd = OpenIn(path, temporary, GENERIC_WRITE, 0, CREATE_NEW, _O_WRONLY, error);
    if (fd < 0) {
        return false;
    }
    bool written = WriteAll(fd, bytes, error);
    // Flushed before the move, so that the real name does not come to stand for data still in the
    // cache.
    if (written && !FlushFileBuffers(AsHandle(fd))) {
        *error = SystemReason(GetLastError());
        written = false;
    }
    // Has to come before the move, since a file open without FILE_SHARE_DELETE cannot be renamed.
    _close(fd);
    // A link of that name is replaced, not followed.
    if (written && !MoveFileExW(Native(FilePath(temporary)).c_str(), Native(FilePath(name)).c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = SystemReason(GetLastError());
        written = false;
    }
    if (!written) {
        DeleteFileW(Native(FilePath(temporary)).c_str());
    }
    return written;
}

bool QueueDirectory::Exists(const QString& name) const {
    // Asks about the name itself, so a link counts even when its target is gone.
    return GetFileAttributesW(Native(FilePath(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool QueueDirectory::Remove(const QString& name) const {
    return DeleteFileW(Native(FilePath(name)).c_str()) != 0;
}

bool QueueDirectory::Rename(const QString& from, const QString& to) const {
    // The flag makes an existing target give way, as renameat does on POSIX; without it the move
    // would fail.
    return MoveFileExW(Native(FilePath(from)).c_str(), Native(FilePath(to)).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

void QueueDirectory::Sync() const {
    // Does nothing on a queue that is not open. The result is not reported, so callers cannot tell
    // whether the flush worked.
    if (dirFd >= 0) {
        FlushFileBuffers(AsHandle(dirFd));
    }
}

bool WriteAll(int fd, const QByteArray& bytes, QString* error) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // _write takes an unsigned count but returns an int, so each call is held to 1 << 30 bytes
        // (1 GiB), which fits both; 3 GiB go out in at least three calls. A partial write moves
        // done on by what was taken.
        const int n = _write(fd, bytes.constData() + done,
                             static_cast<unsigned>(std::min<qsizetype>(bytes.size() - done, 1 << 30)));
        // Zero counts as failure too, or the loop would offer the same bytes for ever; errno says
        // nothing in that case, hence the fixed text.
        if (n <= 0) {
            *error = n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                           : QStringLiteral("nothing written");
            return false;
        }
        done += n;
    }
    return true;
}

bool CutBack(int fd, qint64 size) {
    // _chsize_s returns 0 on success and an error number otherwise. A size beyond the end would
    // lengthen the file with zero bytes, so callers pass a length it has already had.
    return _chsize_s(fd, size) == 0;
}

} // namespace cli
