#pragma once

// The CPU time this process has used so far (user and system), in seconds; and that of
// the calling thread alone, which on a shared machine is a fairer clock for a short piece
// of work than the wall clock (that also counts the time other processes held the core).

#include <ctime>
#include <sys/resource.h>

namespace bench {

inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace bench
