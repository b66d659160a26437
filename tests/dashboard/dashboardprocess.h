#pragma once

// pelko-dashboard in a process of its own on a free loopback port, for the end-to-end
// test, the screenshot and the benchmark. PELKO_DASHBOARD names the program.

#include "tests/dashboard/browser.h"
#include "ui/eventwait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace planttest {

// Starts it against the broker at brokerAddress (HOST:PORT), its messages into logPath,
// its history beside the log unless `more` names one (--history, --no-history), and
// waits until it serves and follows the broker. The page's address
// ("http://127.0.0.1:PORT/"), or empty when that did not happen within 20 s each. program:
// another build of it (a benchmark's comparison).
inline QString StartDashboardProcess(QProcess& dashboard, const QString& brokerAddress,
                                     const QString& logPath, const QStringList& more = {},
                                     const QString& program = QStringLiteral(PELKO_DASHBOARD)) {
    dashboard.setStandardErrorFile(logPath);
    QStringList args{"--broker", brokerAddress, "--listen", "127.0.0.1:0"};
    if (!more.contains(QStringLiteral("--history")) &&
        !more.contains(QStringLiteral("--no-history"))) {
        args << "--history" << QFileInfo(logPath).dir().filePath(QStringLiteral("history.sqlite"));
    }
    dashboard.start(program, args + more);
    QByteArray out;
    ui::WaitUntil(
        [&] {
            out += dashboard.readAllStandardOutput();
            return out.contains('\n') || dashboard.state() == QProcess::NotRunning;
        },
        20.0);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(http://127\\.0\\.0\\.1:\\d+/)\n"))
            .match(QString::fromUtf8(out));
    QFile log(logPath);
    const bool following = m.hasMatch() && browsertest::PollUntil(
                                               [&] {
                                                   if (!log.open(QIODevice::ReadOnly)) {
                                                       return false;
                                                   }
                                                   const bool subscribed = log.readAll().contains(
                                                       " connected, topics ");
                                                   log.close();
                                                   return subscribed;
                                               },
                                               20.0);
    return following ? m.captured(1) : QString();
}

} // namespace planttest
