/*
 * Turns the command line into DashboardOptions and writes the help text. ParseDashboardArguments
 * walks the arguments once, splits each into a name and a value, and hands the pair to Option,
 * which stores it or returns an error text. An empty text means accepted throughout, and the first
 * error ends the walk, so the options are meaningful only while the error is empty. Options apply
 * in the order given, so a later one overrides an earlier one that writes the same field. The help
 * joins a fixed option table with limits filled in from the server's constants.
 */
#include "dashboard/options.h"

#include "cli/broker.h"
#include "cli/framejson.h"
#include "dashboard/alarmoutbox.h"
#include "dashboard/hostcheck.h"
#include "dashboard/plant.h"
#include "dashboard/serverbounds.h"
#include "monitor/trendstatistics.h"
#include "spc/controllimits.h"

namespace dashboard {

namespace {

// Options that take a value.
const char* const valued[] = {"--broker",     "--topic-prefix",      "--listen",  "--trend",
                              "--username",   "--password-file",     "--cafile",  "--chart-js",
                              "--allow-host", "--pages-per-address", "--history", "--keep-days",
                              "--baseline-parts", "--rules"};

// The table behind this decides whether the next argument is consumed as a value, so a new option
// with a value needs an entry there as well as a branch in Option. The match is exact and
// case-sensitive.
bool TakesValue(const QString& name) {
    for (const char* v : valued) {
        if (name == QLatin1String(v)) {
            return true;
        }
    }
    return false;
}

// ADDR:PORT with an address of this host's (IPv6 in brackets) and a port 0-65535.
QString ParseListen(const QString& text, DashboardOptions* o) {
    // Built before any check because every refusal below returns the same text.
    const QString problem =
        QStringLiteral("--listen needs ADDR:PORT, an IP address and a port 0-65535, not \"%1\"")
            .arg(text);
    // The last colon is the one before the port: "[::1]:8080" splits into "[::1]" and "8080". A
    // text without a colon, or with nothing before it, is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return problem;
    }
    QString host = text.left(colon);
    // QHostAddress parses the bare address, so the brackets come off first.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    QHostAddress address;
    // The only name accepted, and it means the IPv4 loopback; setAddress parses literal addresses
    // and looks no names up.
    if (host == QLatin1String("localhost")) {
        address = QHostAddress(QHostAddress::LocalHost);
    } else if (!address.setAddress(host)) {
        return problem;
    }
    // ok is false for an empty, non-numeric or overflowing port. Port 0 passes and leaves the
    // choice of a free port to the system. The options are written only after this check, so a
    // refused text leaves the earlier address and port in place.
    if (!ok || port < 0 || port > 65535) {
        return problem;
    }
    o->listenAddress = address;
    o->listenPort = port;
    return {};
}

// Applies one option and returns an empty text, or the reason it is refused. Several branches
// store the value before checking it, which is why the caller must stop at the first error. For an
// option without a value, value arrives empty.
QString Option(const QString& name, const QString& value, DashboardOptions* o) {
    cli::CliOptions& b = o->broker;
    if (name == QLatin1String("--help")) {
        o->help = true;
    } else if (name == QLatin1String("--version")) {
        o->version = true;
    } else if (name == QLatin1String("--broker")) {
        return cli::ParseHostPort(name, value, &b.brokerHost, &b.brokerPort);
    } else if (name == QLatin1String("--topic-prefix")) {
        b.topicPrefix = value;
        return cli::TopicPrefixProblem(value);
    } else if (name == QLatin1String("--listen")) {
        return ParseListen(value, o);
    } else if (name == QLatin1String("--trend")) {
        bool ok = false;
        o->trend = value.toInt(&ok);
        // toInt yields 0 with ok false on text that is no number, so ok is tested beside the
        // range. Both ends are allowed: 10000 passes, 10001 is refused.
        if (!ok || o->trend < monitor::trendMin || o->trend > trendLimit) {
            return QStringLiteral("--trend needs a whole number %1-%2, not \"%3\"")
                .arg(monitor::trendMin)
                .arg(trendLimit)
                .arg(value);
        }
    } else if (name == QLatin1String("--history")) {
        return ParseHistoryTarget(value, &o->history);
    } else if (name == QLatin1String("--no-history")) {
        // Replaces the SQLite target set before the walk with a default-built one. As the order
        // counts, a --history after this sets a target again.
        o->history = HistoryTarget{};
    } else if (name == QLatin1String("--keep-days")) {
        bool ok = false;
        o->keepDays = value.toInt(&ok);
        if (!ok || o->keepDays < 1 || o->keepDays > keepDaysLimit) {
            return QStringLiteral("--keep-days needs a whole number 1-%1, not \"%2\"")
                .arg(keepDaysLimit)
                .arg(value);
        }
    } else if (name == QLatin1String("--baseline-parts")) {
        bool ok = false;
        o->rules.baselineParts = value.toInt(&ok);
        // 0 is tested apart because it turns the baseline off and is no length; any other number
        // must lie within the two limits, so 10001 is refused.
        if (!ok || (o->rules.baselineParts != 0 &&
                    (o->rules.baselineParts < spc::baselineMin ||
                     o->rules.baselineParts > baselinePartsLimit))) {
            return QStringLiteral("--baseline-parts needs 0 or a whole number %1-%2, not \"%3\"")
                .arg(spc::baselineMin)
                .arg(baselinePartsLimit)
                .arg(value);
        }
    } else if (name == QLatin1String("--rules")) {
        QString why;
        const std::optional<spc::RuleSet> rules = spc::ParseRuleList(value, &why);
        // An empty optional means the list was refused, with the reason in why; the rule set
        // already in the options then stays as it was.
        if (!rules) {
            return QStringLiteral("--rules: %1").arg(why);
        }
        o->rules.rules = *rules;
    } else if (name == QLatin1String("--no-alarm-topic")) {
        o->rules.publish = false;
    } else if (name == QLatin1String("--allow-host")) {
        if (!IsHostName(value)) {
            return QStringLiteral("--allow-host needs a host name or address without a port, "
                                  "not \"%1\"")
                .arg(value);
        }
        // Appends, so the option may be repeated and each name adds to the earlier ones.
        o->allowHosts.append(value);
    } else if (name == QLatin1String("--pages-per-address")) {
        bool ok = false;
        o->pagesPerAddress = value.toInt(&ok);
        if (!ok || o->pagesPerAddress < 1 || o->pagesPerAddress > pagesPerAddressLimit) {
            return QStringLiteral("--pages-per-address needs a whole number 1-%1, not \"%2\"")
                .arg(pagesPerAddressLimit)
                .arg(value);
        }
    } else if (name == QLatin1String("--username")) {
        b.username = value;
        // An empty name can still arrive, as in "--username=" or an empty quoted argument.
        return value.isEmpty() ? QStringLiteral("--username needs a name") : QString();
    } else if (name == QLatin1String("--password")) {
        // Recognised only to be refused with a useful reason. The message leaves the value out, so
        // the password is not repeated in the output.
        return QStringLiteral("--password is not taken on the command line, where others "
                              "can read it: use --password-file or PELKO_MQTT_PASSWORD");
    } else if (name == QLatin1String("--password-file") || name == QLatin1String("--cafile") ||
               name == QLatin1String("--chart-js")) {
        // The three path options share this check, and the conditional below then picks the member
        // that is assigned. Whether the file exists is not looked at here.
        if (value.isEmpty()) {
            return QStringLiteral("%1 needs a path").arg(name);
        }
        (name == QLatin1String("--cafile")     ? b.cafile
         : name == QLatin1String("--chart-js") ? o->chartJs
                                               : b.passwordFile) = value;
    } else {
        return QStringLiteral("unknown option %1").arg(name);
    }
    return {};
}

} // namespace

