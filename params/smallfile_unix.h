#pragma once

// The bounded read of ReadSmallFile, for the readers that open their small file themselves
// (relative to a directory, without following links).

#include <QByteArray>

namespace params {

// Reads fd to its end, but never more than maxBytes + 1 bytes, so that *bytes longer than
// maxBytes tells a file over its bound however it grows meanwhile; a read cut short by a
// signal is taken up again. False, with errno set, when a read fails.
bool ReadBounded(int fd, qint64 maxBytes, QByteArray* bytes);

} // namespace params
