// Why the sensor is not reached, in the operator's words: each open failure the link
// produces, and the state of an exchange that failed.

#include "link/failurewords.h"
#include "link/inprocesstransport.h"
#include "link/linkstate.h"
#include "link/openerrors.h"
#include "tests/qtprint.h"
#include "ui/eventwait.h"

#include <gtest/gtest.h>

namespace {

using link::OpenTarget;

// Each row pairs a failure code with the target it happened on, and the sentence must be built
// from both. The target supplies host and port for TCP, or port number, device and baud rate for
// serial.
TEST(FailureWords, EachOpenFailureSaysWhatIsBehindIt) {
    OpenTarget tcp;
    tcp.tcp = true;
    // The blanks around the host are deliberate: the expected sentences contain "sensor-7" without
    // them.
    tcp.host = QStringLiteral(" sensor-7 ");
    tcp.port = 10001;
    OpenTarget serial;
    serial.comport = 3;
    serial.device = QStringLiteral("/dev/ttyUSB0");
    serial.baud = 19200;
    // A copy with its device path cleared, for a port number with no device behind it. The
    // sentence then leaves out the bracketed path: "COM PORT 3" instead of "COM PORT 3
    // (/dev/ttyUSB0)".
    OpenTarget unnumbered = serial;
    unnumbered.device.clear();
    const struct {
        int code;
        const OpenTarget* target;
        const char* words;
    } cases[] = {
        {link::TCP_UNABLE_TO_ESTABLISH, &tcp,
         "nothing answers on port 10001 of sensor-7 (the connection was refused)"},
        {link::TCP_INFO_NOT_AVAILABLE, &tcp, "the server name sensor-7 is not known"},
        {link::TCP_TIMEOUT, &tcp, "sensor-7 did not take the connection on port 10001 in time"},
        {link::TCP_NETWORK_NOT_READY, &tcp,
         "sensor-7 cannot be reached: no route to it, or the network is down"},
        {link::TCP_CONNECTION_CLOSED, &tcp, "sensor-7 closed the connection at once"},
        {link::TCP_INVALID_PARAMETER, &tcp,
         "the server name or the port number (10001) is not usable"},
        {link::TCP_OUT_OF_MEMORY, &tcp, "the computer has no network connection free"},
        {link::TCP_FAILED_TO_CONNECT, &tcp, "the connection to port 10001 of sensor-7 failed"},
        {-25, &tcp, "the connection to port 10001 of sensor-7 failed"},
        {link::SER_INVALID_PORT, &unnumbered, "no serial device has COM PORT 3"},
        {link::SER_NO_PORT_FOUND, &serial,
         "COM PORT 3 (/dev/ttyUSB0) is not there (adapter unplugged?)"},
        {link::SER_CANNOT_OPEN, &serial,
         "COM PORT 3 (/dev/ttyUSB0) is in use by another program, or access to it is denied"},
        {link::SER_SETTINGS_REFUSED, &serial,
         "COM PORT 3 (/dev/ttyUSB0) refuses 8 data bits, no parity, 1 stop bit at 19200 baud"},
        {link::SER_TIMEOUT, &unnumbered, "COM PORT 3 did not respond in time"},
        {link::SER_IO_ERROR, &serial, "COM PORT 3 (/dev/ttyUSB0) could not be opened"},
    };
    // The code is printed on failure because two rows, TCP_FAILED_TO_CONNECT and -25, expect
    // identical words and the text alone would not tell them apart.
    for (const auto& c : cases) {
        EXPECT_EQ(link::OpenFailureInWords(c.code, *c.target), QString::fromLatin1(c.words))
            << c.code;
    }
}

// After a failed exchange on an open line: nothing came, part of a reply, too much, or a
// whole reply that did not fit; and the line itself gone or never opened.
TEST(FailureWords, AFailedExchangeSaysWhatCame) {
    link::ResetLinkState();
    // 1 selects TCP, so the conversation is the line being asked about, and none has been opened
    // yet.
    link::linkState.comprotocol = 1;
    EXPECT_EQ(link::LinkFailureInWords(), "no connection is open");

    auto [near, far] = link::InProcessEndpoint::MakePair();
    link::linkState.conversation = std::move(near);
    // bytesToRead is what is still missing from a 36-byte reply: 36 means nothing came, 16 means
    // 36 - 16 = 20 bytes arrived, 0 means complete, and -4 means four too many.
    const struct {
        int bytesToRead;
        const char* words;
    } cases[] = {
        {36, "the sensor did not answer within 3.0 s"},
        {16, "the sensor's reply stopped short (20 of 36 bytes)"},
        {0, "the sensor's reply did not fit the request"},
        {-4, "more bytes came than one reply holds"},
    };
    for (const auto& c : cases) {
        link::linkState.bytesToRead = c.bytesToRead;
        EXPECT_EQ(link::LinkFailureInWords(), QString::fromLatin1(c.words)) << c.bytesToRead;
    }
    far->Close(); // the sensor's side hangs up
    // The hang-up need not show at the near end at once, so the test waits for it. bytesToRead
    // still holds -4 from the last row, so the next check also proves that a closed line is
    // reported ahead of the byte count.
    ASSERT_TRUE(ui::WaitUntil([] { return !link::linkState.conversation->IsOpen(); }, 5.0));
    EXPECT_EQ(link::LinkFailureInWords(), "the sensor's server closed the connection");
    link::linkState.comprotocol = 0;
    // Both members now refer to the same closed endpoint; only the protocol differs, and with it
    // the wording.
    link::linkState.comPort = link::linkState.conversation;
    EXPECT_EQ(link::LinkFailureInWords(), "the serial device is gone (adapter unplugged?)");

    // A failed open outlasts the line's state until the next attempt opens one.
    link::linkState.comprotocol = 1;
    link::linkState.ret = link::TCP_UNABLE_TO_ESTABLISH;
    link::linkState.ipBuf = QStringLiteral("10.0.0.5");
    link::linkState.portNum = 502;
    EXPECT_EQ(link::LinkFailureInWords(),
              "nothing answers on port 502 of 10.0.0.5 (the connection was refused)");
    // linkState is global and this test has no fixture to clean up after it.
    link::ResetLinkState();
}

} // namespace
