/*
 * Keeps a publisher's queue files under one directory descriptor and makes sure a single process
 * uses them at a time. Open sets dirFd and then lockFd; the methods that take a file name pass it
 * to the *at system calls relative to dirFd, so Open has to succeed before them. Existing files
 * opened for reading, and the lock file, go through Checked, which judges the open descriptor
 * rather than the path. Failures come back as a return value plus a text in *error. Writing to a
 * descriptor from CreateNew is left to WriteAll, and Close gives up the lock before the directory
 * it lies in.
 */
#include "cli/queuedir.h"

#include "params/smallfile_unix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr const char* lockName = "lock";

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Encoded(const QString& name) {
    return QFile::encodeName(name);
}

// Keeps the permission bits and drops the file type, as octal of at least three digits after a
// leading 0: st_mode 0100664 & 07777 is 0664, shown as "0664".
QString ModeText(mode_t mode) {
    return QStringLiteral("0%1").arg(mode & 07777, 3, 8, QLatin1Char('0'));
}

// Why a file opened from the queue directory cannot be trusted; empty when it can.
QString FileProblem(const struct stat& st) {
    // The type is tested first, so a directory or FIFO is named as such whatever its owner or
    // mode.
    if (!S_ISREG(st.st_mode)) {
        return S_ISDIR(st.st_mode) ? QStringLiteral("a directory") : QStringLiteral("not a file");
    }
    if (st.st_uid != ::geteuid()) {
        return QStringLiteral("it belongs to another user");
    }
    // Only write bits for group and others matter: 0664 has the group bit 0020 and is refused,
    // 0644 has neither and passes, though others may read it.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return QStringLiteral("others may write to it (mode %1)").arg(ModeText(st.st_mode));
    }
    return {};
}

// Takes over fd: the caller gets the same descriptor back, or -1 after it has been closed here,
// and so must not close it again on failure. The reason is stored before close, which may change
// errno.
int Checked(int fd, QString* error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *error = SystemReason(errno);
        ::close(fd);
        return -1;
    }
    if (const QString problem = FileProblem(st); !problem.isEmpty()) {
        *error = problem;
        ::close(fd);
        return -1;
    }
    return fd;
}

// With O_NOFOLLOW, open reports a link as the last part of the name with ELOOP, whose system text
// would speak of too many levels of links.
QString OpenReason(int error) {
    return error == ELOOP ? QStringLiteral("a symbolic link") : SystemReason(error);
}

} // namespace

QueueDirectory::~QueueDirectory() {
    Close();
}

