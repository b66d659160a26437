// The sensor at the end of a pseudo-terminal, with the test as the program on the slave.

#include "sim/protocol.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"

#include "tests/sim/ptyclient.h"
#include "tests/sim/tcpfixture.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace simtest;

namespace {

// Talks to the simulated sensor as a program would, through the symlink that opening the line puts
// into a temporary directory. A test opens its PtyClient on that link only after SetUp has opened
// the line, since the link does not exist before. The client collects bytes through a socket
// notifier, so a reply reaches it only while Exchange, SendAndProbe or WaitFor runs the event
// loop. The last test does without the fixture, because it needs a path that is already taken.
class Pty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        link = dir.filePath("sensor");
        sensor = std::make_unique<sim::Sensor>(Quiet());
        line = std::make_unique<sim::PtyLine>(sensor.get());
        ASSERT_TRUE(line->Open(link)) << line->ErrorString().toStdString();
    }
    // The line holds a plain pointer to the sensor, so it has to go first.
    void TearDown() override {
        line.reset();
        sensor.reset();
    }

    QTemporaryDir dir;
    QString link;
    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::PtyLine> line;
};

TEST_F(Pty, AnswersThroughTheSymlink) {
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), line->DevicePath());
    PtyClient client(link);
    ASSERT_TRUE(client.IsOpen());
    EXPECT_EQ(client.Exchange(Request(7)), DefaultId());
    // Nothing more than the reply is on the line before the next request's answer.
    const QByteArray data = client.SendAndProbe(Request(5));
    EXPECT_EQ(data.size(), 36);
    EXPECT_EQ(data.left(4), Hex("00AA 0005"));
    EXPECT_EQ(Word(data, 3), 2500); // CH_DIR on the reference at power 500
}

TEST_F(Pty, ExtraBytesMakeA40ByteReply) {
    sim::FaultRule rule;
    ASSERT_EQ(sim::ParseFaultRule(QStringLiteral("extra=4"), &rule), QString());
    sensor->AddFault(rule);
    PtyClient client(link);
    // The default of 36 could end the wait before the four extra bytes are in.
    const QByteArray reply = client.Exchange(Request(7), 40);
    EXPECT_EQ(reply, DefaultId() + Hex("EEEEEEEE"));
}

TEST_F(Pty, BaudRateChangesAfterItsEcho) {
    EXPECT_EQ(line->BaudRate(), 19200);
    PtyClient client(link);
    EXPECT_EQ(client.Exchange(Request(190, {0})).left(6), Hex("00AA 00BE 0000"));
    // The change follows the echo, so the old rate may still stand when Exchange returns.
    EXPECT_TRUE(WaitFor([this] { return line->BaudRate() == 9600; }));
    EXPECT_EQ(sensor->BaudRate(), 9600);
    // An index outside the table means 19200.
    client.Exchange(Request(190, {7}));
    EXPECT_TRUE(WaitFor([this] { return line->BaudRate() == 19200; }));
    // Still answering at the new rate.
    EXPECT_EQ(client.Exchange(Request(7)), DefaultId());
}

TEST_F(Pty, VanishesAfterNFramesAndCanComeBack) {
    sensor->SetCloseAfterFrames(1);
    PtyClient client(link);
    EXPECT_EQ(client.Exchange(Request(7)), DefaultId());
    EXPECT_TRUE(WaitFor([&] { return client.hungUp; }));
    EXPECT_FALSE(line->IsOpen());
    EXPECT_FALSE(QFileInfo::exists(link));
    // exists() follows a link and is false for a dangling one too; isSymLink() shows that the link
    // itself was removed.
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    ASSERT_TRUE(line->Open(link));
    // The first client's descriptor belongs to the device that hung up, so the reopened line needs
    // a new client.
    PtyClient again(link);
    EXPECT_EQ(again.Exchange(Request(7)), DefaultId());
}

TEST(PtyLink, AFileInTheWayIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("not-a-link");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    sim::Sensor sensor(Quiet());
    sim::PtyLine line(&sensor);
    EXPECT_FALSE(line.Open(path));
    EXPECT_FALSE(line.ErrorString().isEmpty());
    EXPECT_FALSE(line.IsOpen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

} // namespace
