#include "cli/stdstreams.h"

#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace cli {

void PrepareStandardStreams() {
    // Qt's network module ignores the signal for TCP lines anyway; this makes the serial
    // line behave the same.
    std::signal(SIGPIPE, SIG_IGN);
}

int64_t WriteSome(int fd, const char* data, int64_t n) {
    return ::write(fd, data, static_cast<size_t>(n));
}

void WaitForRoom(int fd, int ms) {
    pollfd room{fd, POLLOUT, 0};
    ::poll(&room, 1, ms);
}

bool ReaderClosed(int fd) {
    // A pipe whose reader has closed reports an error, a socket or terminal a hang-up.
    pollfd state{fd, 0, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & (POLLERR | POLLHUP)) != 0;
}

} // namespace cli
