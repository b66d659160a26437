#pragma once

// The directory of a disk queue and the files in it, trusted only as far as they are the
// user's own. The directory is opened once and every file is reached through it, never
// through a link: a name that is a link, a file of another user, one that others may
// write, or anything but a plain file is refused with the reason. The directory itself
// may be reached through a link (a service's state directory often is), but must belong
// to the user and be writable by nobody else. One queue at a time: a lock on the file
// "lock" in it is held from Open to Close, and names the process that holds it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cli {

class QueueDirectory {
public:
    enum class Opened { Yes, Unusable, Untrusted, Busy };

    QueueDirectory() = default;
    ~QueueDirectory();
    QueueDirectory(const QueueDirectory&) = delete;
    QueueDirectory& operator=(const QueueDirectory&) = delete;

    // Creates the directory if need be (for the user only), checks it and takes the lock.
    // Unusable: it cannot be created or opened; Untrusted: another user owns it or may
    // write in it; Busy: another queue holds the lock. The reason in *error.
    Opened Open(const QString& path, QString* error);
    // Lets the lock go and removes the lock file.
    void Close();
    bool IsOpen() const { return dirFd >= 0; }
    QString Path() const { return path; }
    QString FilePath(const QString& name) const;

    // The names in the directory.
    QStringList Names() const;
    // A file in it for reading, as a descriptor the caller closes; -1 with the reason.
    int OpenForReading(const QString& name, QString* error) const;
    // A new file in it for appending (refused when the name is taken); -1 with the reason.
    int CreateNew(const QString& name, QString* error) const;
    // Its whole contents if it holds at most maxBytes; false with the reason (empty when
    // there is no such file).
    bool ReadSmall(const QString& name, qint64 maxBytes, QByteArray* bytes, QString* error) const;
    // Replaces the file with bytes whole or not at all (a link of that name is replaced,
    // never followed).
    bool WriteWhole(const QString& name, const QByteArray& bytes, QString* error) const;
    // Whether the name is taken, by anything.
    bool Exists(const QString& name) const;
    bool Remove(const QString& name) const;
    bool Rename(const QString& from, const QString& to) const;
    // New names in it reach the disk.
    void Sync() const;

private:
    QString path;
    int dirFd = -1;
    int lockFd = -1;
};

// Writes all of bytes to fd; false with the system's reason (a disk that fills up in the
// middle of the bytes says why, never "Unknown error").
bool WriteAll(int fd, const QByteArray& bytes, QString* error);
// Cuts the file open as fd back to size bytes.
bool CutBack(int fd, qint64 size);

} // namespace cli
