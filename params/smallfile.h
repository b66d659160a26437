#pragma once

// Reading the small files a person keeps beside the program (settings, a password) without
// trusting what stands under their names: a FIFO or a device (a link to /dev/zero, say) is
// refused at once instead of waited on or read without end, and a file longer than its
// bound is refused instead of taken in whole.

#include <QByteArray>
#include <QString>

namespace params {

// The longest settings file the program reads: far beyond what it writes.
inline constexpr qint64 maxSettingsFileBytes = 1 << 20;

enum class SmallFileAccess {
    Any,       // whoever may read it
    OwnerOnly, // refused when others than its owner may read or write it (a password)
};

struct SmallFile {
    bool ok = false;
    bool missing = false; // there is no such file (ok is false)
    QByteArray bytes;
    QString reason; // why it was refused, when it was
};

// The whole file at path (links followed), when it is a plain file of at most maxBytes.
SmallFile ReadSmallFile(const QString& path, qint64 maxBytes,
                        SmallFileAccess access = SmallFileAccess::Any);

// Whether a reader that opens the file by itself (QSettings) may be given path: nothing
// there, or a plain file of at most maxBytes. The reason in *why when not.
bool SafeToOpen(const QString& path, qint64 maxBytes, QString* why = nullptr);

} // namespace params
