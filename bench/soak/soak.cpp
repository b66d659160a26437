// The fault soak: the program's exchanges of every kind (parameter download and upload,
// live frames, the profile, the line check) against the simulated sensor in a process of
// its own, over TCP and over its pseudo-terminal by turns, with a fault of the sensor
// aimed at a share of them. After every exchange that failed the program makes a new
// connection attempt, as the operator would; a line that does not come back is tried
// again a few times.
//
// It reports the exchanges (requests the sensor received), the faults injected and
// detected (an injected fault is detected when its exchange reports the time-out), the
// failures no fault explains, crashes of the sensor process, hangs, and the program's
// resident memory and open file descriptors at the start and at the end. Exit status 0
// only when every fault was detected and nothing else went wrong.
//
// Usage: soak [--exchanges N] [--seed N] [--reply-limit MS] [--fault-share P] [--round N]

#include "program/programpaths.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/diagnostics.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "ui/eventwait.h"
#include "ui/timer.h"

#include "bench/linelink.h"
#include "bench/simprocess.h"
#include "bench/soak/faultplan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using soak::Fault;
using soak::Kind;

constexpr uint16_t BAUD_INDEX_115200 = 4;
// An exchange or a connection attempt that takes longer than this hangs.
constexpr double HANG_SECONDS = 30.0;
// With no progress for this long the soak ends itself and reports the hang.
constexpr int WATCHDOG_SECONDS = 120;
// Growth of the resident memory from start to end that counts as a leak.
constexpr long RSS_GROWTH_LIMIT_KB = 8 * 1024;
constexpr int RECONNECT_ATTEMPTS = 5;

struct Options {
    long exchanges = 100000;
    uint64_t seed = 1;
    int replyLimitMs = 500;
    double faultShare = 0.25;
    int round = 25; // exchanges on one line before the soak turns to the other
};

bool ParseOptions(const QStringList& args, Options* o) {
    for (int i = 1; i + 1 < args.size(); i += 2) {
        bool ok = false;
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == QLatin1String("--exchanges")) {
            o->exchanges = value.toLong(&ok);
        } else if (name == QLatin1String("--seed")) {
            o->seed = value.toULongLong(&ok);
        } else if (name == QLatin1String("--reply-limit")) {
            o->replyLimitMs = value.toInt(&ok);
        } else if (name == QLatin1String("--fault-share")) {
            o->faultShare = value.toDouble(&ok);
        } else if (name == QLatin1String("--round")) {
            o->round = value.toInt(&ok);
        }
        if (!ok) {
            return false;
        }
    }
    return args.size() % 2 == 1 && o->exchanges > 0 && o->replyLimitMs > 0 && o->round > 0;
}

// The program's panels: counts the time-outs shown and stops the live loop after the
// frames it was to take.
class SoakPanels final : public link::LinkPanels {
public:
    int timeouts = 0;
    int frames = 0;
    int stopAfter = 0;

    void ShowStatus(const QString& text) override {
        timeouts += text == QLatin1String("TIMEOUT") ? 1 : 0;
    }
    void SetPanelData() override {
        ++frames;
        if (stopAfter > 0 && frames >= stopAfter) {
            link::transfer.poll = 0;
        }
    }
};

long StatusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

int OpenDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

// Ends the process when the soak makes no progress, so that a hang is reported instead
// of holding whoever runs it.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              while (!done_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  if (Now() - last_ > WATCHDOG_SECONDS) {
                      std::fprintf(stdout, "hangs: 1 (no progress for %d s: %s)\n",
                                   WATCHDOG_SECONDS, what_.load());
                      std::fflush(stdout);
                      _exit(3);
                  }
              }
          }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }
    void Progress(const char* what) {
        what_ = what;
        last_ = Now();
    }

private:
    static long Now() {
        return long(std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
    }
    std::atomic<bool> done_{false};
    std::atomic<long> last_{Now()};
    std::atomic<const char*> what_{"start"};
    std::thread thread_;
};

struct Figures {
    long transactions = 0;
    std::array<long, 5> byKind{};
    std::array<long, soak::FAULT_KINDS> injected{};
    std::array<long, soak::FAULT_KINDS> detected{};
    long unexplained = 0; // failures without a fault
    long reconnects = 0;
    long reconnectAttempts = 0;
    long notRestored = 0;
    long crashes = 0;
    long hangs = 0;
    long controlErrors = 0;
};

class Soak {
public:
    Soak(const Options& options, const QString& ptyLink)
        : options_(options), ptyLink_(ptyLink),
          plan_(options.seed, options.faultShare, options.replyLimitMs) {}

