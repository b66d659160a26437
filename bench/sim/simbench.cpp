// Figures of the simulated sensor, each as a ratio to its stated limit. Run by hand:
// build/bin/sim_bench. The sensor runs in a thread of its own, so that its CPU time is
// measured apart from the client's.
//   - a polled exchange over TCP loopback (limit 1 ms) and over the paced pseudo-terminal
//     (limit: 72 byte times, request and reply both travel at 10 bits a byte);
//   - automatic sending: the rate received as a ratio of the line's limit (goal >= 0.99)
//     or of a lower rate asked (goal within 1 %), and the sensor's CPU share at that rate
//     (limit 25 % of one core).

#include "sim/protocol.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr double TCP_EXCHANGE_LIMIT_US = 1000.0;
constexpr double CPU_SHARE_LIMIT = 0.25;
// Asked of automatic sending on TCP, which has no line limit: the goal is to meet it.
constexpr double TCP_AUTOSEND_RATE = 5000.0;

QByteArray Request(uint8_t order, uint8_t arg = 0) {
    QByteArray f(36, '\0');
    f[1] = 0x55;
    f[3] = char(order);
    f[5] = char(arg);
    return f;
}

// Handles events until done() holds or 20 s have passed. The readers wake the loop, and
// done() is asked after every batch of events, so a wait ends as soon as the byte it
// waits for has been taken: the time measured is the sensor's, not a polling tick's.
void WaitFor(const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    QTimer wake; // only wakes the loop for the guard
    wake.start(1000);
    while (!done() && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The sensor and its line in a thread of their own.
class SensorThread {
public:
    SensorThread(bool pty, int baudIndex) {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                sim::SensorSettings s;
                s.baudIndex = baudIndex;
                s.sequenceWords = true;
                sensor = new sim::Sensor(s);
                sensor->Log().SetMemoryLimit(1000);
                if (pty) {
                    line = new sim::PtyLine(sensor);
                    line->Open();
                    path = line->DevicePath();
                } else {
                    server = new sim::TcpServer(sensor);
                    server->Listen();
                    port = server->Port();
                }
                pthread_getcpuclockid(pthread_self(), &cpuClock_);
            },
            Qt::BlockingQueuedConnection);
    }
    ~SensorThread() {
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                delete line;
                delete server;
                delete sensor;
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    qint64 CpuNs() const {
        timespec t{};
        clock_gettime(cpuClock_, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    sim::Sensor* sensor = nullptr;
    sim::TcpServer* server = nullptr;
    sim::PtyLine* line = nullptr;
    QString path;
    quint16 port = 0;

private:
    QThread thread_;
    QObject context_;
    clockid_t cpuClock_{};
};

// The program's end: a TCP socket or the pseudo-terminal's slave, every frame timed as
// it completes.
class Client {
public:
    explicit Client(const SensorThread& s) {
        clock_.start();
        if (s.path.isEmpty()) {
            socket_ = std::make_unique<QTcpSocket>();
            QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(),
                             [this] { Take(socket_->readAll()); });
            socket_->connectToHost(QHostAddress::LocalHost, s.port);
            socket_->waitForConnected(5000);
            return;
        }
        fd_ = ::open(s.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char buf[512];
            ssize_t n;
            QByteArray got;
            while ((n = ::read(fd_, buf, sizeof buf)) > 0)
                got.append(buf, int(n));
            Take(got);
        });
    }
    ~Client() {
        notifier_.reset();
        if (fd_ >= 0)
            ::close(fd_);
    }
    void Write(const QByteArray& bytes) {
        if (socket_)
            socket_->write(bytes);
        else [[maybe_unused]]
            ssize_t w = ::write(fd_, bytes.constData(), size_t(bytes.size()));
    }
    void Clear() {
        receivedBytes = 0;
        stamps.clear();
    }
    // Frames a second between the first and the last complete frame.
    double Rate() const {
        return stamps.size() < 2
                   ? 0
                   : double(stamps.size() - 1) * 1e9 / double(stamps.last() - stamps.first());
    }

    qint64 receivedBytes = 0;
    QList<qint64> stamps;

private:
    void Take(const QByteArray& got) {
        receivedBytes += got.size();
        const qint64 now = clock_.nsecsElapsed();
        while (stamps.size() < receivedBytes / 36)
            stamps.append(now);
    }

    std::unique_ptr<QTcpSocket> socket_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int fd_ = -1;
    QElapsedTimer clock_;
};

void BenchExchange(bool pty, int baudIndex, int exchanges) {
    SensorThread s(pty, baudIndex);
    Client client(s);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < exchanges; ++i) {
        client.Clear();
        client.Write(Request(5));
        WaitFor([&] { return client.receivedBytes >= 36; });
    }
    const double eachUs = double(t.nsecsElapsed()) / 1e3 / exchanges;
    if (!pty) {
        std::printf("exchange over TCP loopback: %.1f us each, limit %.0f us, ratio %.3f\n", eachUs,
                    TCP_EXCHANGE_LIMIT_US, eachUs / TCP_EXCHANGE_LIMIT_US);
        return;
    }
    const int baud = sim::BaudFromIndex(baudIndex);
    const double limitUs = 72.0 * 10.0 * 1e6 / baud;
    std::printf("exchange over the pty at %d baud: %.1f us each, limit %.1f us (72 byte times), "
                "ratio %.3f\n",
                baud, eachUs, limitUs, eachUs / limitUs);
}

