#pragma once

// Bringing what was written to a file onto the disk, the system's way: fdatasync here,
// FlushFileBuffers on Windows. The descriptors are those of the C run-time, as
// QFile::handle() gives them on both.

#include <QString>

namespace recorder {

// Brings the data written to the file open as fd to the disk. A pipe, a terminal or a
// device has no disk to reach: true. False with the system's reason when the disk did not
// take it.
bool SyncFileData(int fd, QString* reason);

// The same for the file at path, opened for the sync alone (its writer may have closed it).
// A file that is gone has nothing left to bring to the disk: true.
bool SyncFileAt(const QString& path, QString* reason);

// Whether fd is a regular file (a pipe, a terminal or a socket has no disk to reach).
bool IsRegularFile(int fd);

} // namespace recorder
