#pragma once

// The command line of pelko-dashboard:
//   pelko-dashboard --broker HOST:PORT [--topic-prefix PREFIX] [--listen ADDR:PORT]
//                   [--trend N] [--username NAME] [--password-file FILE] [--cafile FILE]
//                   [--chart-js FILE] [--allow-host NAME]... [--pages-per-address N]
//                   [--history FILE|postgresql://...|--no-history] [--keep-days N]
//                   [--baseline-parts N] [--rules LIST] [--no-alarm-topic]
// Options as "--name VALUE" or "--name=VALUE". The broker's address, credentials and TLS
// are taken as pelko-cli publish takes them.

#include "cli/options.h"
#include "dashboard/historytarget.h"
#include "dashboard/sensor.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace dashboard {

struct DashboardOptions {
    bool help = false;
    bool version = false;
    // The broker part as pelko-cli publish has it: brokerHost, brokerPort, topicPrefix,
    // username, passwordFile, cafile.
    cli::CliOptions broker;
    // Loopback unless told: the page has no access control of its own.
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    int listenPort = 8080; // 0: any free port
    int trend = 1000;      // gloss values kept per sensor, as the monitor's longest trend
    // Names the page is served under besides the listen address (a reverse proxy's name):
    // a request for any other name is refused.
    QStringList allowHosts;
    // Pages that follow the live updates from one address (behind a reverse proxy, all).
    int pagesPerAddress = 16;
    // The chart library, where Debian's libjs-chart.js puts it.
    QString chartJs = QStringLiteral("/usr/share/javascript/chart.js/chart.min.js");
    // The plant's history: a SQLite file in the user's state directory unless told.
    HistoryTarget history;
    int keepDays = 90; // days of history kept; older is deleted
    // The run rules: limits from the first parts without a limits message, their rules,
    // and the alarms on the broker.
    RuleOptions rules;
};

struct ParsedDashboardArguments {
    DashboardOptions options;
    QString error; // empty when the command line is sound
};

// Longest trend: a hundred sensors at ten times the monitor's longest stay a few MB.
constexpr int trendLimit = 10000;
// Longest retention: ten years.
constexpr int keepDaysLimit = 3650;
// Most pages from one address: all the pages the server follows.
constexpr int pagesPerAddressLimit = 128;
// Longest baseline of first parts: the parts the trend can hold.
constexpr int baselinePartsLimit = 10000;

ParsedDashboardArguments ParseDashboardArguments(const QStringList& arguments);

QString DashboardUsage();
// The bounds the server keeps, as the usage states them.
QString BoundsText();

} // namespace dashboard
