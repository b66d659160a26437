// Opening the serial port and the TCP conversation: every failure text the operator can
// see, how a failed attempt ends, and the real failures a machine produces.

#include "program/programpaths.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "link/serialports.h"
#include "link/serialtransport.h"
#include "tests/link/linkfixture.h"
#include "tests/link/openfailuretexts.h"
#include "tests/link/pipeopener.h"
#include "tests/qtprint.h"
#include "tests/testports.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Fails every open with the code the test sets.
class ForcedOpener final : public link::LinkOpener {
public:
    // The opener is installed globally for the object's lifetime, so a test declares it before the
    // first open and keeps only one at a time.
    ForcedOpener() { link::SetLinkOpener(this); }
    ~ForcedOpener() override { link::SetLinkOpener(nullptr); }
    int code = -1;
    std::unique_ptr<link::Transport> OpenSerial(uint16_t, int32_t, int* c) override {
        *c = code;
        // A failed open is a null transport together with the code written through the pointer.
        return nullptr;
    }
    std::unique_ptr<link::Transport> ConnectTcp(const QString&, int32_t, int, int* c) override {
        *c = code;
        return nullptr;
    }
};

// Adds nothing to LinkTest; it gives the tests that use a substitute opener a suite name of their
// own.
class OpeningTest : public LinkTest {};

// Runs the shared table through the real opening path, so code, stored text and displayed text are
// checked together for each row.
TEST_F(OpeningTest, EverySerialOpenFailureShowsItsText) {
    ForcedOpener opener;
    for (const linktest::CodeText& row : linktest::serialOpenTexts) {
        // Emptied for each row, so the comparison below also proves that the failure is shown
        // exactly once and nothing else reaches the panels.
        panels.calls.clear();
        opener.code = row.code;
        // Set beforehand so that the 0 expected below can only come from the failed open ending
        // the polling.
        link::transfer.poll = 1;
        link::InitRS232();
        EXPECT_EQ(link::linkState.ret, row.code);
        EXPECT_EQ(link::linkState.szStatus, QString(row.text));
        EXPECT_EQ(panels.calls, QStringList{"ShowStatus:" + QString(row.text)});
        EXPECT_EQ(link::transfer.poll, 0);
        EXPECT_FALSE(link::linkState.comPort);
    }
}

TEST_F(OpeningTest, EveryTcpConnectFailureShowsItsText) {
    ForcedOpener opener;
    link::linkState.comprotocol = 1;
    for (const linktest::CodeText& row : linktest::tcpOpenTexts) {
        panels.calls.clear();
        opener.code = row.code;
        link::linkState.tcpcon = 0;
        link::InitTCP_IP();
        EXPECT_EQ(link::linkState.ret, row.code);
        EXPECT_EQ(link::linkState.szStatus, QString(row.text));
        EXPECT_EQ(link::linkState.tcpcon, 0);
        // The wait cursor must be switched off again before the failure text appears, even though
        // the connection failed.
        const QStringList expected = {"SetWaitCursor:1", "SetWaitCursor:0",
                                      "ShowStatus:" + QString(row.text)};
        EXPECT_EQ(panels.calls, expected);
    }
}

// Goes through the whole connection attempt rather than InitRS232 alone. The last text displayed
// is "TIMEOUT", while szStatus still holds "Cannot open port", so the reason survives the time-out
// reaction.
TEST_F(OpeningTest, FailedAttemptEndsInTimeoutAndKeepsTheFailureText) {
    ForcedOpener opener;
    opener.code = -7;
    link::linkState.comprotocol = 0;
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(panels.Statuses(), (QStringList{"TRY", "Cannot open port", "TIMEOUT"}));
    EXPECT_EQ(panels.Count("ShowChildPanel:1"), 1);
    EXPECT_EQ(link::linkState.szStatus, "Cannot open port");
    EXPECT_EQ(link::transfer.comecho, 0);
}

// The index-to-rate table itself is checked with BaudFromIndex; here only that the port is
// opened at the rate the table gives, for a listed index and for one outside the list.
TEST_F(OpeningTest, BaudRateIndexChoosesTheLineSpeed) {
    // Index 4 is in the list and gives 115200; index 7 is outside it and gives 19200.
    const std::pair<uint16_t, int32_t> rows[] = {{4, 115200}, {7, 19200}};
    PipeOpener opener;
    for (const auto& [index, baud] : rows) {
        link::linkState.baudrate = index;
        link::InitRS232();
        EXPECT_EQ(opener.lastBaud, baud) << index;
    }
}

TEST_F(OpeningTest, TcpPortNumberIsTheDecimalValueOfWhatWasTyped) {
    PipeOpener opener;
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = "sensor-7";
    // The leading blank and the trailing letter are both ignored, which leaves 10001.
    link::linkState.portNumStr = " 10001x";
    // With no attach function set, PipeOpener's far end never answers, so the exchange after the
    // connection runs into its limit; 0.05 s keeps that short. tcpcon is still 1 below, because
    // the connection itself was made.
    ShortTimes(0.05);
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(opener.lastHost, "sensor-7");
    EXPECT_EQ(opener.lastPort, 10001);
    EXPECT_EQ(link::linkState.portNum, 10001);
    EXPECT_EQ(link::linkState.tcpcon, 1);
}

