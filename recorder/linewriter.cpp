#include "recorder/linewriter.h"

#include "params/wholefile.h"

#include <QFile>

namespace recorder {

DiskSync recordLineSync;

bool AppendWholeLine(const QString& path, const QByteArray& line, QString* reason) {
    return AppendWholeLine(path, line, reason, recordLineSync);
}

bool AppendWholeLine(const QString& path, const QByteArray& line, QString* reason, DiskSync& sync) {
    if (path.isEmpty()) {
        *reason = QStringLiteral("No file name");
        return false;
    }
    QFile file(path);
    // Unbuffered: the line goes to the system in the write below, not at some later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    const qint64 before = file.size();
    const qint64 written = file.write(line);
    if (written != line.size()) {
        *reason = file.errorString();
        if (written > 0) {
            file.resize(before);
        }
        return false;
    }
    return sync.Written(file.handle(), path, reason);
}

bool StartFileWith(const QString& path, const QByteArray& firstLine, QString* reason) {
    if (path.isEmpty()) {
        *reason = QStringLiteral("No file name");
        return false;
    }
    // Lines of the file before still waiting for the disk go first.
    recordLineSync.Finish();
    // Whole or not at all: a header that did not reach the disk (it is full) must neither
    // replace the old file nor pass for a started one.
    return params::WriteWholeFile(path, firstLine, reason);
}

} // namespace recorder
