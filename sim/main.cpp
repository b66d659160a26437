// pelko-sim: a simulated gloss sensor for demonstrations, end-to-end tests and
// benchmarks of PELKO-Scope without a sensor on the desk.

#include "sim/control.h"
#include "sim/options.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/serialline.h"
#include "sim/tcpserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is the end the event loop watches, index 1 the end OnSignal writes to; both stay -1
// until main makes the pair.
int signalPipe[2] = {-1, -1};

// Turns SIGINT/SIGTERM into an event, so the pty symlink is removed on the way out.
void OnSignal(int) {
    // A signal handler may call only async-signal-safe functions: write is one, Qt calls are not.
    // The value of the byte carries nothing, its arrival is what counts.
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Flushes each line because standard output into a pipe is block buffered: a script waiting for
// the ready line would otherwise not see it while the program runs.
void Say(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

// Sets up in order: options, sensor, log, lines, control, signals. Returns 2 for bad options and 1
// when the log file, a line or the control port cannot be opened. The lines and the interpreter
// are given the address of sensor, so it is declared before them and destroyed after them.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    sim::SimOptions options;
    const QString error = sim::ParseOptions(app.arguments().mid(1), &options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "pelko-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (options.help) {
        std::fputs(sim::UsageText().toLocal8Bit().constData(), stdout);
        return 0;
    }

    sim::Sensor sensor(options.sensor);
    sensor.SetTarget(options.target);
    sensor.SetConveyor(options.conveyor);
    for (const auto& pin : options.pins)
        sensor.PinDataWord(pin.first, pin.second);
    sensor.SetFaults(options.faults);
    // An EEPROM error is only reported; the sensor runs on.
    if (!sensor.EepromError().isEmpty())
        std::fprintf(stderr, "pelko-sim: %s\n", sensor.EepromError().toLocal8Bit().constData());

    // Declared at this level because the log does not own its device: the file must stay alive
    // while the event loop runs.
    QFile logFile;
    if (options.logPath == QLatin1String("-")) {
        logFile.open(stdout, QIODevice::WriteOnly);
        sensor.Log().SetOutput(&logFile);
    } else if (!options.logPath.isEmpty()) {
        logFile.setFileName(options.logPath);
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "pelko-sim: cannot write the log %s\n",
                         options.logPath.toLocal8Bit().constData());
            return 1;
        }
        sensor.Log().SetOutput(&logFile);
    }
    // The in-memory log is for tests; a long-running program keeps only a little.
    sensor.Log().SetMemoryLimit(1000);

    sim::ControlInterpreter interpreter(&sensor);
    QStringList where;

    sim::TcpServer tcp(&sensor);
    if (options.tcp) {
        if (!tcp.Listen(options.address, options.port)) {
            std::fprintf(stderr, "pelko-sim: cannot listen on TCP: %s\n",
                         tcp.ErrorString().toLocal8Bit().constData());
            return 1;
        }
        where << QStringLiteral("tcp %1 %2").arg(options.address.toString()).arg(tcp.Port());
        interpreter.drop = [&tcp] { tcp.DropClient(); };
    }

    sim::PtyLine pty(&sensor);
    if (options.pty) {
        pty.SetPacing(options.pacing);
        if (!pty.Open(options.linkPath)) {
            std::fprintf(stderr, "pelko-sim: %s\n", pty.ErrorString().toLocal8Bit().constData());
            return 1;
        }
        where << QStringLiteral("pty %1").arg(pty.DevicePath());
        if (!options.linkPath.isEmpty())
            where << QStringLiteral("link %1").arg(options.linkPath);
        interpreter.vanish = [&pty] { pty.Vanish(); };
        // Opening again can give another device name, so the new path is printed.
        interpreter.reopen = [&pty, &options] {
            if (!pty.Open(options.linkPath))
                return false;
            Say(QStringLiteral("pty %1").arg(pty.DevicePath()));
            return true;
        };
    }

    sim::SerialDeviceLine serial(&sensor);
    if (!options.device.isEmpty()) {
        if (!serial.Open(options.device)) {
            std::fprintf(stderr, "pelko-sim: cannot open %s: %s\n",
                         options.device.toLocal8Bit().constData(),
                         serial.ErrorString().toLocal8Bit().constData());
            return 1;
        }
        where << QStringLiteral("device %1 %2").arg(options.device).arg(sensor.BaudRate());
        interpreter.vanish = [&serial] { serial.Close(); };
    }
    // where is captured by reference, so the control port added further down shows up too; the
    // drop count is read afresh on each call.
    interpreter.lineStatus = [&where, &pty, &options] {
        QStringList lines = where;
        // Each line loses only its own frames: one nobody reads holds back no other.
        if (options.pty)
            lines << QStringLiteral("pty frames dropped %1 (no room at the reader)")
                         .arg(pty.DroppedFrames());
        return lines;
    };

    sim::ControlServer control(&interpreter);
    if (options.controlStdin)
        control.ServeStdin();
    // A negative port means that no control port is opened.
    if (options.controlPort >= 0) {
        if (!control.Listen(quint16(options.controlPort))) {
            std::fprintf(stderr, "pelko-sim: cannot listen for control\n");
            return 1;
        }
        where << QStringLiteral("control %1").arg(control.Port());
    }

    // The pair must exist before the handlers are installed, since OnSignal writes to it. If it
    // cannot be made, both signals keep their default action and end the process without returning
    // from main.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        // quit makes exec return, so the destructors of the locals in main still run.
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, OnSignal);
        // A log on standard output piped into a program that has ended must not end the
        // sensor; the failed write is simply lost.
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGTERM, OnSignal);
    }

    // Printed only after every requested line and the control port have opened, so a script can
    // take ready as the sign to connect.
    for (const QString& line : where)
        Say(line);
    Say(QStringLiteral("ready"));
    return app.exec();
}
