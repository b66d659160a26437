#include "dashboard/run.h"

#include "cli/broker.h"
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/interrupt.h"
#include "dashboard/options.h"
#include "dashboard/pageserver.h"
#include "dashboard/plant.h"
#include "ui/eventwait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

namespace dashboard {

namespace {

void Say(FILE* err, const QString& text) {
    std::fprintf(err, "pelko-dashboard: %s\n", text.toLocal8Bit().constData());
    std::fflush(err);
}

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

} // namespace

int RunDashboard(const QStringList& arguments, FILE* out, FILE* err) {
    const ParsedDashboardArguments parsed = ParseDashboardArguments(arguments);
    const DashboardOptions& o = parsed.options;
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
    brokerOptions.clientId =
        QStringLiteral("pelko-dashboard-%1").arg(QCoreApplication::applicationPid());
    const QString brokerName =
        QStringLiteral("broker %1:%2").arg(brokerOptions.host).arg(brokerOptions.port);

    Plant plant(o.broker.topicPrefix, o.trend);
    ServerBounds bounds;
    bounds.pagesPerAddress = o.pagesPerAddress;
    PageServer server(plant, ChartLibrary(o.chartJs, err), bounds,
                      HostAllowList(o.listenAddress, o.allowHosts));
    const quint16 port = server.Listen(o.listenAddress, o.listenPort, &error);
    if (port == 0) {
        Say(err, error);
        return EXIT_LISTEN;
    }
    const QString host = o.listenAddress.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(o.listenAddress.toString())
                             : o.listenAddress.toString();
    std::fprintf(out, "http://%s:%u/\n", host.toLocal8Bit().constData(), port);
    std::fflush(out);
    if (!o.allowHosts.isEmpty()) {
        Say(err, QStringLiteral("served under %1 and the names %2")
                     .arg(host, o.allowHosts.join(QStringLiteral(", "))));
    }

    cli::Broker broker;
    broker.Subscribe(plant.StatusFilter(), 1); // a lost status would leave a tile wrong
    broker.Subscribe(plant.DataFilter(), 0);   // a frame more or less is a display's matter
    broker.onMessage = [&plant](const QByteArray& topic, const QByteArray& payload, bool retained) {
        plant.Handle(topic, payload, QDateTime::currentDateTimeUtc(), retained);
    };
    broker.onConnected = [&] {
        plant.SetBroker(true, QStringLiteral("%1 connected").arg(brokerName));
        Say(err, QStringLiteral("%1 connected, topics %2 and %3")
                     .arg(brokerName, QString::fromUtf8(plant.StatusFilter()),
                          QString::fromUtf8(plant.DataFilter())));
    };
    broker.onLost = [&](const QString& reason) {
        const QString text = QStringLiteral("%1 lost (%2): trying again").arg(brokerName, reason);
        plant.SetBroker(false, text);
        Say(err, text);
    };

    // The connection is tried again in the background, after 1, 2, 4 ... 30 s.
    broker.onNotReached = [&](const QString& reason) {
        const QString text = QStringLiteral("%1; trying again").arg(reason);
        plant.SetBroker(false, text);
        Say(err, text);
    };

    // What the broker connection left out, for the page.
    QTimer leftOut;
    QObject::connect(&leftOut, &QTimer::timeout, &leftOut, [&] {
        plant.SetLeftOut(broker.MessagesTooLarge(), broker.MessagesDropped());
    });
    leftOut.start(1000);

    cli::StopOnSignal stop;
    server.Start();
    plant.SetBroker(false, QStringLiteral("%1: connecting").arg(brokerName));
    broker.Start(brokerOptions);
    while (!stop.Caught()) {
        ui::WaitUntil([&] { return stop.Caught(); }, 3600.0);
    }
    broker.Stop();
    Say(err, QStringLiteral("stopped"));
    return cli::EXIT_OK;
}

} // namespace dashboard