    bool StartSensor() {
        sim_ = std::make_unique<bench::SimProcess>();
        return sim_->Start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--link"),
                            ptyLink_, QStringLiteral("--baud"), QStringLiteral("115200"),
                            QStringLiteral("--control"), QStringLiteral("0")}) &&
               !sim_->controlPort.isEmpty();
    }

    // Opens the given line and runs the line check, as a connection attempt does; tries
    // again (after a pause) while it fails.
    bool Connect(bool pty) {
        pty_ = pty;
        if (pty) {
            bench::UsePty(*sim_, BAUD_INDEX_115200);
        } else {
            bench::UseTcp(*sim_);
        }
        for (int attempt = 1; attempt <= RECONNECT_ATTEMPTS; ++attempt) {
            ++figures.reconnectAttempts;
            if (pty) {
                // A closed or vanished terminal may still be going (it waits for its last
                // bytes to be read) when the attempt starts: bring it back every time.
                Control(QStringLiteral("reopen"));
            }
            const double t0 = ui::Timer();
            link::transfer.target = link::RAM;
            link::ConnectWithCurrentSettings();
            figures.hangs += ui::Timer() - t0 > HANG_SECONDS ? 1 : 0;
            if (link::transfer.comecho == 1) {
                return true;
            }
            if (verbose_) {
                std::printf("  connection attempt %d on %s failed: ret %d \"%s\"\n", attempt,
                            LineName(), link::linkState.ret, qPrintable(link::linkState.szStatus));
            }
            ui::Pause(0.1 * attempt);
        }
        return false;
    }

    // One exchange, perhaps with a fault aimed at it. Returns false when the soak cannot
    // go on (the sensor process is gone and does not start again).
    bool Step() {
        if (!sim_->Running()) {
            ++figures.crashes;
            exchangesBefore_ += lastRequests_;
            lastRequests_ = 0;
            if (!StartSensor() || !Connect(pty_)) {
                return false;
            }
        }
        const soak::Step step = plan_.Next(pty_);
        for (const QString& command : step.arm) {
            Control(command);
        }
        const int timeoutsBefore = panels.timeouts;
        const double t0 = ui::Timer();
        Run(step);
        figures.hangs += ui::Timer() - t0 > HANG_SECONDS ? 1 : 0;
        const bool failed = panels.timeouts > timeoutsBefore;
        ++figures.transactions;
        ++figures.byKind[size_t(step.kind)];
        if (step.fault != Fault::None) {
            ++figures.injected[size_t(step.fault)];
            figures.detected[size_t(step.fault)] += failed ? 1 : 0;
            if (!failed) {
                std::printf("not detected: %s during %s on %s (%s)\n", soak::FaultName(step.fault),
                            soak::KindName(step.kind), LineName(),
                            qPrintable(step.arm.join(QStringLiteral("; "))));
            }
            Control(QStringLiteral("faults clear"));
            Control(QStringLiteral("talk"));
            Control(QStringLiteral("close-after 0"));
        } else if (failed) {
            ++figures.unexplained;
            // What the link saw, so that a failure can be told from a reply made late by a
            // loaded machine.
            const QString why = link::diagnostics.errors.empty()
                                    ? QStringLiteral("no failure noted")
                                    : link::diagnostics.errors.back().text;
            std::printf("failed without a fault: %s on %s after %.3f s (%s); the exchange before: "
                        "%s, %s\n",
                        soak::KindName(step.kind), LineName(), ui::Timer() - t0, qPrintable(why),
                        soak::KindName(previous_.kind),
                        previous_.fault == Fault::None
                            ? "no fault"
                            : qPrintable(previous_.arm.join(QStringLiteral("; "))));
        }
        previous_ = step;
        if (failed || step.fault != Fault::None) {
            ++figures.reconnects;
            if (!Connect(pty_)) {
                ++figures.notRestored;
                std::printf("%s not restored after %s\n", LineName(), soak::FaultName(step.fault));
            }
        }
        // The first line of the sensor's status: "requests N, ...".
        const QString status = sim_->Control(QStringLiteral("status")).value(0);
        if (status.startsWith(QLatin1String("requests "))) {
            lastRequests_ =
                status.section(QLatin1Char(' '), 1, 1).section(QLatin1Char(','), 0, 0).toLongLong();
        }
        return true;
    }

    long Exchanges() const { return long(exchangesBefore_ + lastRequests_); }
    void SetVerbose(bool on) { verbose_ = on; }

    Figures figures;
    SoakPanels panels;

private:
    const char* LineName() const { return pty_ ? "the pseudo-terminal" : "TCP"; }

    void Control(const QString& command) {
        const QStringList lines = sim_->Control(command);
        const QString answer = lines.isEmpty() ? QString() : lines.last();
        if (!answer.startsWith(QLatin1String("ok")) &&
            !(command == QLatin1String("reopen") && answer.startsWith(QLatin1String("error")))) {
            ++figures.controlErrors;
            std::printf("control \"%s\": %s\n", qPrintable(command),
                        answer.isEmpty() ? "no answer" : qPrintable(answer));
        }
    }

    void Run(const soak::Step& step) {
        link::transfer.target = step.eeprom ? link::EEPROM : link::RAM;
        switch (step.kind) {
        case Kind::Download:
            link::SendPara();
            break;
        case Kind::Upload:
            link::GetPara();
            break;
        case Kind::Live:
            panels.frames = 0;
            panels.stopAfter = step.liveFrames;
            link::GetData();
            panels.stopAfter = 0;
            break;
        case Kind::Profile:
            link::GetProfile();
            break;
        case Kind::LineCheck:
            link::transfer.target = link::RAM;
            link::CheckComLine();
            break;
        }
        link::transfer.target = link::RAM;
    }

    Options options_;
    QString ptyLink_;
    soak::FaultPlan plan_;
    std::unique_ptr<bench::SimProcess> sim_;
    bool pty_ = false;
    bool verbose_ = false;
    soak::Step previous_;
    qint64 exchangesBefore_ = 0; // requests of sensor processes that crashed
    qint64 lastRequests_ = 0;
};

