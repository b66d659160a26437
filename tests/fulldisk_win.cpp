/*
 * Limits nothing; the non-empty reason from Unavailable is what makes SKIP_WITHOUT_FULL_DISK skip
 * a test.
 */
#include "tests/fulldisk.h"

namespace testfs {

FullDisk::FullDisk(uint64_t) {}

FullDisk::~FullDisk() = default;

const char* FullDisk::Unavailable() {
    return "Windows sets no limit on the size of a process's files: a full disk cannot be "
           "made for one test here; the test runs on Linux";
}

} // namespace testfs
