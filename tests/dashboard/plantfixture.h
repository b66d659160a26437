#pragma once

// A small plant on loopback for the dashboard's end-to-end test and its screenshot: a
// real mosquitto, simulated sensors in their own processes (with noise, each set to GF
// evaluation with its band in teach row 0), a pelko-cli publish for each, and
// pelko-dashboard on a free port. PELKO_SIM_PROGRAM, PELKO_CLI and PELKO_DASHBOARD name
// the programs.

#include "bench/simprocess.h"
#include "tests/cli/brokerfixture.h"
#include "tests/dashboard/browser.h"
#include "tests/dashboard/dashboardprocess.h"
#include "ui/eventwait.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace planttest {

struct BandWords {
    double gf;
    double tol;
};

class PlantFixture {
public:
    // Starts the broker in a scratch directory.
    bool StartPlant() {
        if (!dir.isValid()) {
            return false;
        }
        broker = std::make_unique<mqtttest::MosquittoBroker>(dir.path());
        return broker->Start();
    }

    // Everything ended, the broker last.
    void StopPlant() {
        if (dashboard.state() != QProcess::NotRunning) {
            dashboard.terminate();
            if (!dashboard.waitForFinished(10000)) {
                dashboard.kill();
                dashboard.waitForFinished(5000);
            }
        }
        for (auto& [name, p] : publishers) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        publishers.clear();
        sims.clear();
        broker.reset();
    }

    // A sensor seeing the target of simArgs, sending by itself (trigger CONT) at 20
    // frames a second; with a band, in GF evaluation with the band in teach row 0, else
    // in NORM/INT evaluation.
    bool StartSensor(const QString& name, const QStringList& simArgs,
                     std::optional<BandWords> band) {
        auto sim = std::make_unique<bench::SimProcess>();
        sim->noise = true;
        if (!sim->Start(QStringList{"--tcp", "0", "--autosend-rate", "20", "--seed",
                                    QString::number(sims.size() + 1)} +
                        simArgs)) {
            return false;
        }
        const QString line = QStringLiteral("127.0.0.1:%1").arg(sim->tcpPort);
        sims[name] = std::move(sim);
        const QString file = dir.filePath(name + QStringLiteral(".ini"));
        if (Cli({"--tcp", line, "get-params", file}) != 0) {
            return false;
        }
        QFile set(file);
        if (!set.open(QIODevice::ReadOnly)) {
            return false;
        }
        QList<QByteArray> words = set.readAll().split('\n');
        set.close();
        // Lines 4 (evalmode) and 9 (trigger), then row 0 of the teach table in tenths.
        words[3] = band ? "1\r" : "0\r";
        words[8] = "0\r";
        if (band) {
            words[16] = QByteArray::number(qRound(band->gf * 10)) + '\r';
            words[17] = QByteArray::number(qRound(band->tol * 10)) + '\r';
        }
        if (!set.open(QIODevice::WriteOnly) || set.write(words.join('\n')) < 0) {
            return false;
        }
        set.close();
        return Cli({"--tcp", line, "send-params", file}) == 0;
    }

    bool StartPublisher(const QString& name) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(PELKO_CLI),
                 {"--settings", dir.path(), "--tcp", "127.0.0.1:" + sims.at(name)->tcpPort,
                  "publish", "--broker", broker->Address(), "--sensor-name", name, "--queue-dir",
                  dir.filePath("queue-" + name)});
        const bool started = p->waitForStarted(10000);
        publishers[name] = std::move(p);
        return started;
    }

    void KillPublisher(const QString& name) {
        QProcess& p = *publishers.at(name);
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished(10000);
    }

    // The dashboard on a free loopback port, following the broker; pageUrl is where it
    // serves.
    bool StartDashboard(const QStringList& more = {},
                        const QString& logName = QStringLiteral("dashboard.log")) {
        pageUrl = StartDashboardProcess(dashboard, broker->Address(), dir.filePath(logName), more);
        return !pageUrl.isEmpty();
    }

    // The dashboard ended (SIGTERM) and started again with `more`, its messages in a log
    // of their own.
    bool RestartDashboard(const QStringList& more, const QString& logName) {
        dashboard.terminate();
        return dashboard.waitForFinished(20000) && StartDashboard(more, logName);
    }

    // The page with a chosen range of its history, from and to in ms since 1970.
    QString RangeUrl(qint64 fromMs, qint64 toMs) const {
        return pageUrl + QStringLiteral("#range=chosen&from=%1&to=%2").arg(fromMs).arg(toMs);
    }

    // One message from the test itself, as any client of the broker may send it.
    bool Publish(const QByteArray& topic, const QByteArray& payload, bool retain = false) {
        QProcess pub;
        QStringList args{"-h", "127.0.0.1",
                         "-p", QString::number(broker->Port()),
                         "-q", "1",
                         "-t", QString::fromUtf8(topic),
                         "-m", QString::fromUtf8(payload)};
        if (retain) {
            args << "-r";
        }
        pub.start(QStringLiteral("mosquitto_pub"), args);
        return pub.waitForFinished(20000) && pub.exitCode() == 0;
    }

    // pelko-cli with the scratch settings; its exit code (-1: it did not end in 30 s).
    int Cli(const QStringList& args) {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cli.start(QStringLiteral(PELKO_CLI), QStringList{"--settings", dir.path()} + args);
        if (!cli.waitForStarted(10000) ||
            !ui::WaitUntil([&] { return cli.state() == QProcess::NotRunning; }, 30.0)) {
            cli.kill();
            cli.waitForFinished(5000);
            return -1;
        }
        return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    }

    QTemporaryDir dir;
    std::unique_ptr<mqtttest::MosquittoBroker> broker;
    std::map<QString, std::unique_ptr<bench::SimProcess>> sims;
    std::map<QString, std::unique_ptr<QProcess>> publishers;
    QProcess dashboard;
    QString pageUrl;
};

} // namespace planttest

class PlantTest : public testing::Test, public planttest::PlantFixture {
protected:
    void SetUp() override { ASSERT_TRUE(StartPlant()) << "mosquitto did not start"; }
    void TearDown() override { StopPlant(); }
};
