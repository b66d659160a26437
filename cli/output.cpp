/*
 * Puts bytes on the stream's descriptor until all are taken or a real error comes. The first
 * failure is kept as text, and from then on every call stops early, so the first reason stays.
 * Output to a regular file also goes through the disk sync, which Finish completes, so Finish
 * comes after the last Write.
 */
#include "cli/output.h"

#include "cli/stdstreams.h"

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

// How long a write into a full pipe that was left non-blocking waits for room before it
// looks again.
constexpr int roomWaitMs = 100;

} // namespace

void Output::Fail(int errorNumber) {
    error = QStringLiteral("standard output cannot be written: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

bool Output::Write(const QByteArray& bytes) {
    if (Failed()) {
        return false;
    }
    // Anything stdio still holds goes first, so the order stays.
    if (std::fflush(stream) != 0) {
        Fail(errno);
        return false;
    }
    const int fd = fileno(stream);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const int64_t n = WriteSome(fd, bytes.constData() + done, bytes.size() - done);
        if (n >= 0) {
            done += n;
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        // A full non-blocking pipe is no failure: done keeps the place, so no byte is sent twice.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            WaitForRoom(fd, roomWaitMs);
            continue;
        }
        Fail(errno);
        return false;
    }
    // Asked once, after the first complete write; later writes reuse the answer.
    if (toFile < 0) {
        toFile = recorder::IsRegularFile(fd) ? 1 : 0;
    }
    QString why;
    if (toFile == 1 && !sync.Written(fd, {}, &why)) {
        error = QStringLiteral("standard output cannot be written: %1").arg(why);
        return false;
    }
    return true;
}

bool Output::Finish() {
    QString why;
    if (!Failed() && !sync.Finish(&why)) {
        error = QStringLiteral("standard output cannot be written: %1").arg(why);
    }
    return !Failed();
}

bool Output::ReaderGone() {
    // An earlier failure of another kind, such as a full disk, counts too.
    if (Failed()) {
        return true;
    }
    if (ReaderClosed(fileno(stream))) {
        Fail(EPIPE);
        return true;
    }
    return false;
}

} // namespace cli
