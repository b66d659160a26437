#include "params/wholefile.h"

#include <QSaveFile>

namespace params {

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error,
                    FileAccess access) {
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    // The new file gets its mode before any byte is in it, and keeps it when it takes the
    // place of the old one.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (written && access == FileAccess::OwnerOnly) {
        written = file.setPermissions(owner);
    } else if (written && access == FileAccess::EveryoneReads) {
        written = file.setPermissions(owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    // The explicit flush matters: bytes still buffered when commit() closes the file may
    // fail to reach it, and commit() would put the short file in place all the same.
    written = written && file.write(bytes) == bytes.size() && file.flush() && file.commit();
    if (!written) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace params
