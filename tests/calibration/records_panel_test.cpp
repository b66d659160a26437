// The calibration's records on the program's panels: every table sent leaves its record
// (for another system and the factory one, a failed transfer too), the reference tile is
// entered once and kept, and the HISTORY window lists the records newest first and saves
// a record's certificate. Neither the factory password nor its hash goes into a record.

#include "tests/calibration/calibfixture.h"

#include "calibration/calibhistory.h"
#include "calibration/factorypassword.h"
#include "calibration/keeprecord.h"
#include "calibration/referencetile.h"
#include "sim/faults.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "tests/fulldisk.h"

#include <QDir>
#include <QFile>

namespace {

using namespace calibtest;
using namespace calibration;
namespace HP = uir::CALIBHISTP;
namespace C1 = uir::CALIBP1;

class CalibrationRecords : public CalibPanelTest {
protected:
    void SetUp() override {
        CalibPanelTest::SetUp();
        Connect();
        ui::SetCtrlVal(h().interfacepanel, uir::INTERFACEP::EditID, QStringLiteral("Line 7"));
    }
    QString HistoryFile() const { return HistoryPath(dir.path()); }
    QList<CalibrationRecord> Records() const { return ReadHistory(HistoryFile()).records; }
    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The grid of the other system's curve: the identity bent at 100.0 -> 110.0.
    static void BentGrid() {
        SetCell(2, 1, 100.0);
        SetCell(2, 2, 110.0);
    }
    void SendTableForAnotherSystem() {
        Commit(h().calibpanel3, uir::CALIBP3::ButtonSendCalibData);
    }
    void SendFactoryTable(const QString& password) {
        calibrationState.leastPasswordIterations = 1000;
        ASSERT_TRUE(SaveFactoryPasswordHash(FactoryPasswordFile(program::programPaths.proj_dir),
                                            HashFactoryPassword(password, 1000)));
        Post(h().calibpanel3, 0, ui::EVENT_RIGHT_DOUBLE_CLICK);
        ui::SetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, password);
        popups.QueueConfirm(1);
        Commit(h().passwordpanel, uir::PASSWORDP::StringEnterPW);
    }
    static QStringList RingLabels() {
        QStringList labels;
        int count = 0;
        ui::GetNumListItems(h().calibhistorypanel, HP::EditHistoryRecord, &count);
        for (int i = 0; i < count; ++i) {
            QString label;
            ui::GetLabelFromIndex(h().calibhistorypanel, HP::EditHistoryRecord, i, &label);
            labels << label;
        }
        return labels;
    }
};

TEST_F(CalibrationRecords, EveryTableSentLeavesItsRecord) {
    EnterOtherSystem();
    BentGrid();
    SendTableForAnotherSystem();
    ASSERT_EQ(popups.messageTexts(), QList<QString>{"Calibration data were saved to EE."});
    const QString password = QStringLiteral("abcdef");
    popups.clear();
    SendFactoryTable(password);
    ASSERT_EQ(popups.messageTexts(), QList<QString>{"Calibration data were saved to EE."});

    const QList<CalibrationRecord> records = Records();
    ASSERT_EQ(records.size(), 2);
    const sim::SensorMemory& e = sensor->Model().eeprom;
    const struct {
        RecordKind kind;
        const sim::TableWords& table;
    } sent[] = {{RecordKind::OtherSystem, e.tableOther}, {RecordKind::Factory, e.tableFactory}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CalibrationRecord& r = records[i];
        EXPECT_EQ(r.number, i + 1);
        EXPECT_EQ(r.kind, sent[i].kind);
        EXPECT_EQ(r.outcome, RecordOutcome::Success);
        EXPECT_EQ(r.framesEchoed, 81);
        EXPECT_EQ(r.grid, (QList<GridPair>{{0.0, 0.0}, {100.0, 110.0}, {2000.0, 2000.0}}));
        // The checksum is that of the words the sensor now holds.
        EXPECT_EQ(r.tableChecksum, TableChecksum(sent[i].table));
        EXPECT_EQ(r.identification, QStringLiteral("PELKO GS-100 V4.7 SIM"));
        EXPECT_EQ(r.sensorName, QStringLiteral("Line 7"));
        EXPECT_EQ(r.connection, QStringLiteral("TCP/IP sensor port 502"));
        EXPECT_LE(std::abs(r.time.secsTo(QDateTime::currentDateTime())), 600);
    }
    // The password opened the way; neither it nor its hash is in what the history keeps.
    const QByteArray history = Bytes(HistoryFile());
    const QByteArray hash = Bytes(FactoryPasswordFile(program::programPaths.proj_dir)).trimmed();
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_FALSE(history.contains(password.toLatin1()));
    EXPECT_FALSE(history.contains(hash));
    for (const QByteArray& part : hash.split('$')) {
        if (part.size() >= 8) {
            EXPECT_FALSE(history.contains(part)) << part.toStdString();
        }
    }
}

