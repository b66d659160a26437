// The calibration history and its certificates from a shell: the settings directory only,
// no line to the sensor.

#include "cli/commands.h"
#include "cli/exitcodes.h"

#include "calibration/calibhistory.h"
#include "calibration/certificate.h"
#include "program/programdir.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace cli {

namespace {

// A text field of the tab-separated list: no tab, line break or other control character
// of its own (the identification comes from the sensor).
QString Cell(const QString& text) {
    // A tab inside the text would shift the columns after it; as '?' it leaves the record on one
    // line with its six fields.
    return PrintableText(text);
}

// The history, or the exit code with the reason.
int LoadHistory(const CliOptions& options, calibration::HistoryRead* history, QString* error) {
    const QString directory = CliSettingsDirectory(options.line, error);
    if (directory.isEmpty()) {
        return EXIT_USAGE;
    }
    const QString path = calibration::HistoryPath(directory);
    *history = calibration::ReadHistory(path);
    // An error here ends the command, whereas single lines that are no record are counted in
    // skippedLines and leave the rest usable.
    if (!history->error.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(path, history->error);
        return EXIT_FILE;
    }
    return EXIT_OK;
}

} // namespace

// A directory named by the user is returned as typed or refused, never replaced by the program's
// own, so a mistyped path cannot silently show another history.
QString CliSettingsDirectory(const LineOptions& line, QString* error) {
    if (!line.settingsDirectory.isEmpty()) {
        // isDir is also false for an existing path that is a plain file.
        if (!QFileInfo(line.settingsDirectory).isDir()) {
            *error = QStringLiteral("settings directory %1 does not exist").arg(line.settingsDirectory);
            return {};
        }
        return line.settingsDirectory;
    }
    const QString programDirectory = program::ProgramDirectory();
    const QString directory =
        program::SettingsDirectory(programDirectory, program::SettingsUse::ReadOnly);
    // Without a settings directory of its own the program's directory serves.
    return directory.isEmpty() ? programDirectory : directory;
}

int RunCalibrationHistory(const CliOptions& options, Output& out, QString* error, QString* note) {
    calibration::HistoryRead history;
    if (const int code = LoadHistory(options, &history, error); code != EXIT_OK) {
        return code;
    }
    // Skipped lines do not change the exit code: the list is still written, and *note is left
    // untouched when there were none.
    if (history.skippedLines > 0) {
        *note = QStringLiteral("%1 line(s) of the history are no record (torn by a crash, or "
                               "not written by PelkoScope) and were passed over")
                    .arg(history.skippedLines);
    }
    QByteArray text;
    if (options.json) {
        QJsonArray records;
        for (const calibration::CalibrationRecord& r : history.records) {
            records.append(calibration::RecordToJson(r));
        }
        text = QJsonDocument(records).toJson(QJsonDocument::Indented);
    } else {
        // The header goes out even when there are no records, so an empty history gives one line
        // here and an empty array with --json.
        text = "NO\tTIME\tWHAT\tOUTCOME\tSENSOR\tREASON\n";
        for (const calibration::CalibrationRecord& r : history.records) {
            // The number fills %1 first; the five texts then go in together in a single pass, so a
            // sensor text such as "%6" is printed as it stands and not taken for the place of the
            // reason.
            text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                        .arg(r.number)
                        .arg(r.time.toString(Qt::ISODate), calibration::KindName(r.kind),
                             calibration::OutcomeName(r.outcome), Cell(r.identification),
                             Cell(r.reason))
                        .toUtf8();
        }
    }
    return out.Write(text) ? EXIT_OK : EXIT_FILE;
}

int RunCertificate(const CliOptions& options, QString* error) {
    calibration::HistoryRead history;
    if (const int code = LoadHistory(options, &history, error); code != EXIT_OK) {
        return code;
    }
    const calibration::CalibrationRecord* record = calibration::FindRecord(history, options.record);
    // An empty history needs its own message because first() and last() require at least one
    // record. Otherwise the range helps the user: asking for 20 where the list runs from 3 to 17
    // reports "records 3 .. 17".
    if (record == nullptr) {
        *error = history.records.isEmpty()
                     ? QStringLiteral("the calibration history holds no record")
                     : QStringLiteral("no record No. %1 in the calibration history (records %2 .. %3)")
                           .arg(options.record)
                           .arg(history.records.first().number)
                           .arg(history.records.last().number);
        return EXIT_USAGE;
    }
    QString reason;
    if (!calibration::WriteCertificate(*record, options.file, &reason)) {
        *error = QStringLiteral("%1: %2").arg(options.file, reason);
        return EXIT_FILE;
    }
    return EXIT_OK;
}

} // namespace cli
