#include "calibration/calibhistory.h"

#include "recorder/disksync.h"
#include "recorder/linewriter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace calibration {

namespace {

// A calibration is rare and its record is what an audit asks for: each one reaches the
// disk at once, not within the record files' second.
recorder::DiskSync historySync(0.0);

// A history grows by a line per calibration; one this large is not ours.
constexpr qint64 largestHistory = 64 * 1024 * 1024;

} // namespace

QString HistoryPath(const QString& settingsDirectory) {
    return QDir(settingsDirectory).filePath(QString::fromLatin1(historyFileName));
}

HistoryRead ReadHistory(const QString& path) {
    HistoryRead read;
    QFile file(path);
    if (!file.exists()) {
        return read;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    if (file.size() > largestHistory) {
        read.error = QStringLiteral("larger than %1 MB: not a calibration history")
                         .arg(largestHistory / (1024 * 1024));
        return read;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        const std::optional<CalibrationRecord> record =
            error.error == QJsonParseError::NoError && doc.isObject()
                ? RecordFromJson(doc.object())
                : std::nullopt;
        if (record) {
            read.records.append(*record);
        } else {
            ++read.skippedLines;
        }
    }
    return read;
}

bool AppendRecord(const QString& path, CalibrationRecord& record, QString* reason) {
    const HistoryRead history = ReadHistory(path);
    if (!history.error.isEmpty()) {
        *reason = history.error;
        return false;
    }
    int highest = 0;
    for (const CalibrationRecord& r : history.records) {
        highest = std::max(highest, r.number);
    }
    record.number = highest + 1;
    QByteArray line = QJsonDocument(RecordToJson(record)).toJson(QJsonDocument::Compact);
    line.append('\n');
    // A last line torn by a crash has no line end: the record starts after one of its own,
    // so the torn rest stays a line of its own that reading passes over.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.seek(file.size() - 1) &&
        file.read(1) != "\n") {
        line.prepend('\n');
    }
    file.close();
    return recorder::AppendWholeLine(path, line, reason, historySync);
}

const CalibrationRecord* FindRecord(const HistoryRead& history, int number) {
    for (const CalibrationRecord& r : history.records) {
        if (r.number == number) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace calibration
