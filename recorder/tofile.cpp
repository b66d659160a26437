/*
 * Writes the record file's header and data lines and tells the operator when that fails. Both
 * paths report through TellFailure(), but only ToFile() also keeps the reason in recorderState.
 */
#include "recorder/tofile.h"

#include "program/programpaths.h"
#include "params/sensorparameters.h"
#include "recorder/linewriter.h"
#include "recorder/recorderhelp.h"
#include "recorder/recorderstate.h"
#include "recorder/recordfile.h"
#include "ui/popups.h"

#include <QDateTime>

namespace recorder {

namespace {
void TellFailure(const QString& path, const QString& reason) {
    // Path and reason go into one arg() call, so a "%2" within the path is not replaced.
    ui::MessagePopup(QString::fromLatin1(attentionTitle),
                     QStringLiteral("The record file can not be written! \n%1\n%2 ")
                         .arg(path.isEmpty() ? QStringLiteral("(no file name)") : path, reason));
}
} // namespace

bool WriteFileHeader() {
    return StartRecordFile(program::programPaths.recFileName);
}

bool StartRecordFile(const QString& path) {
    QString reason;
    if (StartFileWith(path, RecordHeaderLine(), &reason)) {
        return true;
    }
    TellFailure(path, reason);
    return false;
}

bool ToFile() {
    const QString& path = program::programPaths.recFileName;
    QString reason;
    const QByteArray line = RecordDataLine(QDateTime::currentDateTime(), params::measuredData);
    if (AppendWholeLine(path, line, &reason)) {
        return true;
    }
    // Stored before the popup; the recordings test it afterwards to withhold the message that the
    // file was saved.
    recorderState.fileError = reason;
    TellFailure(path, reason);
    return false;
}

} // namespace recorder