// --- Failures the machine itself produces -------------------------------------------

class RealOpeningTest : public LinkTest {
protected:
    // The base SetUp resets the program paths, so it has to run before they are pointed at the
    // temporary directory; the other way round the setting would be lost.
    void SetUp() override {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        program::SetProgramPaths(dir.path());
    }
    QTemporaryDir dir;
};

// Two different failures: a number that is assigned to a device path where nothing exists, and a
// number that is assigned to no device at all.
TEST_F(RealOpeningTest, MissingDeviceAndUnknownPortNumber) {
    link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(dir.filePath("gone")));
    link::InitRS232();
    EXPECT_EQ(link::linkState.szStatus, "No serial port found");

    link::linkState.comport = 60000; // no device was ever given this number
    link::InitRS232();
    EXPECT_EQ(link::linkState.szStatus, "Invalid port number");
}

TEST_F(RealOpeningTest, FileThatIsNoSerialDeviceIsRefused) {
    // /dev/null exists and can be opened but is not a terminal, so this gets past the missing-file
    // case and fails later, with the general error text.
    link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice("/dev/null"));
    link::InitRS232();
    EXPECT_EQ(link::linkState.szStatus, "RS-232 error!");
    EXPECT_FALSE(link::linkState.comPort);
    EXPECT_EQ(panels.Statuses(), QStringList{"RS-232 error!"});
}

TEST_F(RealOpeningTest, PortHeldByAnotherUserCannotBeOpened) {
    // A pseudo-terminal serves as the serial port. The device side can be opened only after
    // grantpt and unlockpt, and O_NOCTTY keeps it from becoming the test's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString device = QString::fromLatin1(::ptsname(master));
    link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(device));
    {
        // Holds the port only until the end of this block. Its destruction releases the device,
        // and the second InitRS232 must then succeed on the same port, which shows that the
        // refusal came from the other holder.
        link::SerialTransport other; // another program has the port
        ASSERT_EQ(other.Open(device, 19200), 0);
        link::InitRS232();
        EXPECT_EQ(link::linkState.szStatus, "Cannot open port");
    }
    link::InitRS232();
    EXPECT_EQ(link::linkState.ret, 0);
    EXPECT_TRUE(link::linkState.comPort);
    // The link lets go of the device before the master side closes, so it does not meet a hang-up.
    link::CloseCom();
    ::close(master);
}

TEST_F(RealOpeningTest, RefusedTcpPort) {
    // Kept alive for the whole test, as the port has to go on refusing while the attempt runs.
    const testnet::RefusedPort refused;
    ASSERT_NE(refused.Port(), 0);
    ShortTimes(1.0);
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = "127.0.0.1";
    link::linkState.portNumStr = QString::number(refused.Port());
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(link::linkState.szStatus, "UnableToEstablishConnection");
    // The same three steps as with a forced failure, here caused by a real socket.
    EXPECT_EQ(panels.Statuses(), (QStringList{"TRY", "UnableToEstablishConnection", "TIMEOUT"}));
    EXPECT_EQ(link::linkState.tcpcon, 0);
}

// A server that never answers the attempt: it ends at the connection limit, with the
// operator's text for a time-out, and leaves no conversation behind.
TEST_F(RealOpeningTest, UnansweredTcpConnectionEndsAtItsLimit) {
    const testnet::UnansweredPort unanswered;
    ASSERT_NE(unanswered.Port(), 0);
    ShortTimes(1.0);
    // Must follow ShortTimes, which sets this limit to 2000 ms and would overwrite the 300.
    link::linkState.times.tcpConnectMs = 300;
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = "127.0.0.1";
    link::linkState.portNumStr = QString::number(unanswered.Port());
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(link::linkState.szStatus, "TimeOutError ");
    EXPECT_EQ(panels.Statuses(), (QStringList{"TRY", "TimeOutError ", "TIMEOUT"}));
    EXPECT_EQ(link::linkState.tcpcon, 0);
    EXPECT_EQ(link::linkState.conversation, nullptr);
}

TEST_F(RealOpeningTest, PortNumberOutOfRangeIsAnInvalidParameter) {
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = "127.0.0.1";
    // Valid ports run from 1 to 65535, and "abc" contains no number. 70000 also guards against
    // cutting the value to 16 bits before the check: that would give 70000 - 65536 = 4464, a
    // usable port.
    for (const char* typed : {"0", "70000", "abc", "-5"}) {
        link::linkState.portNumStr = typed;
        link::ConnectWithCurrentSettings();
        EXPECT_EQ(link::linkState.szStatus, "InvalidParameter") << typed;
    }
}

} // namespace