TEST_F(CalibrationRecords, AFailedTransferIsRecordedWithWhereItStopped) {
    EnterOtherSystem();
    BentGrid();
    sim::FaultRule rule;
    ASSERT_EQ(sim::ParseFaultRule("wrong-echo,order=182,every=10", &rule), QString());
    sensor->AddFault(rule);
    link::linkState.times.replyLimit = 0.3;
    SendTableForAnotherSystem();
    ASSERT_EQ(popups.messageTexts().value(0), QStringLiteral("Calibration failed."));
    const QList<CalibrationRecord> records = Records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].outcome, RecordOutcome::Failed);
    EXPECT_EQ(records[0].framesEchoed, 13);
    EXPECT_EQ(records[0].reason,
              QStringLiteral("stopped at frame 14 of 81: the sensor did not echo the word frame"));

    // A grid that gives no table sends nothing and leaves no record.
    SetCell(3, 1, -1.0);
    SetCell(3, 2, 30.0);
    popups.clear();
    SendTableForAnotherSystem();
    EXPECT_EQ(Records().size(), 1);
}

// A record the disk cannot take: the operator hears where and why, and the history is as
// it was; the calibration's own message still follows.
TEST_F(CalibrationRecords, ARecordTheDiskRefusesIsToldAndNotHalfKept) {
    EnterOtherSystem();
    SendTableForAnotherSystem();
    const QByteArray before = Bytes(HistoryFile());
    ASSERT_FALSE(before.isEmpty());
    popups.clear();
    {
        const testfs::FullDisk full(static_cast<uint64_t>(before.size() + 40));
        SendTableForAnotherSystem();
    }
    const QList<QString> messages = popups.messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("The record of this calibration could not be kept in"));
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(HistoryFile())));
    EXPECT_EQ(messages[1], QStringLiteral("Calibration data were saved to EE."));
    EXPECT_EQ(Bytes(HistoryFile()), before);
}

// The reference tile is entered once: kept in the settings, shown again when the
// calibration is entered, and copied into the next reference record.
TEST_F(CalibrationRecords, TheReferenceTileIsEnteredOnceAndKept) {
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    const int p = h().calibpanel1;
    Type(p, C1::EditRefValue, QStringLiteral("97.5"));
    Type(p, C1::EditRefTile, QStringLiteral("TILE-0815"));
    Type(p, C1::EditRefDue, QStringLiteral("2027-03-31"));
    EXPECT_TRUE(popups.messageTexts().isEmpty());
    const ReferenceTile kept = LoadReferenceTile(ReferenceSettingsFile(dir.path()));
    EXPECT_DOUBLE_EQ(kept.value, 97.5);
    EXPECT_EQ(kept.tile, QStringLiteral("TILE-0815"));
    EXPECT_EQ(kept.certificateDue, QDate(2027, 3, 31));

    // A date the program cannot read is refused, and the field shows the kept one again.
    Type(p, C1::EditRefDue, QStringLiteral("31.03.2027"));
    EXPECT_EQ(popups.messageTexts(),
              QList<QString>{"CERTIFICATE DUE takes a date as YYYY-MM-DD (for example 2027-03-31), "
                             "or nothing."});
    EXPECT_EQ(Text(p, C1::EditRefDue), QStringLiteral("2027-03-31"));
    EXPECT_EQ(LoadReferenceTile(ReferenceSettingsFile(dir.path())).certificateDue, QDate(2027, 3, 31));

    // Shown again from the settings when the calibration is entered anew.
    ui::SetCtrlVal(p, C1::EditRefTile, QStringLiteral("typed over"));
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    EXPECT_EQ(Text(p, C1::EditRefTile), QStringLiteral("TILE-0815"));

    popups.clear();
    popups.QueueConfirm(1);
    Commit(p, C1::ButtonStartCalib);
    const QList<CalibrationRecord> records = Records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].kind, RecordKind::Reference);
    EXPECT_DOUBLE_EQ(records[0].reference.value, 97.5);
    EXPECT_EQ(records[0].reference.tile, QStringLiteral("TILE-0815"));
    EXPECT_EQ(records[0].reference.certificateDue, QDate(2027, 3, 31));
}

