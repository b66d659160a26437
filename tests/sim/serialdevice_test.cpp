// The sensor on an existing serial device. A null-modem cable is played by socat, which
// links two pseudo-terminals: the sensor opens one end with QSerialPort, the test the other.

#include "sim/serialline.h"

#include "tests/sim/tcpfixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace simtest;

namespace {

// Drives the sensor through a SerialDeviceLine on one end of a linked pair of devices and checks
// its replies, its rate change and its closing from the other end. SetUp depends on its order:
// socat must run and both links must exist before either port can be opened. Bytes for the program
// are gathered in got by the readyRead handler, which runs only while the event loop does, as in
// Exchange and WaitFor. Without socat the tests are skipped.
class SerialDevice : public ::testing::Test {
protected:
    void SetUp() override {
        const QString socatPath = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socatPath.isEmpty())
            GTEST_SKIP() << "socat is not installed";
        ASSERT_TRUE(dir.isValid());
        sensorEnd = dir.filePath("sensor");
        programEnd = dir.filePath("program");
        socat.start(socatPath, {QStringLiteral("pty,raw,echo=0,link=") + sensorEnd,
                                QStringLiteral("pty,raw,echo=0,link=") + programEnd});
        ASSERT_TRUE(socat.waitForStarted());
        // A started process has not necessarily made its links yet, so both are waited for.
        ASSERT_TRUE(WaitFor(
            [this] { return QFileInfo::exists(sensorEnd) && QFileInfo::exists(programEnd); }));
        sensor = std::make_unique<sim::Sensor>(Quiet());
        line = std::make_unique<sim::SerialDeviceLine>(sensor.get());
        ASSERT_TRUE(line->Open(sensorEnd)) << line->ErrorString().toStdString();
        program.setPortName(programEnd);
        program.setBaudRate(19200);
        ASSERT_TRUE(program.open(QIODevice::ReadWrite)) << program.errorString().toStdString();
        QObject::connect(&program, &QSerialPort::readyRead, [this] { got += program.readAll(); });
    }
    // Runs after a skipped or failed SetUp as well, hence the check that socat is running; both
    // ports close before their devices disappear.
    void TearDown() override {
        program.close();
        line.reset();
        sensor.reset();
        if (socat.state() != QProcess::NotRunning) {
            socat.terminate();
            socat.waitForFinished(3000);
        }
    }
    // After a timeout this returns whatever has arrived, so a missing reply shows as a failed
    // comparison in the test.
    QByteArray Exchange(const QByteArray& request) {
        got.clear();
        program.write(request);
        WaitFor([this] { return got.size() >= 36; });
        return got;
    }

    QTemporaryDir dir;
    QString sensorEnd, programEnd;
    QProcess socat;
    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::SerialDeviceLine> line;
    QSerialPort program;
    QByteArray got;
};

TEST_F(SerialDevice, AnswersAndChangesItsRateAfterTheEcho) {
    EXPECT_EQ(Exchange(Request(7)), DefaultId());
    EXPECT_EQ(Exchange(Request(190, {4})).left(6), Hex("00AA 00BE 0004"));
    EXPECT_TRUE(WaitFor([this] { return sensor->BaudRate() == 115200; }));
    EXPECT_TRUE(line->IsOpen()); // reopened at the new rate
    // The program's port stays at 19200 throughout; a pseudo-terminal passes bytes whatever rate
    // each end has set.
    EXPECT_EQ(Exchange(Request(3)).left(4), Hex("00AA 0003"));
}

TEST_F(SerialDevice, CloseAfterNFramesClosesThePort) {
    sensor->SetCloseAfterFrames(1);
    EXPECT_EQ(Exchange(Request(7)), DefaultId());
    EXPECT_TRUE(WaitFor([this] { return !line->IsOpen(); }));
}

} // namespace
