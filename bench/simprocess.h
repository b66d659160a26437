#pragma once

// pelko-sim in a process of its own, for the benchmarks that measure the program's side
// of a real line (its CPU time is then the program's own). PELKO_SIM_PROGRAM names the
// simulator's executable.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

namespace bench {

// pelko-sim in a process of its own; the lines it prints tell where it can be reached.
class SimProcess {
public:
    bool Start(const QStringList& args) {
        process.setProgram(QStringLiteral(PELKO_SIM_PROGRAM));
        process.setArguments(noise ? args : args + QStringList{QStringLiteral("--no-noise")});
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (!process.waitForStarted(5000)) {
            return false;
        }
        for (;;) {
            if (!process.canReadLine() && !process.waitForReadyRead(5000)) {
                return false;
            }
            while (process.canReadLine()) {
                const QStringList words =
                    QString::fromLocal8Bit(process.readLine()).trimmed().split(QLatin1Char(' '));
                if (words.value(0) == QLatin1String("tcp")) {
                    tcpPort = words.value(2);
                } else if (words.value(0) == QLatin1String("link")) {
                    linkPath = words.value(1);
                } else if (words.value(0) == QLatin1String("control")) {
                    controlPort = words.value(1);
                } else if (words.value(0) == QLatin1String("ready")) {
                    // What it says later (a reopened pseudo-terminal) is read and dropped,
                    // so that a long run never fills the pipe and blocks the simulator.
                    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                                     [this] { process.readAllStandardOutput(); });
                    return true;
                }
            }
        }
    }
    // One command on the control channel (started with --control): the lines of its
    // answer up to the closing "ok" or "error:" line; empty when none came within 5 s.
    QStringList Control(const QString& command) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), controlPort.toUShort());
        if (!socket.waitForConnected(5000)) {
            return {};
        }
        socket.write(command.toUtf8() + '\n');
        QStringList answer;
        while (socket.waitForReadyRead(5000) || socket.canReadLine()) {
            while (socket.canReadLine()) {
                const QString line = QString::fromUtf8(socket.readLine()).trimmed();
                answer.append(line);
                if (line.startsWith(QLatin1String("ok")) ||
                    line.startsWith(QLatin1String("error:"))) {
                    return answer;
                }
            }
        }
        return {};
    }
    ~SimProcess() { Stop(); }
    // Ends the simulator, as a sensor that is switched off: its lines go away.
    void Stop() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished(3000);
        }
    }
    // Whether the simulator still runs (it has not crashed or ended).
    bool Running() const { return process.state() == QProcess::Running; }

    // Measured values with the simulator's noise (set before Start); exact values else.
    bool noise = false;
    QString tcpPort;
    QString linkPath;
    QString controlPort;

private:
    QProcess process;
};

} // namespace bench