TEST_F(CalibrationRecords, TheHistoryListsTheRecordsNewestFirstAndSavesACertificate) {
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    Commit(h().calibpanel1, C1::ButtonCalibHistory);
    ASSERT_TRUE(ui::IsPanelVisible(h().calibhistorypanel));
    EXPECT_TRUE(RingLabels().isEmpty());
    EXPECT_EQ(Text(h().calibhistorypanel, HP::DispHistoryRecord),
              QStringLiteral("No calibration has been recorded yet."));
    // Nothing to certify yet: the operator is told so.
    Commit(h().calibhistorypanel, HP::ButtonSaveCertificate);
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"The calibration history holds no record yet."});
    Commit(h().calibhistorypanel, HP::ButtonCloseHistory);
    EXPECT_FALSE(ui::IsPanelVisible(h().calibhistorypanel));

    popups.QueueConfirm(1);
    Commit(h().calibpanel1, C1::ButtonStartCalib);
    EnterOtherSystem();
    SendTableForAnotherSystem();
    Commit(h().mainpanel, uir::MAINP::ButtonCalibrate);
    Commit(h().calibpanel1, C1::ButtonCalibHistory);
    const QStringList labels = RingLabels();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_TRUE(labels[0].startsWith("No. 2 ") && labels[0].contains("table for another system"))
        << labels[0].toStdString();
    EXPECT_TRUE(labels[1].startsWith("No. 1 ") && labels[1].contains("reference calibration"))
        << labels[1].toStdString();
    EXPECT_TRUE(Text(h().calibhistorypanel, HP::DispHistoryRecord).startsWith("Record No. 2: "));
    EXPECT_TRUE(Text(h().calibhistorypanel, HP::DispHistoryNote).startsWith("2 record(s) in "));

    Choose(h().calibhistorypanel, HP::EditHistoryRecord, 1);
    const QString details = Text(h().calibhistorypanel, HP::DispHistoryRecord);
    EXPECT_TRUE(details.startsWith("Record No. 1: reference calibration")) << details.toStdString();
    EXPECT_TRUE(details.contains("Final measurement: power 751, CH_DIR 3755, CH_REF 3004"))
        << details.toStdString();

    // Saved in a save dialog with a name that says what and when; the PDF is whole.
    const QString pdf = dir.filePath(QStringLiteral("cert.pdf"));
    popups.clear();
    popups.QueueFile(ui::FILE_SELECT_NEW, pdf);
    Commit(h().calibhistorypanel, HP::ButtonSaveCertificate);
    ASSERT_EQ(popups.fileRequests().size(), 1);
    const ui::FileSelectRequest& asked = popups.fileRequests().first();
    EXPECT_TRUE(asked.forWriting);
    EXPECT_EQ(asked.buttonLabel, QStringLiteral("Save"));
    EXPECT_TRUE(asked.defaultName.startsWith("Certificate-1_")) << asked.defaultName.toStdString();
    EXPECT_TRUE(asked.defaultName.endsWith(".pdf"));
    EXPECT_TRUE(popups.messageTexts().isEmpty());
    const QByteArray bytes = Bytes(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(Text(h().calibhistorypanel, HP::DispHistoryNote)
                    .startsWith("Certificate of record No. 1 saved to"));

    // A write that fails says why and leaves no file behind.
    const QString refused = dir.filePath(QStringLiteral("refused.pdf"));
    popups.clear();
    popups.QueueFile(ui::FILE_SELECT_NEW, refused);
    {
        const testfs::FullDisk full(2000);
        Commit(h().calibhistorypanel, HP::ButtonSaveCertificate);
    }
    ASSERT_EQ(popups.messageTexts().size(), 1);
    EXPECT_TRUE(popups.messageTexts()[0].startsWith("The certificate could not be written to"));
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("refused*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

} // namespace
