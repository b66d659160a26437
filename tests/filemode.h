#pragma once

// The permission bits of a file as the system has them (0600, 0700, ...), -1 when it is
// not there: what another user of the machine may do with it.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testfs {

inline int FileMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return -1;
    }
    return static_cast<int>(st.st_mode & 07777);
}

} // namespace testfs