struct Snapshot {
    long rssKb = 0;
    int fds = 0;
};

// Taken with the TCP line open and the pseudo-terminal closed, so that start and end
// compare like with like.
Snapshot Take(Soak& soak) {
    link::CloseLink();
    soak.Connect(false);
    return {StatusKb("VmRSS"), OpenDescriptors()};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    if (!ParseOptions(app.arguments(), &options)) {
        std::fprintf(stderr, "usage: soak [--exchanges N] [--seed N] [--reply-limit MS] "
                             "[--fault-share P] [--round N]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    program::SetProgramPaths(dir.path());
    link::linkState.times.replyLimit = options.replyLimitMs / 1000.0;
    link::linkState.times.lineCheckTcpLimit = options.replyLimitMs / 1000.0;

    Watchdog watchdog;
    Soak soak(options, dir.filePath(QStringLiteral("pelko-soak-sensor")));
    link::SetLinkPanels(&soak.panels);
    soak.SetVerbose(qEnvironmentVariableIsSet("PELKO_SOAK_VERBOSE"));
    if (!soak.StartSensor()) {
        std::printf("pelko-sim did not start\n");
        return 1;
    }
    // Both lines once before the start is taken, so that what is made on first use only
    // does not count as growth.
    if (!soak.Connect(true) || !soak.Connect(false)) {
        std::printf("no line to the sensor at the start\n");
        return 1;
    }
    const Snapshot start = Take(soak);
    const double t0 = ui::Timer();
    bool pty = false;
    int inRound = 0;
    while (soak.Exchanges() < options.exchanges) {
        if (++inRound > options.round) {
            inRound = 1;
            pty = !pty;
            link::CloseLink();
            soak.Connect(pty);
        }
        if (!soak.Step()) {
            std::printf("the sensor process could not be started again\n");
            break;
        }
        watchdog.Progress(pty ? "an exchange on the pseudo-terminal" : "an exchange on TCP");
    }
    const double seconds = ui::Timer() - t0;
    const Snapshot end = Take(soak);
    link::CloseLink();
    link::SetLinkPanels(nullptr);

    const Figures& f = soak.figures;
    long injected = 0;
    long detected = 0;
    for (int k = 0; k < soak::FAULT_KINDS; ++k) {
        injected += f.injected[size_t(k)];
        detected += f.detected[size_t(k)];
    }
    std::printf("\nexchanges: %ld (requests the sensor received) in %ld transactions, %.0f s\n",
                soak.Exchanges(), f.transactions, seconds);
    for (int k = 0; k < 5; ++k) {
        std::printf("  %-12s %ld\n", soak::KindName(Kind(k)), f.byKind[size_t(k)]);
    }
    std::printf("faults injected: %ld\nfaults detected: %ld\n", injected, detected);
    for (int k = 1; k < soak::FAULT_KINDS; ++k) {
        std::printf("  %-30s %6ld injected %6ld detected\n", soak::FaultName(Fault(k)),
                    f.injected[size_t(k)], f.detected[size_t(k)]);
    }
    std::printf("failures without a fault: %ld\n", f.unexplained);
    std::printf("new connection attempts: %ld after %ld failed or faulted exchanges; "
                "lines not restored: %ld\n",
                f.reconnectAttempts, f.reconnects, f.notRestored);
    std::printf("crashes: %ld\nhangs: %ld\n", f.crashes, f.hangs);
    std::printf("resident memory: %ld kB at start, %ld kB at end (growth limit %ld kB)\n",
                start.rssKb, end.rssKb, RSS_GROWTH_LIMIT_KB);
    std::printf("open file descriptors: %d at start, %d at end\n", start.fds, end.fds);
    std::printf("control commands refused: %ld\n", f.controlErrors);

    const bool sound = injected == detected && f.unexplained == 0 && f.notRestored == 0 &&
                       f.crashes == 0 && f.hangs == 0 && f.controlErrors == 0 &&
                       end.fds <= start.fds && end.rssKb - start.rssKb <= RSS_GROWTH_LIMIT_KB;
    std::printf("%s\n", sound ? "soak passed" : "soak FAILED");
    return sound ? 0 : 1;
}
