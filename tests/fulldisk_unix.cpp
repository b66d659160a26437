/*
 * Lowers the process-wide file size limit while the object lives.
 */
#include "tests/fulldisk.h"

#include <csignal>
#include <sys/resource.h>

namespace testfs {

FullDisk::FullDisk(uint64_t room) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    savedCurrent = saved.rlim_cur;
    savedMaximum = saved.rlim_max;
    previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    // Soft limit only: an unprivileged process cannot raise a lowered hard limit again.
    none.rlim_cur = static_cast<rlim_t>(room);
    setrlimit(RLIMIT_FSIZE, &none);
}

FullDisk::~FullDisk() {
    rlimit saved{};
    saved.rlim_cur = static_cast<rlim_t>(savedCurrent);
    saved.rlim_max = static_cast<rlim_t>(savedMaximum);
    setrlimit(RLIMIT_FSIZE, &saved);
    // Goes last, since SIGXFSZ by default ends a process that exceeds the limit.
    std::signal(SIGXFSZ, previous);
}

const char* FullDisk::Unavailable() {
    return "";
}

} // namespace testfs
