#pragma once

// TCP ports on loopback that fail a connection attempt in a known way, for as long as the
// object lives. Each holds its port, so no other process (another test under ctest -j)
// can take it in the meantime, as it could take a port that was merely free a moment ago.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testnet {

// Bound but never listening: a connection attempt gets a reset at once.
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

// Listening with a queue of connections that is already full (one connection the test
// made itself, never accepted): the system drops a further attempt's first packet, so that
// attempt stays unanswered until its own limit ends it.
class UnansweredPort {
public:
    UnansweredPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || filler < 0) {
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 0) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
    }
    ~UnansweredPort() {
        for (int s : {filler, fd}) {
            if (s >= 0) {
                ::close(s);
            }
        }
    }
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    // 0 when the port could not be set up.
    uint16_t Port() const { return port; }

private:
    int fd = -1;
    int filler = -1;
    uint16_t port = 0;
};

} // namespace testnet
