#pragma once

#include "tests/sim/simtestutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace simtest {

// The program's end of the line: the slave device opened raw, read as bytes arrive.
class PtyClient {
public:
    explicit PtyClient(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    }
    ~PtyClient() {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    void Write(const QByteArray& bytes) {
        ASSERT_EQ(::write(fd_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    QByteArray Exchange(const QByteArray& request, int bytes = 36) {
        received.clear();
        Write(request);
        WaitFor([&] { return received.size() >= bytes; });
        return received;
    }

    // Writes a request followed by ORD_GETVERSION and returns what came before the
    // identification. The sensor answers in order, so anything the first request caused
    // is in there, and nothing it did not cause.
    QByteArray SendAndProbe(const QByteArray& request) {
        received.clear();
        Write(request);
        Write(Request(7));
        EXPECT_TRUE(WaitFor([&] { return received.endsWith(DefaultId()); }));
        return received.left(received.size() - 36);
    }

    QByteArray received;
    bool hungUp = false;
    std::function<void()> onReceived; // called after bytes were added to received

private:
    void Read() {
        char buf[256];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                received.append(buf, int(n));
                continue;
            }
            if (n < 0 && errno == EAGAIN) {
                if (onReceived)
                    onReceived();
                return;
            }
            hungUp = true; // end of file or EIO: the other side is gone
            notifier_->setEnabled(false);
            return;
        }
    }

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace simtest
