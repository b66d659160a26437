/*
 * Runs the dashboard from its arguments to an exit status: it parses the options, opens the
 * history, takes the page's address and only then starts the broker connection. One Plant is the
 * state shared by the parts: broker callbacks feed it, the page server is built on it, and two
 * one-second timers move finished history out of it and report connection counters into it. Alarms
 * raised while a message is handled go from the plant to the outbox and out through the same
 * broker. At the end the alarms are drained first, then the broker stops, and the history takes
 * its last write after that.
 */
#include "dashboard/run.h"

#include "cli/broker.h"
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/interrupt.h"
#include "dashboard/alarmoutbox.h"
#include "dashboard/historyroutes.h"
#include "dashboard/historystore.h"
#include "dashboard/options.h"
#include "dashboard/pageserver.h"
#include "dashboard/plant.h"
#include "ui/eventwait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <memory>

namespace dashboard {

namespace {

// Seconds the broker is given at the end for the alarms still waiting.
constexpr double alarmDrainSeconds = 2.0;

// The text goes in as an argument, not as the format, so a percent sign in a path or a broker's
// reason is printed as it stands. The flush brings each line out at once, also when err is a pipe
// or a file.
void Say(FILE* err, const QString& text) {
    std::fprintf(err, "pelko-dashboard: %s\n", text.toLocal8Bit().constData());
    std::fflush(err);
}

// A missing library is not fatal: the empty result goes to the page server and the dashboard
// starts all the same.
QByteArray ChartLibrary(const QString& path, FILE* err) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Say(err, QStringLiteral("the chart library %1 cannot be read (%2): the page shows no "
                                "trends (Debian package libjs-chart.js)")
                     .arg(path, file.errorString()));
        return {};
    }
    return file.readAll();
}

// Says what changed in the history's health: a problem, its end, seconds dropped.
void SayHistory(FILE* err, const HistoryStore& store, const HistoryHealth& now,
                const HistoryHealth& before) {
    // Only a difference is said, so a problem that lasts gives one line. From no problem to "disk
    // full" prints that text, the same text a second later prints nothing, and back to empty
    // prints "writing again".
    if (now.problem != before.problem) {
        Say(err, now.problem.isEmpty()
                     ? QStringLiteral("history: writing again")
                     : QStringLiteral("history: %1; trying again, the seconds wait (at most %2)")
                           .arg(now.problem)
                           .arg(store.Limits().seconds));
    }
    if (now.secondsDropped != before.secondsDropped || now.eventsDropped != before.eventsDropped) {
        Say(err, QStringLiteral("history: %1 seconds and %2 events dropped so far (the "
                                "database did not take them in time)")
                     .arg(now.secondsDropped)
                     .arg(now.eventsDropped));
    }
}

// The same state as a standing line for the page rather than as a change. A current problem takes
// the whole line; the target and the dropped counts show only while there is none.
QString HistoryText(const HistoryStore& store, const HistoryHealth& h) {
    if (!h.problem.isEmpty()) {
        return QStringLiteral("history not written: %1").arg(h.problem);
    }
    QString text = QStringLiteral("history in %1").arg(store.Target().Describe());
    if (h.secondsDropped > 0 || h.eventsDropped > 0) {
        text += QStringLiteral(" (%1 seconds and %2 events dropped)")
                    .arg(h.secondsDropped)
                    .arg(h.eventsDropped);
    }
    return text;
}

} // namespace

