/*
 * Reads a small file whole through POSIX calls and refuses whatever is not a regular file within
 * the caller's bound. ReadSmallFile opens first and judges the open descriptor, so the file that
 * was checked is the file that is read, even if the path is renamed meanwhile. An empty reason
 * means no objection so far. SafeToOpen applies the same test of kind and size by path, without
 * opening anything.
 */
#include "params/smallfile_unix.h"
#include "params/smallfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace params {

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// An empty result means a regular file of at most maxBytes. The kind is settled before the size,
// because st_size is only a dependable length for a regular file.
QString KindProblem(const struct stat& st, qint64 maxBytes) {
    if (S_ISDIR(st.st_mode)) {
        return QStringLiteral("a directory, not a file");
    }
    if (S_ISFIFO(st.st_mode)) {
        return QStringLiteral("a FIFO, not a file");
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        return QStringLiteral("a device, not a file");
    }
    if (!S_ISREG(st.st_mode)) {
        return QStringLiteral("not a file");
    }
    if (st.st_size > maxBytes) {
        return QStringLiteral("longer than %1 bytes").arg(maxBytes);
    }
    return {};
}

} // namespace

bool ReadBounded(int fd, qint64 maxBytes, QByteArray* bytes) {
    // The file may grow while it is read: never more than the bound is taken.
    bytes->resize(static_cast<qsizetype>(maxBytes + 1));
    qsizetype got = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + got, static_cast<size_t>(bytes->size() - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // clear() may release memory and change errno, which the caller still needs for its
            // reason.
            const int error = errno;
            bytes->clear();
            errno = error;
            return false;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    bytes->truncate(got);
    return true;
}

SmallFile ReadSmallFile(const QString& path, qint64 maxBytes, SmallFileAccess access) {
    SmallFile file;
    // Without waiting: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.missing = errno == ENOENT;
        file.reason = Reason(errno);
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.reason = Reason(errno);
    } else {
        file.reason = KindProblem(st, maxBytes);
    }
    // A single group or other bit is enough to refuse, write and execute included: 0644 leaves 044
    // and is refused, 0600 leaves 0 and passes.
    if (file.reason.isEmpty() && access == SmallFileAccess::OwnerOnly &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        file.reason = QStringLiteral("others may read it (mode 0%1): make it the owner's alone "
                                     "with chmod 600")
                          .arg(st.st_mode & 07777, 3, 8, QLatin1Char('0'));
    }
    if (!file.reason.isEmpty()) {
        ::close(fd);
        return file;
    }
    QByteArray bytes;
    if (!ReadBounded(fd, maxBytes, &bytes)) {
        file.reason = Reason(errno);
        ::close(fd);
        return file;
    }
    ::close(fd);
    // Catches growth after fstat: with maxBytes 100, a file grown to 250 yields 101 bytes and is
    // refused, while one of exactly 100 passes.
    if (bytes.size() > maxBytes) {
        file.reason = QStringLiteral("longer than %1 bytes").arg(maxBytes);
        return file;
    }
    file.bytes = bytes;
    file.ok = true;
    return file;
}

bool SafeToOpen(const QString& path, qint64 maxBytes, QString* why) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return errno == ENOENT; // nothing there: the reader finds no settings
    }
    const QString problem = KindProblem(st, maxBytes);
    if (!problem.isEmpty() && why != nullptr) {
        *why = problem;
    }
    return problem.isEmpty();
}

} // namespace params
