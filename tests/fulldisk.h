#pragma once

// While a FullDisk lives, no file of this process can grow: every write fails as it would
// on a full disk. It sets the limit on the size of files this process writes to zero and
// ignores the signal that limit raises, so that the write returns its error instead.
// Pipes and terminals (the test's own output) are not files and are not held. Given some
// room, a file may grow to that many bytes and is cut there: a disk that fills up in the
// middle of a file.
//
// Windows has no such limit for a process (fulldisk_win.cpp): there a test that needs a
// full disk skips with the reason, SKIP_WITHOUT_FULL_DISK().

#include <cstdint>

namespace testfs {

class FullDisk {
public:
    explicit FullDisk(uint64_t room = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Why this system cannot fill the disk for a test; empty where it can.
    static const char* Unavailable();

private:
    uint64_t savedCurrent = 0;
    uint64_t savedMaximum = 0;
    void (*previous)(int) = nullptr;
};

} // namespace testfs

// Skips the test, with the reason, where no full disk can be made.
#define SKIP_WITHOUT_FULL_DISK()                                                             \
    do {                                                                                     \
        if (*testfs::FullDisk::Unavailable() != '\0') {                                      \
            GTEST_SKIP() << testfs::FullDisk::Unavailable();                                 \
        }                                                                                    \
    } while (false)