int RunDashboard(const QStringList& arguments, FILE* out, FILE* err) {
    const ParsedDashboardArguments parsed = ParseDashboardArguments(arguments);
    const DashboardOptions& o = parsed.options;
    // Tested before help and version, so a command line with an error ends with the usage status
    // even if it also asks for one of them.
    if (!parsed.error.isEmpty()) {
        Say(err, parsed.error + QStringLiteral(" (see pelko-dashboard --help)"));
        return cli::EXIT_USAGE;
    }
    if (o.help) {
        std::fputs(DashboardUsage().toLocal8Bit().constData(), out);
        return cli::EXIT_OK;
    }
    if (o.version) {
        std::fprintf(out, "pelko-dashboard %s\n",
                     QCoreApplication::applicationVersion().toLocal8Bit().constData());
        return cli::EXIT_OK;
    }
    cli::BrokerOptions brokerOptions;
    QString error;
    if (const int code = cli::PrepareBroker(o.broker, &brokerOptions, &error);
        code != cli::EXIT_OK) {
        Say(err, error);
        return code;
    }
    // An MQTT broker ends the older connection when another client arrives with the same id. The
    // process id keeps two dashboards on one machine from throwing each other out.
    brokerOptions.clientId =
        QStringLiteral("pelko-dashboard-%1").arg(QCoreApplication::applicationPid());
    const QString brokerName =
        QStringLiteral("broker %1:%2").arg(brokerOptions.host).arg(brokerOptions.port);

    std::unique_ptr<HistoryStore> history;
    if (o.history.kind != HistoryTarget::Kind::None) {
        history = std::make_unique<HistoryStore>(o.history, o.keepDays);
        // Start can report trouble in two ways: false ends the program here, while true with a
        // text in error means the history goes on trying and the page is served meanwhile.
        if (!history->Start(&error)) {
            Say(err, QStringLiteral("the history cannot be kept: %1 (--history FILE for "
                                    "another place, --no-history for none)")
                         .arg(error));
            return cli::EXIT_FILE;
        }
        Say(err, error.isEmpty()
                     ? QStringLiteral("history in %1, %2 days kept")
                           .arg(o.history.Describe())
                           .arg(o.keepDays)
                     : QStringLiteral("history: %1; trying again").arg(error));
    }

    Plant plant(o.broker.topicPrefix, o.trend, Plant::sensorLimit, o.rules);
    ServerBounds bounds;
    bounds.pagesPerAddress = o.pagesPerAddress;
    PageServer server(plant, ChartLibrary(o.chartJs, err), bounds,
                      HostAllowList(o.listenAddress, o.allowHosts));
    // The pointer is null when no history is kept; the routes are set up in both cases and have to
    // cope with that.
    HistoryRoutes historyRoutes(server.Http(), history.get(), o.keepDays);
    // The address is taken before the broker is started, so a port already in use ends the program
    // without a connection having been made. Port 0 stands for failure.
    const quint16 port = server.Listen(o.listenAddress, o.listenPort, &error);
    if (port == 0) {
        Say(err, error);
        return EXIT_LISTEN;
    }
    const QString host = o.listenAddress.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(o.listenAddress.toString())
                             : o.listenAddress.toString();
    // Prints the port that Listen returned, not the one asked for. After help and version this is
    // the only text sent to out, flushed because a pipe would otherwise hold it back in the buffer
    // while the program runs.
    std::fprintf(out, "http://%s:%u/\n", host.toLocal8Bit().constData(), port);
    std::fflush(out);
    if (!o.allowHosts.isEmpty()) {
        Say(err, QStringLiteral("served under %1 and the names %2")
                     .arg(host, o.allowHosts.join(QStringLiteral(", "))));
    }

    cli::Broker broker;
    broker.Subscribe(plant.StatusFilter(), 1); // a lost status would leave a tile wrong
    broker.Subscribe(plant.DataFilter(), 0);   // a frame more or less is a display's matter
    broker.Subscribe(plant.LimitsFilter(), 1); // nor may the limits in force be missed
    broker.Subscribe(plant.AlarmStateFilter(), 1);
    // The alarms go out through the same connection and wait for it while it is away.
    AlarmOutbox outbox([&broker](const QByteArray& topic, const QByteArray& payload, bool retain,
                                 QString* why) { return broker.Publish(topic, payload, retain, why); });
    // The arrival time is this computer's clock in UTC, whatever time the payload claims. Alarms
    // the message raised are moved to the outbox in the same call, so they do not pile up in the
    // plant between messages.
    broker.onMessage = [&](const QByteArray& topic, const QByteArray& payload, bool retained) {
        plant.Handle(topic, payload, QDateTime::currentDateTimeUtc(), retained);
        if (plant.HasOutgoing()) {
            for (OutgoingMessage& m : plant.TakeOutgoing()) {
                outbox.Add(std::move(m));
            }
        }
    };
    broker.onAcknowledged = [&outbox](int messageId) { outbox.Acknowledged(messageId); };
    broker.onConnected = [&] {
        plant.SetBroker(true, QStringLiteral("%1 connected").arg(brokerName));
        Say(err, QStringLiteral("%1 connected, topics %2, %3, %4 and %5%6")
                     .arg(brokerName, QString::fromUtf8(plant.StatusFilter()),
                          QString::fromUtf8(plant.DataFilter()),
                          QString::fromUtf8(plant.LimitsFilter()),
                          QString::fromUtf8(plant.AlarmStateFilter()),
                          o.rules.publish ? QStringLiteral("; alarms on %1/NAME/alarm")
                                                .arg(o.broker.topicPrefix)
                                          : QStringLiteral("; no alarms published")));
        outbox.Connected();
    };
    broker.onLost = [&](const QString& reason) {
        const QString text = QStringLiteral("%1 lost (%2): trying again").arg(brokerName, reason);
        plant.SetBroker(false, text);
        Say(err, text);
        outbox.Lost();
    };

    // The connection is tried again in the background, after 1, 2, 4 ... 30 s.
    broker.onNotReached = [&](const QString& reason) {
        const QString text = QStringLiteral("%1; trying again").arg(reason);
        plant.SetBroker(false, text);
        Say(err, text);
        outbox.Lost();
    };

    // Once a second the finished seconds and the events go to the history.
    QTimer historyTimer;
    // The health last reported, against which the timer compares. It starts from the present
    // health, so a problem already printed when the history was opened is not printed again a
    // second later.
    HistoryHealth healthSaid;
    if (history) {
        healthSaid = history->Health();
        plant.SetHistory(true, o.keepDays, HistoryText(*history, healthSaid));
        // The lambda uses this function's locals by reference. That holds because timers fire only
        // while events are processed, which happens in the waits further down, before those locals
        // go.
        QObject::connect(&historyTimer, &QTimer::timeout, &historyTimer, [&] {
            history->Write(plant.TakeHistory(QDateTime::currentMSecsSinceEpoch()));
            const HistoryHealth h = history->Health();
            SayHistory(err, *history, h, healthSaid);
            healthSaid = h;
            plant.SetHistory(true, o.keepDays, HistoryText(*history, h));
        });
        historyTimer.start(1000);
    }

    // What the broker connection left out, and how the alarms for it stand, for the page.
    QTimer leftOut;
    long long alarmsDroppedSaid = 0;
    // These counters are polled because nothing here calls back when they change.
    QObject::connect(&leftOut, &QTimer::timeout, &leftOut, [&] {
        plant.SetLeftOut(broker.MessagesTooLarge(), broker.MessagesDropped());
        // Runs every second while the connection is up, not just after a connect, so
        // AlarmOutbox::Connected has to bear being called again and again.
        if (broker.Connected()) {
            outbox.Connected(); // after a hand-over that failed
        }
        plant.SetAlarmOutbox(static_cast<long long>(outbox.Waiting()), outbox.Dropped(),
                             outbox.Problem());
        // Says the running total once for each second in which it grew, not once per dropped
        // message.
        if (outbox.Dropped() != alarmsDroppedSaid) {
            alarmsDroppedSaid = outbox.Dropped();
            Say(err, QStringLiteral("%1 alarm messages dropped so far: more than %2 waited "
                                    "for the broker")
                         .arg(alarmsDroppedSaid)
                         .arg(AlarmOutbox::waitingDefault));
        }
    });
    leftOut.start(1000);

    // Set up before the broker starts, so that a signal during connecting also leads through the
    // orderly end below.
    cli::StopOnSignal stop;
    server.Start();
    // Has to come before Start: set afterwards, it could overwrite what a callback had already
    // reported about the connection.
    plant.SetBroker(false, QStringLiteral("%1: connecting").arg(brokerName));
    broker.Start(brokerOptions);
    // The hour only bounds a single wait; the loop then waits again. A signal ends the wait
    // through the condition, without the hour having to pass.
    while (!stop.Caught()) {
        ui::WaitUntil([&] { return stop.Caught(); }, 3600.0);
    }
    // The last alarms are given a moment to reach a broker that is there.
    if (broker.Connected()) {
        // Ends as soon as nothing waits, at the latest after alarmDrainSeconds. It needs the
        // running connection, so it stands before broker.Stop().
        ui::WaitUntil([&] { return outbox.Waiting() == 0; }, alarmDrainSeconds);
    }
    // Without a connection there was no wait, and everything still in the outbox is counted here.
    if (outbox.Waiting() > 0) {
        Say(err, QStringLiteral("%1 alarm messages not taken by the broker at the end")
                     .arg(outbox.Waiting()));
    }
    // Stopped before the last take from the plant, so that no message adds to the history after
    // it.
    broker.Stop();
    if (history) {
        // What the broker brought last, the second under way included.
        history->Write(plant.TakeHistory(QDateTime::currentMSecsSinceEpoch(), -1000));
        history->Stop(5.0);
        // Health is read after Stop, so that a failure or a loss in the last write is still
        // reported.
        SayHistory(err, *history, history->Health(), healthSaid);
    }
    Say(err, QStringLiteral("stopped"));
    return cli::EXIT_OK;
}

} // namespace dashboard
