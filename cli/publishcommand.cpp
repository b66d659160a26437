// publish: every data frame of the sensor into an MQTT broker, as the plant's dashboards,
// historians and alarms take them. Frames go through the on-disk queue and leave it only
// when the broker has acknowledged them, so neither a broker that is away (at the start
// too) nor a killed publisher loses one; a lost line is reported on the status topic and
// opened again, a sensor that falls silent is reported quiet.

#include "cli/broker.h"
#include "cli/commands.h"
#include "cli/diskqueue.h"
#include "cli/framejson.h"
#include "cli/framepump.h"
#include "cli/interrupt.h"
#include "cli/sensorband.h"

#include "link/autosend.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "params/conversions.h"
#include "params/sensorparameters.h"
#include "program/userdirs.h"
#include "ui/eventwait.h"
#include "ui/timer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace cli {

namespace {

// The longest pause between two attempts to open a lost line again.
constexpr double longestLineRetry = 30.0;
// After the drain: time for the broker to take the offline status and the goodbye.
constexpr double farewellSeconds = 2.0;

void Say(FILE* err, const QString& text) {
    std::fprintf(err, "pelko-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(err);
}

// Without --sensor-name: the identification text and where the line goes, so that two
// sensors of one model, which give the same identification text, get a topic and a queue
// each.
QString DefaultSensorName(const Session& session) {
    QString address = session.LineAddress();
    if (address.startsWith(QLatin1String("/dev/"))) {
        address = address.mid(5);
    }
    return TopicSafeName(session.Identification() + QLatin1Char(' ') + address);
}

QString DefaultQueueDirectory(const QString& name) {
    return program::UserStateBase() + QStringLiteral("/pelko/queue/") + name;
}

class PublishRun {
public:
    PublishRun(Session& session_, const CliOptions& options_, const BrokerOptions& broker_,
               FILE* err_)
        : session(session_), o(options_), brokerOptions(broker_), err(err_) {}

    int Run(QString* error);

private:
    enum class Next { Frame, Nothing, Stop, Lost };

    Next TakeFrame();
    Next PollFrame();
    Next AutoSendFrame();
    void Publish(); // the frame in databuf
    bool WaitForLine();
    bool LineOnline();
    void EndTriggered();
    void Drain();
    void Tick();
    void SetState(const QByteArray& state,
                  const QDateTime& since = QDateTime::currentDateTimeUtc());
    int SendStatus(); // its message id, or -1
    void ConnectBroker(const QString& name);
    bool Stopped() const { return stop.Caught() || timeUp || Enough(); }
    bool Enough() const { return o.count > 0 && seq >= o.count; }

    Session& session;
    const CliOptions& o;
    BrokerOptions brokerOptions;
    FILE* err;
    const QByteArray run = NewRunId();
    QByteArray dataTopic;
    QByteArray statusTopic;
    PublisherStatus current;
    QElapsedTimer sinceFrame;
    StopOnSignal stop;
    bool timeUp = false;
    int64_t seq = 0;
    int lastAcknowledged = -1;
    double nextPoll = 0.0;
    QString brokerTrouble; // the reason last said, while the broker is not connected
    bool everConnected = false;
    Broker broker;
    DiskQueue* queue = nullptr;
    FramePump* pump = nullptr;
};

PublishRun::Next PublishRun::PollFrame() {
    const double wait = nextPoll - ui::Timer();
    if (wait > 0.0 && ui::WaitUntil([this] { return Stopped(); }, wait)) {
        return Next::Stop;
    }
    nextPoll = std::max(nextPoll + o.interval, ui::Timer());
    link::frameBuffers.order = link::ORD_GETDATA;
    link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
    link::GetDataFrame();
    if (link::linkState.bytesToRead != 0) {
        link::SetPopupTimeout();
        return Next::Lost;
    }
    link::GetRxBufData();
    return Next::Frame;
}

PublishRun::Next PublishRun::AutoSendFrame() {
    link::WaitAutoSendFrame();
    if (link::linkState.bytesToRead != 0) {
        return session.Failed() ? Next::Lost : Next::Stop;
    }
    link::GetRxBufData();
    return params::wordBuffers.databuf[0] == link::ECHO_HEAD ? Next::Frame : Next::Nothing;
}

PublishRun::Next PublishRun::TakeFrame() {
    if (Stopped()) {
        return Next::Stop;
    }
    link::transfer.poll = 1;
    return o.triggered ? AutoSendFrame() : PollFrame();
}

void PublishRun::Publish() {
    params::CopyDatatoVars();
    current.lastFrame = QDateTime::currentDateTimeUtc();
    sinceFrame.start();
    if (current.state == "quiet") {
        SetState("online", current.lastFrame);
    }
    pump->Add(FrameJson(run, ++seq, current.lastFrame, params::measuredData));
}

int PublishRun::SendStatus() {
    QString why;
    // Not connected: the status is sent as the connection comes.
    return broker.Publish(statusTopic, StatusJson(current), true, &why);
}

void PublishRun::SetState(const QByteArray& state, const QDateTime& since) {
    current.state = state;
    current.since = since;
    SendStatus();
}

// Once a second: the queue's position to the disk, and a sensor that has sent nothing
// for quietAfter reported quiet (in triggered mode a stopped line and a line without
// parts look the same).
void PublishRun::Tick() {
    queue->Sync();
    pump->Pump();
    if (o.quietAfter > 0.0 && current.state == "online" &&
        sinceFrame.elapsed() >= static_cast<qint64>(o.quietAfter * 1000.0)) {
        Say(err, QStringLiteral("no frame for %1 s: the sensor is quiet").arg(o.quietAfter));
        SetState("quiet");
    }
}

bool PublishRun::LineOnline() {
    if (!ReadGlossBand(&current.band)) {
        return false;
    }
    current.id = session.Identification();
    current.line = session.LineText();
    sinceFrame.start();
    SetState("online");
    return true;
}

// After the line was lost: says so once, on standard error and on the status topic, then
// opens it again with growing pauses until it answers or the run is stopped.
bool PublishRun::WaitForLine() {
    session.FailureExit();
    const QString reason = session.Message();
    Say(err, QStringLiteral("%1; opening it again").arg(reason));
    current.reason = reason;
    SetState("line-lost");
    double pause = 1.0;
    while (!Stopped()) {
        if (ui::WaitUntil([this] { return Stopped(); }, pause)) {
            break;
        }
        if (session.Reopen() == EXIT_OK && LineOnline()) {
            Say(err, QStringLiteral("line open again (%1)").arg(session.LineText()));
            if (o.triggered) {
                link::StartAutoSend();
            }
            nextPoll = ui::Timer();
            return true;
        }
        pause = std::min(pause * 2.0, longestLineRetry);
    }
    return false;
}

void PublishRun::ConnectBroker(const QString& name) {
    brokerOptions.clientId =
        QStringLiteral("pelko-%1-%2").arg(name).arg(QCoreApplication::applicationPid());
    brokerOptions.willTopic = statusTopic;
    brokerOptions.willPayload = OfflineStatus(run);
    broker.onConnected = [this] {
        if (!brokerTrouble.isEmpty()) {
            Say(err, QStringLiteral("broker %1:%2 connected%3")
                         .arg(brokerOptions.host)
                         .arg(brokerOptions.port)
                         .arg(everConnected ? QStringLiteral(" again") : QString()));
        }
        brokerTrouble.clear();
        everConnected = true;
        SendStatus(); // a restarted broker may have lost it
        pump->Connected();
    };
    broker.onLost = [this](const QString& reason) {
        pump->Lost();
        brokerTrouble = reason;
        Say(err, QStringLiteral("broker %1:%2 lost (%3): frames wait in the queue")
                     .arg(brokerOptions.host)
                     .arg(brokerOptions.port)
                     .arg(reason));
    };
    broker.onNotReached = [this](const QString& reason) {
        pump->Lost();
        if (reason != brokerTrouble) {
            Say(err, QStringLiteral("%1: frames wait in the queue, the broker is tried again in "
                                    "the background")
                         .arg(reason));
        }
        brokerTrouble = reason;
    };
    broker.onAcknowledged = [this](int id) {
        lastAcknowledged = id;
        pump->Acknowledged(id);
    };
    broker.Start(brokerOptions);
}

// Frames whole before the stop were sent during the run, and so were those the sensor
// sent before it heard the stop: they are published too.
void PublishRun::EndTriggered() {
    link::transfer.poll = 0;
    link::EndAutoSend();
    while (link::WaitAutoSendTail()) {
        link::GetRxBufData();
        if (!Enough() && params::wordBuffers.databuf[0] == link::ECHO_HEAD) {
            Publish();
        }
    }
}

// The broker is given drainSeconds to take the frames still waiting, while it is there;
// then the offline status and the goodbye, within farewellSeconds, whatever it does.
void PublishRun::Drain() {
    if (pump->Waiting() > 0 && (broker.Connected() || broker.Connecting())) {
        Say(err, QStringLiteral("stopping: %1 frames wait for the broker, at most %2 s")
                     .arg(pump->Waiting())
                     .arg(o.drainSeconds));
    }
    ui::WaitUntil(
        [this] { return pump->Waiting() == 0 || !(broker.Connected() || broker.Connecting()); },
        o.drainSeconds);
    QElapsedTimer farewell;
    farewell.start();
    if (broker.Connected()) {
        // The broker takes offline before the connection ends: a clean end sends no will.
        QString why;
        const int offline = broker.Publish(statusTopic, OfflineStatus(run), true, &why);
        if (offline >= 0) {
            ui::WaitUntil([this, offline] { return lastAcknowledged == offline; },
                          farewellSeconds / 2.0);
        }
    }
    broker.Stop(std::max(0.0, farewellSeconds - farewell.elapsed() / 1000.0));
}

int PublishRun::Run(QString* error) {
    const QString name = o.sensorName.isEmpty() ? DefaultSensorName(session) : o.sensorName;
    const QByteArray base = (o.topicPrefix + QLatin1Char('/') + name).toUtf8();
    dataTopic = base + "/data";
    statusTopic = base + "/status";

    const QString queueDirectory = o.queueDir.isEmpty() ? DefaultQueueDirectory(name) : o.queueDir;
    // Segments of an eighth of the queue (at most 4096 frames), so that a small queue's
    // acknowledged frames leave the disk soon too.
    DiskQueue frames(queueDirectory, o.queueFrames,
                     std::clamp<int64_t>(o.queueFrames / 8, 16, 4096));
    QStringList notes;
    QString queueError;
    // A queue that cannot be opened: frames go straight out. One that another publisher
    // holds, or that is not the user's own, is not used at all.
    frames.Open(&queueError, &notes);
    for (const QString& note : notes) {
        Say(err, note);
    }
    if (frames.Refused()) {
        *error = queueError;
        return frames.OpenResult() == QueueDirectory::Opened::Busy ? EXIT_QUEUE_BUSY : EXIT_FILE;
    }
    queue = &frames;
    FramePump framePump(
        frames,
        [this](const QByteArray& payload, QString* why) {
            return broker.Publish(dataTopic, payload, false, why);
        },
        err);
    pump = &framePump;

    current.run = run;
    if (!LineOnline()) {
        return session.FailureExit();
    }
    ConnectBroker(name);

    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [this] {
        timeUp = true;
        link::transfer.poll = 0;
    });
    if (o.seconds > 0.0) {
        limit.start(static_cast<int>(o.seconds * 1000.0));
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [this] { Tick(); });
    tick.start(o.quietAfter > 0.0 ? std::clamp(static_cast<int>(o.quietAfter * 250.0), 50, 1000)
                                  : 1000);
    if (o.triggered) {
        link::StartAutoSend();
    }
    nextPoll = ui::Timer();
    bool lineOpen = true;
    while (true) {
        const Next next = TakeFrame();
        if (next == Next::Frame) {
            Publish();
        } else if (next == Next::Stop) {
            break;
        } else if (next == Next::Lost && !WaitForLine()) {
            lineOpen = false;
            break;
        }
    }
    if (o.triggered && lineOpen) {
        EndTriggered();
    }
    tick.stop();
    Drain();
    framePump.Finish();
    frames.Close();
    for (const QString& note : frames.TakeNotes()) {
        Say(err, note);
    }

    if (frames.Dropped() > 0) {
        Say(err,
            QStringLiteral("%1 frames dropped in all: the queue was full").arg(frames.Dropped()));
    }
    if (framePump.Unqueued() > 0) {
        Say(err, QStringLiteral("the queue could not be written for %1 frames (%2): they were "
                                "kept in memory for the broker")
                     .arg(framePump.Unqueued())
                     .arg(framePump.QueueProblem()));
    }
    if (framePump.LostFrames() > 0) {
        *error = QStringLiteral("%1 frames lost: the queue could not take them and the broker "
                                "did not")
                     .arg(framePump.LostFrames());
        return EXIT_FILE;
    }
    if (framePump.Waiting() > 0) {
        *error = QStringLiteral("%1 frames not taken by the broker yet: they wait in %2 for the "
                                "next run")
                     .arg(framePump.Waiting())
                     .arg(queueDirectory);
        return EXIT_BROKER;
    }
    return EXIT_OK;
}

} // namespace

int RunPublish(Session& session, const CliOptions& options, const BrokerOptions& broker, FILE* err,
               QString* error) {
    return PublishRun(session, options, broker, err).Run(error);
}

} // namespace cli
