// publish: every data frame of the sensor into an MQTT broker, as the plant's dashboards,
// historians and alarms take them. Frames go through the on-disk queue, so a broker that
// is away loses none; a lost line is reported on the status topic and opened again.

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
#include "ui/eventwait.h"
#include "ui/timer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace cli {

namespace {

// Time given to the broker to take the first connection, and at the end to take the
// frames still waiting.
constexpr double connectLimit = 10.0;
constexpr double drainLimit = 10.0;
// The longest pause between two attempts to open a lost line again.
constexpr double longestRetry = 30.0;

void Say(FILE* err, const QString& text) {
    std::fprintf(err, "pelko-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(err);
}

QString DefaultQueueDirectory(const QString& name) {
    const QString state =
        qEnvironmentVariable("XDG_STATE_HOME", QDir::homePath() + QStringLiteral("/.local/state"));
    return state + QStringLiteral("/pelko/queue/") + name;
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
    int SendStatus(const QByteArray& payload); // its message id, or -1
    // Online again on the line just opened: its identification and band.
    bool LineOnline();
    bool Stopped() const { return stop.Caught() || timeUp || Enough(); }
    bool Enough() const { return o.count > 0 && seq >= o.count; }

    Session& session;
    const CliOptions& o;
    BrokerOptions brokerOptions;
    FILE* err;
    QByteArray dataTopic;
    QByteArray statusTopic;
    QByteArray status;
    const QByteArray run = NewRunId();
    PublisherStatus current;
    StopOnSignal stop;
    bool timeUp = false;
    int64_t seq = 0;
    int lastAcknowledged = -1;
    double nextPoll = 0.0;
    QString queueError;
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
    const QByteArray json = FrameJson(run, ++seq, current.lastFrame, params::measuredData);
    QString why;
    if (!pump->Add(json, &why) && queueError.isEmpty()) {
        queueError = why;
    }
}

int PublishRun::SendStatus(const QByteArray& payload) {
    status = payload;
    QString why;
    // Not connected: the connection keeps it and sends it when the broker is back.
    return broker.Publish(statusTopic, payload, true, &why);
}

bool PublishRun::LineOnline() {
    if (!ReadGlossBand(&current.band)) {
        return false;
    }
    current.state = "online";
    current.id = session.Identification();
    current.line = session.LineText();
    current.since = QDateTime::currentDateTimeUtc();
    SendStatus(StatusJson(current));
    return true;
}

// After the line was lost: says so once, on standard error and on the status topic, then
// opens it again with growing pauses until it answers or the run is stopped.
bool PublishRun::WaitForLine() {
    session.FailureExit();
    const QString reason = session.Message();
    Say(err, QStringLiteral("%1; opening it again").arg(reason));
    current.state = "line-lost";
    current.reason = reason;
    current.since = QDateTime::currentDateTimeUtc();
    SendStatus(StatusJson(current));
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
        pause = std::min(pause * 2.0, longestRetry);
    }
    return false;
}

int PublishRun::Run(QString* error) {
    const QString name =
        o.sensorName.isEmpty() ? TopicSafeName(session.Identification()) : o.sensorName;
    const QByteArray base = (o.topicPrefix + QLatin1Char('/') + name).toUtf8();
    dataTopic = base + "/data";
    statusTopic = base + "/status";

    const QString queueDirectory = o.queueDir.isEmpty() ? DefaultQueueDirectory(name) : o.queueDir;
    DiskQueue frames(queueDirectory, o.queueFrames);
    if (!frames.Open(error)) {
        return EXIT_FILE;
    }
    queue = &frames;
    FramePump framePump(
        frames,
        [this](const QByteArray& payload, QString* why) {
            return broker.Publish(dataTopic, payload, false, why);
        },
        err);
    pump = &framePump;

    brokerOptions.clientId =
        QStringLiteral("pelko-%1-%2").arg(name).arg(QCoreApplication::applicationPid());
    brokerOptions.willTopic = statusTopic;
    brokerOptions.willPayload = OfflineStatus(run);
    broker.onConnected = [this] {
        if (status.isEmpty()) {
            return; // the first connection: Run goes on below
        }
        Say(err, QStringLiteral("broker %1:%2 connected again")
                     .arg(brokerOptions.host)
                     .arg(brokerOptions.port));
        SendStatus(status); // a restarted broker may have lost it
        pump->Connected();
    };
    broker.onLost = [this](const QString& reason) {
        pump->Lost();
        Say(err, QStringLiteral("broker %1:%2 lost (%3): frames wait in the queue")
                     .arg(brokerOptions.host)
                     .arg(brokerOptions.port)
                     .arg(reason));
    };
    broker.onAcknowledged = [this](int id) {
        lastAcknowledged = id;
        pump->Acknowledged(id);
    };
    current.run = run;
    if (!ReadGlossBand(&current.band)) {
        return session.FailureExit();
    }
    if (!broker.Connect(brokerOptions, connectLimit, error)) {
        return EXIT_BROKER;
    }
    current.state = "online";
    current.id = session.Identification();
    current.line = session.LineText();
    current.since = QDateTime::currentDateTimeUtc();
    SendStatus(StatusJson(current));
    pump->Connected(); // frames an earlier run left in the queue go first

    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [this] {
        timeUp = true;
        link::transfer.poll = 0;
    });
    if (o.seconds > 0.0) {
        limit.start(static_cast<int>(o.seconds * 1000.0));
    }
    if (o.triggered) {
        link::StartAutoSend();
    }
    nextPoll = ui::Timer();
    bool lineOpen = true;
    while (queueError.isEmpty()) {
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
        // Frames whole before the stop were sent during the run: they are published too.
        link::transfer.poll = 0;
        while (queueError.isEmpty() && !Enough() && link::AutoSendFramesWaiting() > 0) {
            if (AutoSendFrame() == Next::Frame) {
                Publish();
            }
        }
        link::StopAutoSend();
    }