QueueDirectory::Opened QueueDirectory::Open(const QString& directory, QString* error) {
    // An object already open lets go of its old lock and directory first, so Open may be called
    // again with another path.
    Close();
    path = directory;
    // Only the parents are made by mkpath; the last directory is left to mkdir below, which sets
    // its mode at creation. For "/a/b/q" the parent is "/a/b". A directory that exists already
    // (EEXIST) goes on to the owner and mode checks.
    const QString parent = QFileInfo(directory).absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("queue directory %1 cannot be created").arg(directory);
        return Opened::Unusable;
    }
    // Made for the user alone, whatever the umask.
    if (::mkdir(Encoded(directory).constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("queue directory %1 cannot be created: %2")
                     .arg(directory, SystemReason(errno));
        return Opened::Unusable;
    }
    const int fd = ::open(Encoded(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("queue directory %1 cannot be opened: %2")
                     .arg(directory, SystemReason(errno));
        return Opened::Unusable;
    }
    // Read from the descriptor, not the path, so the directory judged here is the one the later
    // calls work in even if the path is pointed elsewhere meanwhile.
    struct stat st {};
    ::fstat(fd, &st);
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *error = st.st_uid != ::geteuid()
                     ? QStringLiteral("queue directory %1 belongs to another user: give a "
                                      "directory of your own with --queue-dir")
                           .arg(directory)
                     : QStringLiteral("queue directory %1 may be written by other users (mode "
                                      "%2): make it yours alone (chmod 700) or give another "
                                      "with --queue-dir")
                           .arg(directory, ModeText(st.st_mode));
        ::close(fd);
        return Opened::Untrusted;
    }
    // From here on the descriptor belongs to the object, and the failure paths below release it
    // through Close.
    dirFd = fd;

    // The lock file may be removed by the queue that held it between our open and our
    // lock: the lock then holds a file nobody else finds, so it is taken again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // No O_EXCL: a lock file left by a crash is simply opened again, since the flock went with
        // the process's descriptors and the file alone locks nothing. O_NONBLOCK keeps a FIFO of
        // that name from stalling the open.
        const int opened = ::openat(dirFd, lockName,
                                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        // Saved at once, because the calls that build the message may change errno.
        const int failure = errno;
        QString why;
        const int lock = opened >= 0 ? Checked(opened, &why) : -1;
        if (lock < 0) {
            *error = QStringLiteral("queue lock %1: %2")
                         .arg(FilePath(QLatin1String(lockName)),
                              opened < 0 ? OpenReason(failure) : why);
            Close();
            // A file that opened but was refused by Checked, or a link, counts as Untrusted; other
            // open failures, such as a full disk, count as Unusable.
            return opened >= 0 || failure == ELOOP ? Opened::Untrusted : Opened::Unusable;
        }
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            const int lockFailure = errno;
            char pid[32] = {};
            // Reads the holder's process number for the message. The buffer keeps one zero byte at
            // its end, and a holder that has not written its number yet gives an empty text, which
            // leaves the process out of the message.
            const ssize_t n = ::pread(lock, pid, sizeof pid - 1, 0);
            ::close(lock);
            const QByteArray holder = QByteArray(pid, n > 0 ? static_cast<int>(n) : 0).trimmed();
            // lockFd is still -1 here, so Close drops only the directory and does not unlink the
            // lock file of the queue that holds it.
            Close();
            if (lockFailure != EWOULDBLOCK) {
                *error = QStringLiteral("queue lock %1 cannot be taken: %2")
                             .arg(FilePath(QLatin1String(lockName)), SystemReason(lockFailure));
                return Opened::Unusable;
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
        struct stat held {};
        struct stat named {};
        // The lock counts only if the name still leads to the locked file, by inode and device.
        // Say we opened inode 10 and its holder unlinked it before our flock: the name is now
        // missing or leads to inode 11, so this lock is dropped and the loop opens the name
        // afresh.
        if (::fstat(lock, &held) == 0 &&
            ::fstatat(dirFd, lockName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            lockFd = lock;
            const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
            // Emptied first, or a shorter number would leave a tail: "678\n" written over
            // "12345\n" reads "678\n5\n". A failure here is ignored, since the number serves only
            // the message and the lock is the flock itself.
            if (::ftruncate(lockFd, 0) == 0) {
                [[maybe_unused]] const ssize_t w = ::pwrite(lockFd, pid.constData(), pid.size(), 0);
            }
            return Opened::Yes;
        }
        ::close(lock);
    }
    *error = QStringLiteral("queue lock %1 cannot be taken: it keeps being replaced")
                 .arg(FilePath(QLatin1String(lockName)));
    Close();
    return Opened::Busy;
}

// May be called repeatedly, as each descriptor is set to -1 once closed. The lock goes first
// because unlinkat still needs dirFd.
void QueueDirectory::Close() {
    if (lockFd >= 0) {
        // Removed while still held: a queue that opens it now takes the lock of a file
        // that is gone, sees so, and makes a new one.
        ::unlinkat(dirFd, lockName, 0);
        ::close(lockFd);
        lockFd = -1;
    }
    if (dirFd >= 0) {
        ::close(dirFd);
        dirFd = -1;
    }
}

QString QueueDirectory::FilePath(const QString& name) const {
    return QDir(path).filePath(name);
}

QStringList QueueDirectory::Names() const {
    QStringList names;
    // Opens "." anew instead of using dirFd, because closedir closes the descriptor it was given,
    // and a dup would share one read position between listings.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return names;
    }
    // The order is whatever the file system gives, and the lock file is listed too, so callers
    // have to sort and filter.
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) {
            names << name;
        }
    }
    ::closedir(dir);
    return names;
}