// Expects the arguments without the program's name, since anything that does not start with "--"
// is refused. On an error the options may be partly filled.
ParsedDashboardArguments ParseDashboardArguments(const QStringList& args) {
    ParsedDashboardArguments result;
    DashboardOptions& o = result.options;
    // The default history is set before the walk so that --history and --no-history can override
    // it.
    o.history.kind = HistoryTarget::Kind::SQLite;
    o.history.file = DefaultHistoryFile();
    // Searched for ahead of the walk, so help is given even when other arguments are wrong or the
    // broker is absent. "-h" is known only here; the loop would refuse its single dash.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        o.help = true;
        return result;
    }
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i];
        if (!name.startsWith(QLatin1String("--"))) {
            result.error = QStringLiteral("unexpected argument \"%1\"").arg(name);
            return result;
        }
        QString value;
        // Only the first equals sign splits, so a value may contain more: "--username=a=b" gives
        // the name "--username" and the value "a=b". Without one, eq is -1.
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        // A value in the next argument is taken whatever it looks like, even with leading dashes.
        // The ++i below steps onto it, so the loop goes on with the argument after it.
        if (TakesValue(name) && eq < 0) {
            if (i + 1 >= args.size()) {
                result.error = QStringLiteral("%1 needs a value").arg(name);
                return result;
            }
            value = args[++i];
        } else if (!TakesValue(name) && eq > 0 && name != QLatin1String("--password")) {
            result.error = QStringLiteral("%1 takes no value").arg(name);
            return result;
        }
        result.error = Option(name, value, &o);
        if (!result.error.isEmpty()) {
            return result;
        }
    }
    // Checked after the walk because --broker may stand anywhere; --version needs no broker.
    if (!o.version && o.broker.brokerHost.isEmpty()) {
        result.error = QStringLiteral("the broker is needed: --broker HOST:PORT");
    }
    return result;
}