    ui::WaitUntil([this] { return pump->Waiting() == 0; }, drainLimit);
    // The broker takes offline before the connection ends: a clean end sends no last will.
    const int offline = SendStatus(OfflineStatus(run));
    if (offline >= 0 && broker.Connected()) {
        ui::WaitUntil([this, offline] { return lastAcknowledged == offline; }, 2.0);
    }
    broker.Disconnect();
    frames.Close();
    if (!queueError.isEmpty()) {
        *error = queueError;
        return EXIT_FILE;
    }
    if (frames.Dropped() > 0) {
        Say(err,
            QStringLiteral("%1 frames dropped in all: the queue was full").arg(frames.Dropped()));
    }
    if (pump->Waiting() > 0) {
        *error = QStringLiteral("%1 frames not taken by the broker yet: they wait in %2 for the "
                                "next run")
                     .arg(pump->Waiting())
                     .arg(queueDirectory);
        return EXIT_BROKER;
    }
    return EXIT_OK;
}

} // namespace

int PrepareBroker(const CliOptions& options, BrokerOptions* broker, QString* error) {
    broker->host = options.brokerHost;
    broker->port = options.brokerPort;
    broker->username = options.username;
    if (!options.passwordFile.isEmpty()) {
        QFile file(options.passwordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("password file %1: %2")
                         .arg(options.passwordFile, file.errorString());
            return EXIT_FILE;
        }
        broker->password = file.readLine().trimmed();
    } else if (qEnvironmentVariableIsSet("PELKO_MQTT_PASSWORD")) {
        broker->password = qgetenv("PELKO_MQTT_PASSWORD");
    }
    if (!broker->password.isNull() && broker->username.isEmpty()) {
        *error = QStringLiteral("a broker password needs --username");
        return EXIT_USAGE;
    }
    if (!options.cafile.isEmpty()) {
        if (!QFileInfo(options.cafile).isReadable()) {
            *error =
                QStringLiteral("certificate authority file %1 cannot be read").arg(options.cafile);
            return EXIT_FILE;
        }
        broker->cafile = options.cafile;
    }
    return EXIT_OK;
}

int RunPublish(Session& session, const CliOptions& options, const BrokerOptions& broker, FILE* err,
               QString* error) {
    return PublishRun(session, options, broker, err).Run(error);
}

} // namespace cli
