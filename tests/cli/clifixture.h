#pragma once

// pelko-cli as a script runs it: the real program in its own process, against the
// simulated sensor of this test over real TCP on loopback or a real pseudo-terminal. The
// test waits for the program in the event loop, so the sensor answers meanwhile.

#include "link/frame.h"
#include "sim/faults.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"
#include "tests/frames.h"
#include "tests/simline.h"
#include "ui/eventwait.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The orders of the line check every command starts with.
inline const QList<int> lineCheck = {link::ORD_AUTOSEND, link::ORD_GETVERSION};

struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false;
};

// One error line on standard error, nothing on standard output.
inline void ExpectOneErrorLine(const CliResult& r, const char* fragment) {
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("pelko-cli: ")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith('\n'));
    EXPECT_TRUE(r.err.contains(fragment)) << r.err.toStdString() << " lacks " << fragment;
}

// The frames the sensor sent by itself, each as the values of a record line without date,
// time and line end: "CH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP".
inline QList<QByteArray> SentFrames(sim::Sensor& sensor) {
    QList<QByteArray> values;
    for (const sim::LogEntry& e : sensor.Log().EntriesOf(sim::LogDirection::Unsolicited)) {
        values << RecordValues(e.bytes);
    }
    return values;
}

// Word 2 of the last request (ORD_AUTOSEND: 1 start, 0 stop).
inline int LastArgument(sim::Sensor& sensor) {
    const QList<QByteArray> requests = sensor.Log().Requests();
    const QByteArray last = requests.isEmpty() ? QByteArray() : requests.last();
    return last.size() < 6 ? -1 : Word(last, 2);
}

// Whether the sensor has taken the stop of automatic sending (it may still be on its way
// when pelko-cli has ended).
inline bool AutomaticSendingStops(sim::Sensor& sensor) {
    return ui::WaitUntil([&sensor] { return !sensor.AutoSending(); }, 10.0);
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sim::SensorSettings settings;
        settings.noise = false;
        settings.frameGapMs = 20;
        sensor = std::make_unique<sim::Sensor>(settings);
    }
    void TearDown() override {
        pty.reset();
        server.reset();
        sensor.reset();
    }

    // Puts the sensor on the line and returns the line options that reach it.
    QStringList Line(SimLine line) {
        if (line == SimLine::Tcp) {
            if (!server) {
                server = simline::ListenOnLoopback(sensor.get());
            }
            return {"--tcp", QStringLiteral("127.0.0.1:%1").arg(server ? server->Port() : 0)};
        }
        EXPECT_EQ(line, SimLine::Pty) << "pelko-cli reaches the sensor over a real line";
        if (!pty) {
            pty = simline::OpenPty(sensor.get(), dir.filePath("pelko-sensor"), false);
        }
        return {"--serial", pty ? pty->LinkPath() : QString(), "--baud",
                QString::number(sensor->BaudRate())};
    }

    // Runs pelko-cli to its end (at most limitSeconds; a program still running then is
    // killed and the test fails). The settings directory is the test's own unless the
    // arguments name one, so no run reads the settings of the build directory.
    CliResult Run(QStringList arguments, const QByteArray& input = {}, double limitSeconds = 30.0) {
        QProcess process;
        if (!Start(process, arguments)) {
            return {};
        }
        process.write(input);
        process.closeWriteChannel();
        return Finish(process, limitSeconds);
    }

    // Starts pelko-cli as Run does; prepare may change the process first (its standard
    // output into a file). False, with the test failed, when it did not start.
    bool Start(QProcess& process, QStringList arguments,
               const std::function<void(QProcess&)>& prepare = {}) {
        if (!arguments.contains("--settings")) {
            arguments = QStringList{"--settings", SettingsDir()} + arguments;
        }
        if (prepare) {
            prepare(process);
        }
        process.start(QStringLiteral(PELKO_CLI), arguments);
        if (!process.waitForStarted(10000)) {
            ADD_FAILURE() << "pelko-cli did not start";
            return false;
        }
        return true;
    }

    // Waits for a started pelko-cli to end, as Run does; meanwhile() may act on it while
    // it runs (read its output, close it) and is called after every batch of events.
    CliResult Finish(QProcess& process, double limitSeconds = 30.0,
                     const std::function<void()>& meanwhile = {}) {
        CliResult result;
        result.finished = ui::WaitUntil(
            [&] {
                if (meanwhile) {
                    meanwhile();
                }
                return process.state() == QProcess::NotRunning;
            },
            limitSeconds);
        if (!result.finished) {
            process.kill();
            process.waitForFinished(5000);
            ADD_FAILURE() << "pelko-cli did not end within " << limitSeconds << " s";
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    QString SettingsDir() {
        const QString path = dir.filePath("settings");
        QDir().mkpath(path);
        return path;
    }

public:
    void AddFaultRule(const char* rule) {
        sim::FaultRule r;
        ASSERT_EQ(sim::ParseFaultRule(rule, &r), QString());
        sensor->AddFault(r);
    }

protected:
    QList<int> Orders() const { return sensor->Log().RequestOrders(); }

    QTemporaryDir dir;
    std::unique_ptr<sim::Sensor> sensor;
    std::unique_ptr<sim::TcpServer> server;
    std::unique_ptr<sim::PtyLine> pty;
};

class CliLineTest : public CliTest, public ::testing::WithParamInterface<SimLine> {};