int QueueDirectory::OpenForReading(const QString& name, QString* error) const {
    // Without waiting: a FIFO of that name is refused, not waited on for a writer.
    const int fd = ::openat(dirFd, Encoded(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = OpenReason(errno);
        return -1;
    }
    const int checked = Checked(fd, error);
    // O_NONBLOCK was wanted for the open alone; clearing it hands the caller an ordinary blocking
    // descriptor. Close-on-exec is a descriptor flag and stays set.
    if (checked >= 0) {
        ::fcntl(checked, F_SETFL, 0);
    }
    return checked;
}

int QueueDirectory::CreateNew(const QString& name, QString* error) const {
    // O_EXCL makes the name ours or fails, even on a dangling link, so the file is new and made
    // with no rights for others; that is why Checked is not needed. O_APPEND puts each write at
    // the current end.
    const int fd = ::openat(dirFd, Encoded(name).constData(),
                            O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno == EEXIST ? QStringLiteral("the name is taken already") : SystemReason(errno);
        return -1;
    }
    return fd;
}

bool QueueDirectory::ReadSmall(const QString& name, qint64 maxBytes, QByteArray* bytes,
                               QString* error) const {
    error->clear();
    const int fd = ::openat(dirFd, Encoded(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file leaves *error empty, which is how the caller tells "none yet" from a real
        // failure.
        if (errno != ENOENT) {
            *error = OpenReason(errno);
        }
        return false;
    }
    if (Checked(fd, error) < 0) {
        return false;
    }
    QByteArray read;
    if (!params::ReadBounded(fd, maxBytes, &read)) {
        *error = SystemReason(errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    // *bytes is set only after this test, so a refused file leaves the caller's buffer as it was.
    if (read.size() > maxBytes) {
        *error = QStringLiteral("longer than %1 bytes").arg(maxBytes);
        return false;
    }
    *bytes = read;
    return true;
}

bool QueueDirectory::WriteWhole(const QString& name, const QByteArray& bytes,
                                QString* error) const {
    // The bytes go to a neighbour, "x.new" for "x", which is renamed over the old file at the end.
    // One fixed name is enough because the lock admits one queue at a time.
    const QByteArray temporary = Encoded(name + QStringLiteral(".new"));
    ::unlinkat(dirFd, temporary.constData(), 0); // one a crash left
    const int fd = ::openat(dirFd, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = SystemReason(errno);
        return false;
    }
    bool written = WriteAll(fd, bytes, error);
    // The data must be on disk before the rename, or a power cut could leave the name on an
    // incomplete file. The rename itself is made durable by Sync, which is left to the caller.
    if (written && ::fdatasync(fd) != 0) {
        *error = SystemReason(errno);
        written = false;
    }
    ::close(fd);
    if (written &&
        ::renameat(dirFd, temporary.constData(), dirFd, Encoded(name).constData()) != 0) {
        *error = SystemReason(errno);
        written = false;
    }
    // Reached after a failed write, flush or rename; the file under the real name is still the old
    // one.
    if (!written) {
        ::unlinkat(dirFd, temporary.constData(), 0);
    }
    return written;
}

bool QueueDirectory::Exists(const QString& name) const {
    // Looks at the name itself, so a link to nothing counts as taken.
    struct stat st {};
    return ::fstatat(dirFd, Encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool QueueDirectory::Remove(const QString& name) const {
    return ::unlinkat(dirFd, Encoded(name).constData(), 0) == 0;
}

bool QueueDirectory::Rename(const QString& from, const QString& to) const {
    // An existing file called to is replaced without notice.
    return ::renameat(dirFd, Encoded(from).constData(), dirFd, Encoded(to).constData()) == 0;
}

void QueueDirectory::Sync() const {
    // A file's own flush does not cover its directory entry; flushing the directory does, after a
    // create, rename or remove.
    if (dirFd >= 0) {
        ::fsync(dirFd);
    }
}

// Carries on after partial writes: of 10 bytes with 6 taken, done is 6 and the next call offers 4.
// On failure the bytes already written stay in the file, so a caller that wants none of them has
// to cut it back.
bool WriteAll(int fd, const QByteArray& bytes, QString* error) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A signal came before anything was written, so the same bytes are offered again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A short write is followed by one that fails: its errno is the reason.
            *error = n < 0 ? SystemReason(errno) : QStringLiteral("nothing written");
            return false;
        }
        done += n;
    }
    return true;
}

bool CutBack(int fd, qint64 size) {
    // The file position does not move; a descriptor from CreateNew appends at the new end
    // regardless.
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

} // namespace cli
