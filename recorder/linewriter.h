#pragma once

// Writing record files safely. A record file grows one line per frame for hours, and the
// program may be killed, the power cut or the disk fill meanwhile: every line is either
// completely in the file or not at all, reaches the operating system as soon as it is
// written and the disk at most a second later.

#include "recorder/disksync.h"

#include <QByteArray>
#include <QString>

namespace recorder {

// Appends line to the file at path (created if missing) with one write and closes it
// again, so another program may read the file between lines. A write that falls short
// (disk full) is taken back, so no torn line stays behind. The line reaches the disk
// through recordLineSync. On failure returns false with the reason in *reason (the
// system's text, such as "No such file or directory").
bool AppendWholeLine(const QString& path, const QByteArray& line, QString* reason);
// The same for a file of another kind, its lines brought to the disk through sync.
bool AppendWholeLine(const QString& path, const QByteArray& line, QString* reason, DiskSync& sync);

// The disk sync of appended record lines, program-wide like the record file's name.
extern DiskSync recordLineSync;

// Starts the file at path afresh with firstLine as its whole content. The old file, if
// any, is replaced only once the new one is complete. On failure returns false with the
// reason, and the old file is left as it was.
bool StartFileWith(const QString& path, const QByteArray& firstLine, QString* reason);

} // namespace recorder
