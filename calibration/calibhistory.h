#pragma once

// The calibration history: "CalibrationHistory.jsonl" in the settings directory, one
// record a line (calibrecord.h), appended and never rewritten. Each record is one write
// of a whole line that reaches the disk before the append returns; a write the disk cuts
// short is taken back. A line torn by a crash or a power cut is passed over when the
// history is read, and the next record starts on a line of its own.

#include "calibration/calibrecord.h"

#include <QList>
#include <QString>

namespace calibration {

inline constexpr char historyFileName[] = "CalibrationHistory.jsonl";

// The history in settingsDirectory.
QString HistoryPath(const QString& settingsDirectory);

struct HistoryRead {
    QList<CalibrationRecord> records; // in the file's order, oldest first
    int skippedLines = 0;             // lines that are no record (torn, or not ours)
    QString error;                    // the file exists but could not be read
};

// A missing file is an empty history.
HistoryRead ReadHistory(const QString& path);

// Gives record the next number (one above the highest in the file) and appends it. False
// with the system's reason (a full disk, no permission) when it is not in the file: then
// nothing of it is.
bool AppendRecord(const QString& path, CalibrationRecord& record, QString* reason);

// The record with this number, or nullptr.
const CalibrationRecord* FindRecord(const HistoryRead& history, int number);

} // namespace calibration
