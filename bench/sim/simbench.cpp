// Prints how fast the simulated sensor answers over each line, next to the limit the
// line itself sets, and how much CPU it takes. Run by hand: build/bin/sim_bench.

#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

QByteArray GetData() {
    QByteArray f(36, '\0');
    f[1] = 0x55;
    f[3] = 0x05;
    return f;
}

// The event loop sleeps until a reader calls Wake(); nothing polls.
QEventLoop* waiting = nullptr;
std::function<bool()> waitDone;

void Wake() {
    if (waiting && waitDone && waitDone())
        waiting->quit();
}

void WaitFor(const std::function<bool()>& done) {
    if (done())
        return;
    QEventLoop loop;
    waiting = &loop;
    waitDone = done;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    waiting = nullptr;
    waitDone = nullptr;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BenchTcp(int exchanges) {
    sim::SensorSettings settings;
    sim::Sensor sensor(settings);
    sim::TcpServer server(&sensor);
    server.Listen();
    QTcpSocket client;
    QByteArray got;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        got += client.readAll();
        Wake();
    });
    client.connectToHost(QHostAddress::LocalHost, server.Port());
    QObject::connect(&client, &QTcpSocket::connected, [] { Wake(); });
    WaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; });
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < exchanges; ++i) {
        got.clear();
        client.write(GetData());
        WaitFor([&] { return got.size() >= 36; });
    }
    std::printf("tcp loopback: %d exchanges, %.1f us each (limit ~0)\n", exchanges,
                double(t.nsecsElapsed()) / 1e3 / exchanges);
}

void BenchPty(int baudIndex, int exchanges) {
    sim::SensorSettings settings;
    settings.baudIndex = baudIndex;
    sim::Sensor sensor(settings);
    sim::PtyLine line(&sensor);
    line.Open();
    const int fd =
        ::open(line.DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    QByteArray got;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[256];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            got.append(buf, int(n));
        Wake();
    });
    const QByteArray request = GetData();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < exchanges; ++i) {
        got.clear();
        [[maybe_unused]] ssize_t w = ::write(fd, request.constData(), 36);
        WaitFor([&] { return got.size() >= 36; });
    }
    const double each = double(t.nsecsElapsed()) / 1e6 / exchanges;
    const double limit = 36.0 * 10.0 * 1000.0 / sensor.BaudRate();
    std::printf(
        "pty paced at %d baud: %d exchanges, %.3f ms each, line limit %.3f ms (ratio %.2f)\n",
        sensor.BaudRate(), exchanges, each, limit, each / limit);
    ::close(fd);
}

void BenchCpu(bool autoSend) {
    sim::Sensor sensor;
    sim::TcpServer server(&sensor);
    server.Listen();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.Port());
    QObject::connect(&client, &QTcpSocket::connected, [] { Wake(); });
    WaitFor([&] { return client.state() == QAbstractSocket::ConnectedState; });
    if (autoSend) {
        QByteArray f(36, '\0');
        f[1] = 0x55;
        f[3] = 50;
        f[5] = 1;
        client.write(f);
    }
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { client.readAll(); });
    const double before = CpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("cpu over 2 s %s: %.1f ms of CPU per second (simulator and client together)\n",
                autoSend ? "with automatic sending at 50/s" : "while idle",
                (CpuSeconds() - before) * 1000.0 / 2.0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchTcp(2000);
    BenchPty(4, 300);
    BenchPty(0, 50);
    BenchCpu(false);
    BenchCpu(true);
    return 0;
}
