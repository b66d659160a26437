// The link's part of a baud-rate change, against the simulated sensor on a paced
// pseudo-terminal: the order goes out at the old rate, and only a valid echo moves the
// port to the new one.

#include "link/com232.h"
#include "link/connection.h"
#include "link/frame.h"
#include "link/transport.h"
#include "tests/link/simfixture.h"
#include "tests/qtprint.h"

namespace {

class BaudRateChange : public SimLinkTest {};

TEST_F(BaudRateChange, EchoMovesSensorAndPortToTheNewRate) {
    Start(SimLine::Pty, /*pacing=*/true);
    ASSERT_EQ(sensor->BaudRate(), 19200);
    Connect();

    EXPECT_TRUE(link::ChangeBaudrateLink(4));

    EXPECT_EQ(Orders(), QList<int>{link::ORD_BAUDRATE});
    EXPECT_EQ(Rows(), QList<int>{4});
    EXPECT_EQ(panels.calls, (QStringList{"ShowInterfaceStatus:Try to change Baudrate!",
                                         "ShowInterfaceStatus:Success!"}));
    EXPECT_EQ(link::linkState.baudrate, 4);
    EXPECT_EQ(sensor->BaudRate(), 115200);
    ASSERT_TRUE(link::linkState.comPort);
    EXPECT_TRUE(link::linkState.comPort->IsOpen());
    // The connection attempt that follows on the panel works at the new rate.
    link::ConnectWithCurrentSettings();
    EXPECT_EQ(link::transfer.comecho, 1);
}

TEST_F(BaudRateChange, MissingEchoLeavesThePortAtTheOldRate) {
    Start(SimLine::Pty, /*pacing=*/true);
    Connect();
    ShortTimes(0.3);
    AddFault("no-reply,order=190");
    const std::shared_ptr<link::Transport> portBefore = link::linkState.comPort;

    EXPECT_FALSE(link::ChangeBaudrateLink(3));

    EXPECT_EQ(panels.calls, (QStringList{"ShowInterfaceStatus:Try to change Baudrate!",
                                         "ShowStatus:TIMEOUT", "ShowChildPanel:1"}));
    EXPECT_EQ(link::linkState.comPort, portBefore); // not reopened
    EXPECT_TRUE(link::linkState.comPort->IsOpen());
}

TEST_F(BaudRateChange, NothingIsSentOverTcp) {
    Start(SimLine::Tcp);
    Connect();
    EXPECT_FALSE(link::ChangeBaudrateLink(4));
    EXPECT_TRUE(Orders().isEmpty());
    EXPECT_TRUE(panels.calls.isEmpty());
}

} // namespace
