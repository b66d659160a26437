#include "params/wholefile.h"

#include <QSaveFile>

namespace params {

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // The explicit flush matters: bytes still buffered when commit() closes the file may
    // fail to reach it, and commit() would put the short file in place all the same.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace params