// asked: the rate asked of the sensor; 0 asks for the line's limit (on TCP, which has
// none, TCP_AUTOSEND_RATE). The goal is the asked rate or the line's limit, whichever is
// lower.
void BenchAutoSend(bool pty, int baudIndex, double seconds, double asked = 0.0) {
    SensorThread s(pty, baudIndex);
    const int baud = sim::BaudFromIndex(baudIndex);
    const double lineLimit = pty ? baud / 360.0 : TCP_AUTOSEND_RATE;
    const double limit = asked > 0.0 ? std::min(asked, lineLimit) : lineLimit;
    QMetaObject::invokeMethod(
        s.sensor, [&] { s.sensor->SetAutoSendRate(limit); }, Qt::BlockingQueuedConnection);
    Client client(s);
    client.Write(Request(50, 1));
    // Settle, then measure over the window.
    WaitFor([&] { return client.stamps.size() >= 10; });
    client.Clear();
    const qint64 cpuBefore = s.CpuNs();
    QElapsedTimer wall;
    wall.start();
    WaitFor([&] { return wall.elapsed() >= qint64(seconds * 1000); });
    const double cpuShare = double(s.CpuNs() - cpuBefore) / double(wall.nsecsElapsed());
    const double rate = client.Rate();
    client.Write(Request(50, 0));
    if (asked > 0.0 && asked < lineLimit)
        std::printf("automatic sending over %s, %.0f frames/s asked: %.2f frames/s, ratio %.4f "
                    "(goal 0.99 to 1.01)\n",
                    pty ? "the pty" : "TCP", asked, rate, rate / limit);
    else if (pty)
        std::printf("automatic sending over the pty at %d baud: %.2f frames/s, line limit %.2f, "
                    "ratio %.4f (goal >= 0.99)\n",
                    baud, rate, limit, rate / limit);
    else
        std::printf("automatic sending over TCP: %.1f frames/s, asked %.0f (no line limit), "
                    "ratio %.4f (goal >= 0.99)\n",
                    rate, limit, rate / limit);
    std::printf("  simulator CPU at that rate: %.2f %% of a core, limit %.0f %%, ratio %.3f\n",
                cpuShare * 100.0, CPU_SHARE_LIMIT * 100.0, cpuShare / CPU_SHARE_LIMIT);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchExchange(false, 1, 2000);
    BenchExchange(true, 4, 300);
    BenchExchange(true, 0, 50);
    BenchAutoSend(false, 1, 5.0);
    BenchAutoSend(true, 1, 10.0);
    BenchAutoSend(true, 4, 5.0);
    // Rates asked below the line's limit are met, not exceeded.
    BenchAutoSend(false, 1, 5.0, 50.0);
    BenchAutoSend(false, 1, 5.0, 1000.0);
    BenchAutoSend(true, 1, 5.0, 20.0);
    BenchAutoSend(true, 4, 5.0, 320.0);
    return 0;
}
