#include "cli/output.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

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
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n >= 0) {
            done += n;
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd room{fd, POLLOUT, 0};
            ::poll(&room, 1, roomWaitMs);
            continue;
        }
        Fail(errno);
        return false;
    }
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
    if (Failed()) {
        return true;
    }
    // A pipe whose reader has closed reports an error, a socket or terminal a hang-up;
    // a file never does.
    pollfd state{fileno(stream), 0, 0};
    if (::poll(&state, 1, 0) == 1 && (state.revents & (POLLERR | POLLHUP)) != 0) {
        Fail(EPIPE);
        return true;
    }
    return false;
}

} // namespace cli
