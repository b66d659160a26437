// set-limits: control limits from a baseline of parts, published to the plant's broker as
// the retained limits message of one sensor, so that every dashboard judges that sensor's
// parts by them, also one that starts later; --clear removes them. The command talks to
// no sensor, and it succeeds only once the broker has acknowledged the message.

#include "cli/broker.h"
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/interrupt.h"
#include "cli/partsfile.h"
#include "spc/controllimits.h"
#include "spc/limitsmessage.h"
#include "ui/eventwait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <span>

namespace cli {

namespace {

// A file of parts larger than this is no baseline (a million parts take about 8 MB as
// text).
constexpr qint64 partsFileMax = 64 * 1024 * 1024;

// The text of the baseline: the option's own, a file, or standard input. False with the
// reason in *error when the file cannot be read.
bool BaselineText(const CliOptions& o, FILE* in, QByteArray* text, QString* error) {
    if (!o.baseline.isEmpty()) {
        *text = o.baseline.toUtf8();
        return true;
    }
    QFile file;
    const bool standardInput = o.partsFile == QLatin1String("-");
    const bool opened = standardInput
                            ? file.open(in, QIODevice::ReadOnly)
                            : (file.setFileName(o.partsFile), file.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = QStringLiteral("%1: %2").arg(o.partsFile, file.errorString());
        return false;
    }
    *text = file.read(partsFileMax + 1);
    if (text->size() > partsFileMax) {
        *error = QStringLiteral("%1: larger than %2 MB, no baseline")
                     .arg(o.partsFile)
                     .arg(partsFileMax / (1024 * 1024));
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(o.partsFile, file.errorString());
        return false;
    }
    return true;
}

// The limits message from the options' baseline; EXIT_OK, or the exit code with the reason.
int MakeMessage(const CliOptions& o, FILE* in, QByteArray* message, QString* error) {
    QByteArray text;
    if (!BaselineText(o, in, &text, error)) {
        return EXIT_FILE;
    }
    // A baseline typed on the command line is a wrong command line; one in a file is a
    // file that is not what it must be.
    const int refused = o.baseline.isEmpty() ? EXIT_FILE : EXIT_USAGE;
    const QString source = o.baseline.isEmpty() ? o.partsFile : QStringLiteral("--baseline");
    const PartsRead read = ReadParts(text);
    if (!read.error.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(source, read.error);
        return refused;
    }
    std::span<const double> parts(read.parts);
    if (o.last > 0) {
        if (parts.size() < static_cast<size_t>(o.last)) {
            *error = QStringLiteral("%1: %2 parts, fewer than --last %3")
                         .arg(source)
                         .arg(parts.size())
                         .arg(o.last);
            return refused;
        }
        parts = parts.last(static_cast<size_t>(o.last));
    }
    const spc::BaselineResult baseline = spc::LimitsFromBaseline(parts);
    if (!baseline.limits) {
        *error = QStringLiteral("%1: %2").arg(source, baseline.error);
        return refused;
    }
    *message = spc::LimitsMessage({*baseline.limits, o.rules, QDateTime::currentDateTimeUtc()});
    return EXIT_OK;
}

} // namespace

int RunSetLimits(const CliOptions& o, BrokerOptions brokerOptions, FILE* in, Output& out,
                 QString* error) {
    QByteArray message; // empty: --clear, which removes the retained message
    if (!o.clear) {
        if (const int code = MakeMessage(o, in, &message, error); code != EXIT_OK) {
            return code;
        }
    }
    const QByteArray topic = (o.topicPrefix + QLatin1Char('/') + o.sensorName + QLatin1Char('/') +
                              QLatin1String(spc::limitsTopicLevel))
                                 .toUtf8();

    StopOnSignal stop;
    Broker broker;
    int messageId = -1;
    bool acknowledged = false;
    QString trouble; // why the broker has not taken it yet
    const auto send = [&] {
        // Sent again at every new connection until acknowledged: the message is retained,
        // so a second copy leaves the same state.
        QString why;
        messageId = broker.Publish(topic, message, true, &why);
        if (messageId < 0) {
            trouble = why;
        }
    };
    broker.onConnected = send;
    broker.onLost = [&](const QString& reason) { trouble = reason; };
    broker.onNotReached = [&](const QString& reason) { trouble = reason; };
    broker.onAcknowledged = [&](int id) { acknowledged = acknowledged || id == messageId; };
    brokerOptions.clientId = QStringLiteral("pelko-set-limits-%1-%2")
                                 .arg(o.sensorName)
                                 .arg(QCoreApplication::applicationPid());
    broker.Start(brokerOptions);
    ui::WaitUntil([&] { return acknowledged || stop.Caught(); }, o.wait);
    broker.Stop();

    if (!acknowledged) {
        const QString where =
            QStringLiteral("%1:%2").arg(brokerOptions.host).arg(brokerOptions.port);
        *error = stop.Caught()
                     ? QStringLiteral("stopped before the broker %1 took the limits").arg(where)
                     : QStringLiteral("the broker %1 did not take the limits within %2 s%3")
                           .arg(where)
                           .arg(o.wait)
                           .arg(trouble.isEmpty() ? QString() : QStringLiteral(": ") + trouble);
        return EXIT_BROKER;
    }
    // What the broker holds now, as a subscriber prints it.
    const QByteArray line = topic + ' ' + (o.clear ? QByteArray("(cleared)") : message) + '\n';
    return out.Write(line) ? EXIT_OK : EXIT_FILE;
}

} // namespace cli
