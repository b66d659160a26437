// The TCP conversation when the sensor stops taking bytes: a request that cannot leave in
// time must not stay queued to leave ahead of the next one.

#include "link/tcptransport.h"
#include "link/transport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// A server on loopback that never accepts nor reads: the system completes the connection,
// then its small receive buffer fills and stays full.
class DeafServer {
public:
    DeafServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
             ::listen(fd, 1) == 0 &&
             ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port = ntohs(address.sin_port);
    }
    ~DeafServer() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int fd = -1;
    bool ok = false;
    int port = 0;
};

TEST(TcpWrite, TimeOutHangsUpRatherThanKeepTheStaleRequest) {
    DeafServer server;
    ASSERT_TRUE(server.ok);
    link::TcpTransport conversation;
    int lost = 0;
    QObject::connect(&conversation, &link::Transport::linkLost, [&lost] { ++lost; });
    ASSERT_EQ(conversation.Connect(QStringLiteral("127.0.0.1"), server.port, 5000), 0);

    // Far more than the system's buffers of both ends hold.
    const std::vector<uint8_t> block(16 << 20, 0x55);
    EXPECT_EQ(conversation.Write(block.data(), static_cast<int>(block.size()), 300),
              link::WRITE_TIMEOUT);
    EXPECT_FALSE(conversation.IsOpen()) << "the unsent rest would lead the next request";
    EXPECT_EQ(conversation.BytesWaiting(), 0);

    const uint8_t frame[36] = {0x00, 0x55, 0x00, 0x05};
    EXPECT_EQ(conversation.Write(frame, sizeof frame, 300), link::WRITE_NOT_OPEN);
    EXPECT_EQ(lost, 0) << "the program hung up itself; the server did not go away";
}

} // namespace
