#pragma once

// TCP ports on loopback that fail a connection attempt in a known way, for as long as the
// object lives. Each holds its port, so no other process (another test under ctest -j)
// can take it in the meantime, as it could take a port that was merely free a moment ago.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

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

// A port on loopback for a server the test starts, stops and starts again on the same
// port (a broker restarted under a running publisher), kept for the test for as long as the
// object lives. A port the system merely reported free could be taken by anyone once let
// go: this one lies below the system's range of ports handed out on request, which no
// connection and no bind to port 0 is given, and a lock file held for the object's life
// keeps every other test that reserves ports this way off it.
class ReservedPort {
public:
    ReservedPort() {
        int low = 32768;
        if (FILE* range = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
            int high = 0;
            if (std::fscanf(range, "%d %d", &low, &high) != 2) {
                low = 32768;
            }
            std::fclose(range);
        }
        const int first = 10000;
        if (low - first < 100) {
            return; // the system hands out nearly every port: none can be kept
        }
        // Each user's reservations in a directory of their own: nobody else can put a
        // file or a link there.
        const std::string dir = "/tmp/pelko-test-ports-" + std::to_string(::getuid());
        ::mkdir(dir.c_str(), 0700);
        struct stat info {};
        if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
            return;
        }
        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<int> pick(first, low - 1);
        for (int attempt = 0; attempt < 200 && port == 0; ++attempt) {
            const int candidate = pick(random);
            const std::string name = dir + "/" + std::to_string(candidate);
            const int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                continue;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && Bindable(candidate)) {
                lock = fd;
                port = static_cast<uint16_t>(candidate);
            } else {
                ::close(fd);
            }
        }
    }
    ~ReservedPort() {
        if (lock >= 0) {
            ::close(lock);
        }
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // 0 when no port could be reserved.
    uint16_t Port() const { return port; }

private:
    // Nobody outside the tests has it at this moment; SO_REUSEADDR as servers bind, so a
    // connection of the port's last user still closing does not count.
    static bool Bindable(int candidate) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(candidate));
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return free;
    }

    int lock = -1;
    uint16_t port = 0;
};

} // namespace testnet
