#pragma once

// Writes a file whole or not at all: the bytes go to a new file beside the old one, which
// replaces the old one only when every byte has reached it. A failure at any point (no
// room on the disk, a directory in the way) leaves the old file as it was.

#include <QByteArray>
#include <QString>

namespace params {

// Who may read the file written: as the system's defaults make it (and an existing file
// was), its owner only (settings that other users of the machine must not read: 0600),
// or every user while only its owner may change it (0644, whatever the umask).
enum class FileAccess { Default, OwnerOnly, EveryoneReads };

// True when the file now holds exactly `bytes`; otherwise false, with the reason in
// `error` when given.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                    FileAccess access = FileAccess::Default);

} // namespace params
