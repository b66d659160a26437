#include "recorder/linewriter.h"

#include <QFile>
#include <QSaveFile>

namespace recorder {

DiskSync recordLineSync;

bool AppendWholeLine(const QString& path, const QByteArray& line, QString* reason) {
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
    return recordLineSync.Written(file.handle(), path, reason);
}

bool StartFileWith(const QString& path, const QByteArray& firstLine, QString* reason) {
    if (path.isEmpty()) {
        *reason = QStringLiteral("No file name");
        return false;
    }
    // Lines of the file before still waiting for the disk go first.
    recordLineSync.Finish();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(firstLine) != firstLine.size() ||
        !file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace recorder
