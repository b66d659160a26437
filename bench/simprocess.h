#pragma once

// What the benchmarks that talk to the simulated sensor share: pelko-sim in a process of
// its own (so that the CPU time a benchmark measures with CpuSeconds is the program's
// alone), and the program's CPU time. Needs PELKO_SIM_PROGRAM, the path of pelko-sim.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

namespace bench {

// CPU time (user and system) of this process so far, in seconds.
inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// pelko-sim started with the given arguments (and without noise); the lines it prints tell
// where it can be reached. Ended with the object.
class SimProcess {
public:
    bool Start(const QStringList& args) {
        process.setProgram(QStringLiteral(PELKO_SIM_PROGRAM));
        process.setArguments(args + QStringList{QStringLiteral("--no-noise")});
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
                } else if (words.value(0) == QLatin1String("ready")) {
                    return true;
                }
            }
        }
    }
    ~SimProcess() {
        process.terminate();
        process.waitForFinished(3000);
    }
    QString tcpPort;
    QString linkPath;

private:
    QProcess process;
};

} // namespace bench
