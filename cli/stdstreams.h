#pragma once

// The system's side of pelko-cli's standard streams (stdstreams_unix.cpp,
// stdstreams_win.cpp): how bytes are handed to a descriptor and how a reader that has gone
// is seen. The descriptors are those of the C run-time (fileno), on both systems.

#include <cstdint>

namespace cli {

// At start: a reader that goes away must not end the process before it has stopped the
// sensor's automatic sending (POSIX: SIGPIPE is ignored, the write sees EPIPE instead);
// the bytes written are the bytes meant (Windows: no line-end translation on the
// standard streams), so a file written through standard output equals one written by
// name.
void PrepareStandardStreams();

// Writes up to n bytes to fd; the count written, or -1 with errno set.
int64_t WriteSome(int fd, const char* data, int64_t n);

// Waits up to ms milliseconds for room in a full pipe that was left non-blocking.
void WaitForRoom(int fd, int ms);

// Whether fd leads to a pipe or socket whose reader has closed it; a file never has.
bool ReaderClosed(int fd);

} // namespace cli
