// pelko-cli read and record --triggered end to end: record file lines, header first, from
// polled frames and from the sensor's automatic sending, with every frame the sensor sent
// printed once and in order, and automatic sending stopped however the recording ends.

#include "link/frame.h"
#include "recorder/recordfile.h"
#include "tests/cli/clifixture.h"

#include <QRegularExpression>

#include <csignal>

namespace {

TEST_P(CliLineTest, ReadPrintsTheHeaderThenOneLinePerPolledFrame) {
    const CliResult r =
        Run(Line(GetParam()) + QStringList{"read", "--count", "3", "--interval", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0] + '\n', recorder::RecordHeaderLine());
    const QRegularExpression dateTime("^\\d\\d-\\d\\d-\\d{4}\t\\d\\d:\\d\\d:\\d\\d\t");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(dateTime.match(QString::fromLatin1(lines[i])).hasMatch())
            << lines[i].toStdString();
        // The reference target at power 500 without noise.
        EXPECT_EQ(RecordLineValues(lines[i]), "2000\t2500\t150\t943\t1325\t100.0\t0.0\t255\t34\r");
    }
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(Orders(), lineCheck + QList<int>(3, link::ORD_GETDATA));
}

TEST_F(CliTest, ReadEndsAtTheFirstMissingFrameWithoutALineForIt) {
    sensor->SetSilentAfterFrames(4); // two frames, then nothing
    const CliResult r =
        Run(Line(SimLine::Tcp) + QStringList{"read", "--count", "5", "--interval", "0"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out.count('\n'), 3) << r.out.toStdString(); // header and two frames
    EXPECT_TRUE(r.err.contains("no reply to ORD_GETDATA")) << r.err.toStdString();
}

TEST_P(CliLineTest, RecordKeepsEveryFrameTheSensorSentInOrder) {
    sensor->SetNoise(true); // every frame differs
    sensor->SetAutoSendRate(500);
    const CliResult r =
        Run(Line(GetParam()) + QStringList{"record", "--triggered", "--count", "300"});

    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 302) << r.out.left(400).toStdString();
    EXPECT_EQ(lines[0] + '\n', recorder::RecordHeaderLine());
    QList<QByteArray> printed;
    for (int i = 1; i <= 300; ++i) {
        printed << RecordLineValues(lines[i]).chopped(1); // without the CR
    }
    EXPECT_EQ(printed, SentFrames(*sensor).mid(0, 300));
    EXPECT_EQ(Orders().mid(0, 3), lineCheck + QList<int>{link::ORD_AUTOSEND});
    EXPECT_EQ(Orders().last(), link::ORD_AUTOSEND);
    EXPECT_TRUE(AutomaticSendingStops(*sensor));
    EXPECT_EQ(LastArgument(*sensor), 0);
}

// Ended by its time limit, the recording still prints the frames that were on their way
// when the stop order left: at 500 frames a second there always are some.
TEST_P(CliLineTest, RecordEndsAfterItsSecondsWithEveryFrameSentAndStopsAutomaticSending) {
    sensor->SetNoise(true); // every frame differs
    sensor->SetAutoSendRate(500);
    const CliResult r =
        Run(Line(GetParam()) + QStringList{"record", "--triggered", "--seconds", "0.5"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(AutomaticSendingStops(*sensor));
    EXPECT_EQ(LastArgument(*sensor), 0);
    QList<QByteArray> lines = r.out.split('\n');
    ASSERT_GE(lines.size(), 3) << r.out.toStdString(); // the header, a frame, the end
    QList<QByteArray> printed;
    for (int i = 1; i + 1 < lines.size(); ++i) {
        printed << RecordLineValues(lines[i]).chopped(1); // without the CR
    }
    const QList<QByteArray> sent = SentFrames(*sensor);
    ASSERT_EQ(printed.size(), sent.size()) << "frames printed and frames sent";
    EXPECT_EQ(printed, sent);
}

TEST_F(CliTest, CtrlCEndsARecordingWithEveryLineAndAutomaticSendingStopped) {
    QProcess process;
    process.start(QStringLiteral(PELKO_CLI), QStringList{"--settings", SettingsDir()} +
                                                 Line(SimLine::Pty) +
                                                 QStringList{"record", "--triggered"});
    ASSERT_TRUE(process.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
            out += process.readAllStandardOutput();
            return out.count('\n') >= 4;
        },
        30.0))
        << "no frames printed";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(ui::WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 30.0));
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(out.endsWith("\r\n"));
    EXPECT_TRUE(AutomaticSendingStops(*sensor));
    EXPECT_EQ(LastArgument(*sensor), 0);
}

TEST_F(CliTest, ALineLostDuringARecordingEndsItWithTheNoReplyCode) {
    QProcess process;
    process.start(QStringLiteral(PELKO_CLI), QStringList{"--settings", SettingsDir()} +
                                                 Line(SimLine::Tcp) +
                                                 QStringList{"record", "--triggered"});
    ASSERT_TRUE(process.waitForStarted(10000));
    QByteArray out;
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
            out += process.readAllStandardOutput();
            return out.count('\n') >= 3;
        },
        30.0))
        << "no frames printed";
    server->DropClient();
    ASSERT_TRUE(ui::WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 30.0));
    EXPECT_EQ(process.exitCode(), 4);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.contains("line lost")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1);
}

} // namespace