// The figures come from a default-built ServerBounds and the classes' own constants, so the help
// follows a change to them. Each arg call fills the lowest marker left, so the calls must keep the
// order %1 to %12. Byte counts are divided down to the unit the text names.
QString BoundsText() {
    const ServerBounds b;
    return QStringLiteral(
               "\n"
               "Bounds, whatever clients send: a request's head %1 KiB (its line %2 KiB), no\n"
               "body; at most %3 connections for requests, %4 from one address, each closed\n"
               "when its request has not come whole within %5 s or its answer has not been\n"
               "taken for %6 s; at most %7 pages following the updates; %8 MiB held for\n"
               "clients that do not read. From the broker: messages of %9 KiB at most, %10\n"
               "MiB of them waiting; %11 sensors, those gone over an hour or never online\n"
               "giving way to new ones. To the broker: %12 alarm messages waiting, the oldest\n"
               "dropped beyond.\n")
        .arg(b.head.head / 1024)
        .arg(b.head.requestLine / 1024)
        .arg(b.connections)
        .arg(b.connectionsPerAddress)
        .arg(b.headSeconds)
        .arg(b.stallSeconds)
        .arg(b.pages)
        .arg(b.heldBytes / (1024 * 1024))
        .arg(cli::Broker::messageLimit / 1024)
        .arg(cli::Broker::inboxLimit / (1024 * 1024))
        .arg(Plant::sensorLimit)
        .arg(AlarmOutbox::waitingDefault);
}

// The ranges and defaults in this table are plain text: a change to a limit or default in the code
// must be made here too. Only the part added by BoundsText is computed.
QString DashboardUsage() {
    return QStringLiteral(
               "Usage: pelko-dashboard --broker HOST:PORT [options]\n"
               "\n"
               "The plant at a glance: every sensor that pelko-cli publish puts into the MQTT\n"
               "broker, live on one web page (state, gloss, trend, mean, standard deviation, bad\n"
               "parts, Cp and Cpk against the sensor's band), its parts judged by the run rules\n"
               "of a control chart, each alarm published on PREFIX/NAME/alarm.\n"
               "\n"
               "Options:\n"
               "  --broker HOST:PORT      the MQTT broker (8883 with TLS)\n"
               "  --topic-prefix PREFIX   topics PREFIX/NAME/status and PREFIX/NAME/data (pelko)\n"
               "  --listen ADDR:PORT      where the page is served (127.0.0.1:8080); the page has\n"
               "                          no access control: put it behind a reverse proxy\n"
               "  --allow-host NAME       a name the page is served under besides the listen\n"
               "                          address (the reverse proxy's); requests for other\n"
               "                          names are refused; may be given more than once\n"
               "  --pages-per-address N   pages following the updates from one address, 1-128\n"
               "                          (16); behind a reverse proxy all come from the proxy\n"
               "  --trend N               gloss values kept per sensor, 2-10000 (1000)\n"
               "  --username NAME         broker user; the password from --password-file or\n"
               "                          PELKO_MQTT_PASSWORD, never the command line\n"
               "  --password-file FILE    the broker password, first line\n"
               "  --cafile FILE           TLS to the broker, with this certificate authority\n"
               "  --chart-js FILE         the chart library\n"
               "                          (/usr/share/javascript/chart.js/chart.min.js)\n"
               "  --history FILE          the plant's history, a SQLite file\n"
               "                          (~/.local/state/pelko/dashboard-history.sqlite)\n"
               "  --history postgresql://USER@HOST:PORT/DATABASE\n"
               "                          the history on a PostgreSQL server; its password from\n"
               "                          PGPASSWORD or ~/.pgpass, never the command line\n"
               "  --no-history            keep no history\n"
               "  --keep-days N           days of history kept, 1-3650 (90)\n"
               "  --baseline-parts N      a sensor without a limits message (PREFIX/NAME/limits,\n"
               "                          from pelko-cli set-limits) gets control limits from\n"
               "                          its first N parts, 2-10000 (100); 0: none\n"
               "  --rules LIST            the run rules judged with those limits: numbers 1-8,\n"
               "                          all, none or default (1,2,5,6)\n"
               "  --no-alarm-topic        publish no alarms (PREFIX/NAME/alarm and the retained\n"
               "                          PREFIX/NAME/alarm/state): for a second overview\n"
               "  --help, --version\n"
               "\n"
               "Exit status: 0 stopped by SIGTERM or Ctrl-C, 2 a wrong command line, 6 a file\n"
               "that cannot be read, 8 the page's address cannot be taken.\n")
        .append(BoundsText());
}

} // namespace dashboard
