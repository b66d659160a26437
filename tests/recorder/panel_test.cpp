// The recorder panel on the program's panel file against the simulated sensor.

#include "recorder/recorderhelp.h"
#include "recorder/recorderstate.h"
#include "recorder/recordpanel.h"
#include "recorder/tofile.h"
#include "tests/panels/programfixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using programtest::ProgramTest;

class RecorderPanel : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        recorder::ResetRecorderState();
        ASSERT_TRUE(dir.isValid());
        app::programPaths.recFileName = dir.filePath(QStringLiteral("RecordFile.dat"));
    }
    QByteArray File() const {
        QFile f(app::programPaths.recFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(RecorderPanel, FixedCountThreeAtIntervalZeroWritesThreeLinesAndEnds) {
    Connect();
    const int p = h().recpanel;
    ui::SetCtrlVal(p, uir::RECP::EditSelectDataRec, 0);
    ui::SetCtrlVal(p, uir::RECP::EditInterval, 0);
    ui::SetCtrlVal(p, uir::RECP::EditRecVal, 3);
    popups.QueueConfirm(1);
    recorder::Record();
    EXPECT_EQ(File().count("\r\n"), 3);
    EXPECT_EQ(popups.messageTexts().last(), QStringLiteral("File has been saved!"));
    EXPECT_EQ(recorder::recorderState.otcrec, 3);
}

TEST_F(RecorderPanel, AnUnwritableFileStopsTheRecordingWithoutClaimingSuccess) {
    Connect();
    app::programPaths.recFileName = dir.filePath(QStringLiteral("gone/RecordFile.dat"));
    const int p = h().recpanel;
    ui::SetCtrlVal(p, uir::RECP::EditSelectDataRec, 1);
    ui::SetCtrlVal(p, uir::RECP::EditInterval, 0);
    popups.QueueConfirm(1);
    recorder::Record();
    const QList<QString> texts = popups.messageTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().contains(QStringLiteral("No such file or directory")));
    EXPECT_FALSE(texts.contains(QStringLiteral("File has been saved!")));
    EXPECT_EQ(link::transfer.poll, 0);
}

TEST_F(RecorderPanel, CancelledFileSelectionWritesNoHeader) {
    recorder::SelRecFile();
    ASSERT_FALSE(popups.shown().isEmpty());
    EXPECT_EQ(popups.shown().last().text,
              QStringLiteral("No filename was choosen! \nRecording will not be done! "));
    EXPECT_FALSE(QFile::exists(app::programPaths.recFileName));
}

} // namespace
