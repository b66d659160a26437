#pragma once

// A TCP port on loopback that refuses every connection for as long as the object lives.
// The socket is bound but never listens: a connection attempt gets a reset at once, and
// no other process (another test under ctest -j) can take the port in the meantime, as it
// could take a port that was merely free a moment ago.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testnet {

class RefusedPort {
public:
    RefusedPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) {
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0; // any free port
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(fd);
            fd = -1;
            return;
        }
        port = ntohs(address.sin_port);
    }
    ~RefusedPort() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    // 0 when no port could be bound.
    uint16_t Port() const { return port; }

private:
    int fd = -1;
    uint16_t port = 0;
};

} // namespace testnet
