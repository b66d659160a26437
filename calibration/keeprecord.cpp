/*
 * Completes a calibration record with what holds at the moment of keeping and appends it to the
 * history, and builds the record of a table transfer. The measuring side fills in kind, readings
 * and outcome; KeepCalibrationRecord then adds time, sensor, connection and tile in the caller's
 * own object. Those fields are therefore set even when the history does not take the record.
 */
#include "calibration/keeprecord.h"

#include "calibration/calibhistory.h"
#include "calibration/calibpanels.h"
#include "calibration/referencetile.h"
#include "link/baudrate.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "link/transactions.h"
#include "program/programpaths.h"
#include "ui/popups.h"

#include <QDir>

namespace calibration {

QString ConnectionText() {
    const link::LinkState& s = link::linkState;
    if (s.comprotocol == 1) {
        return QStringLiteral("TCP/IP %1 port %2").arg(s.ipBuf, s.portNumStr);
    }
    const QString device = link::FindSerialDevicePath(s.comport);
    return QStringLiteral("RS232 port %1%2 at %3 baud")
        .arg(s.comport)
        .arg(device.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(device))
        .arg(link::BaudFromIndex(s.baudrate));
}

// The length is tested before the raw bytes are handed on, so a reply shorter than a whole frame
// gives an empty text instead of a read past its end.
QString SensorIdentification() {
    const QByteArray& version = link::transfer.version;
    return version.size() >= link::frameSize
               ? link::IdentificationText(reinterpret_cast<const uint8_t*>(version.constData()))
               : QString();
}

bool KeepCalibrationRecord(CalibrationRecord& record) {
    const QString directory = program::programPaths.proj_dir;
    const QDateTime now = QDateTime::currentDateTime();
    record.time = now.addMSecs(-now.time().msec()); // to the second, as the file keeps it
    record.identification = SensorIdentification();
    record.sensorName = Panels().SensorName();
    record.connection = ConnectionText();
    if (record.kind == RecordKind::Reference) {
        record.reference = LoadReferenceTile(ReferenceSettingsFile(directory));
    }
    const QString path = HistoryPath(directory);
    // Stands for the case of an empty directory: the && below then skips AppendRecord, and the
    // popup shows this text.
    QString reason = QStringLiteral("the program has no settings directory");
    if (!directory.isEmpty() && AppendRecord(path, record, &reason)) {
        return true;
    }
    ui::MessagePopup(QStringLiteral("ATTENTION!"),
                     QStringLiteral("The record of this calibration could not be kept in \n%1: "
                                    "\n%2")
                         .arg(QDir::toNativeSeparators(path), reason));
    return false;
}

CalibrationRecord TableRecord(int toFactory, const Grid& grid,
                              std::span<const uint16_t, tableWords> words,
                              const TransferResult& result) {
    CalibrationRecord r;
    r.kind = toFactory == 1 ? RecordKind::Factory : RecordKind::OtherSystem;
    r.grid = UsedGridPairs(grid);
    r.tableChecksum = TableChecksum(words);
    r.framesEchoed = result.framesEchoed;
    // The empty failure text is the only mark of success, so a failed transfer must bring a
    // reason.
    r.outcome = result.failure.isEmpty() ? RecordOutcome::Success : RecordOutcome::Failed;
    r.reason = result.failure;
    return r;
}

} // namespace calibration
