#pragma once

// While a FullDisk lives, no file of this process can grow: every write fails as it would
// on a full disk. It sets the limit on the size of files this process writes to zero and
// ignores the signal that limit raises, so that the write returns its error instead.
// Pipes and terminals (the test's own output) are not files and are not held. Given some
// room, a file may grow to that many bytes and is cut there: a disk that fills up in the
// middle of a file.

#include <csignal>
#include <sys/resource.h>

namespace testfs {

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 0) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved;
        none.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved{};
    void (*previous)(int) = SIG_DFL;
};

} // namespace testfs
