// The systemd unit that runs the publisher: systemd itself finds it sound, rates its
// exposure 3.0 or lower, and still lets the service reach a serial sensor.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Analysis {
    // Stays -1 when the tool does not start, crashes or runs past its time, so a check for exit
    // code 0 fails in those cases too.
    int exitCode = -1;
    QString output;
};

Analysis Analyze(const QStringList& arguments) {
    QProcess p;
    // Warnings sent to standard error land in the same output this way, where the check for an
    // empty output sees them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("systemd-analyze"), arguments);
    Analysis a;
    // waitForFinished gives false after 60 seconds or when the process did not start; a crash gets
    // past it and is caught by exitStatus.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit) {
        a.exitCode = p.exitCode();
    } else {
        p.kill();
        p.waitForFinished(5000);
    }
    a.output = QString::fromUtf8(p.readAll());
    return a;
}

class PublishUnit : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can
        // count on unit being filled.
        if (QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty()) {
            GTEST_SKIP() << "systemd-analyze is not installed: the unit is not checked here";
        }
        QFile file(QStringLiteral(PELKO_PUBLISH_UNIT));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << PELKO_PUBLISH_UNIT;
        unit = QString::fromUtf8(file.readAll());
    }
    QString unit;
};

TEST_F(PublishUnit, SystemdFindsItSound) {
    // An instance of the template, starting the pelko-cli of this build.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString instance = dir.filePath(QStringLiteral("pelko-publish@line3.service"));
    QFile file(instance);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // replace works in place, hence the copy of unit. The path is exchanged because verify also
    // checks that the command can be executed.
    file.write(QString(unit).replace(QStringLiteral("/usr/bin/pelko-cli"), QStringLiteral(PELKO_CLI)).toUtf8());
    // Closing writes out the buffered text before the other process opens the file.
    file.close();
    const Analysis a = Analyze({QStringLiteral("verify"), instance});
    EXPECT_EQ(a.exitCode, 0) << a.output.toStdString();
    EXPECT_EQ(a.output.trimmed(), QString()) << "warnings";
}

TEST_F(PublishUnit, IsRatedThreeOrLowerWithASerialSensorStillReachable) {
    const Analysis a = Analyze({QStringLiteral("security"), QStringLiteral("--offline=true"),
                                QStringLiteral(PELKO_PUBLISH_UNIT)});
    const QRegularExpressionMatch level =
        QRegularExpression(QStringLiteral("Overall exposure level for \\S+: (\\d+\\.\\d)")).match(a.output);
    ASSERT_TRUE(level.hasMatch()) << a.output.toStdString();
    EXPECT_LE(level.captured(1).toDouble(), 3.0) << a.output.toStdString();
    // The serial devices stay open to the service, through the group that owns them.
    for (const char* device : {"char-ttyS:rw", "char-ttyUSB:rw", "char-ttyACM:rw"}) {
        EXPECT_TRUE(a.output.contains(QLatin1String(device))) << device << " not allowed";
    }
    // The line breaks on both sides demand a whole line: "#SupplementaryGroups=dialout" would not
    // match.
    EXPECT_TRUE(unit.contains(QStringLiteral("\nSupplementaryGroups=dialout\n")));
    EXPECT_FALSE(unit.contains(QStringLiteral("PrivateDevices=yes"))) << "it hides every serial port";
}

} // namespace
