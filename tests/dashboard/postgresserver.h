#pragma once

// A PostgreSQL server of the test's own, from Debian's postgresql: a new cluster made by
// initdb in a scratch directory, reached only through a Unix socket in that directory (no
// TCP port at all, so nothing to collide with a test beside it), with the superuser
// "pelko" trusted there. PostgreSQL refuses to run as root: a test run as root makes the
// directory the user nobody's and runs initdb and the server as nobody.

#include "dashboard/historytarget.h"
#include "ui/eventwait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace pgtest {

// The newest server programs Debian installed, empty when there are none.
inline QString ServerBinaries() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (QFile::exists(bin + QStringLiteral("/initdb"))) {
            return bin;
        }
    }
    return {};
}

// Asks the condition every 50 ms, within the limit: for what another process does.
inline bool Poll(const std::function<bool()>& done, double limitSeconds) {
    QTimer tick;
    tick.start(50);
    return ui::WaitUntil(done, limitSeconds);
}

class PostgresServer {
public:
    // dir: a new empty directory with a short path (the socket's path is bounded).
    explicit PostgresServer(QString directory) : dir(std::move(directory)) {}
    ~PostgresServer() { Stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Makes the cluster the first time, then starts the server and waits until it takes
    // connections; false with the reason.
    bool Start(QString* why) {
        const QString bin = ServerBinaries();
        if (bin.isEmpty()) {
            *why = QStringLiteral("no PostgreSQL server installed (Debian package postgresql)");
            return false;
        }
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr ||
                ::chown(QFile::encodeName(dir).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                *why = QStringLiteral("run as root, and the user nobody cannot have %1").arg(dir);
                return false;
            }
            asUser = {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
        }
        const QString data = QDir(dir).filePath(QStringLiteral("data"));
        if (!QFile::exists(data)) {
            QProcess initdb;
            initdb.setProcessChannelMode(QProcess::MergedChannels);
            Run(initdb, bin + QStringLiteral("/initdb"),
                {"-D", data, "-U", "pelko", "-A", "trust", "--no-sync", "-E", "UTF8",
                 "--locale=C"});
            if (!Poll([&] { return initdb.state() == QProcess::NotRunning; }, 60.0) ||
                initdb.exitCode() != 0) {
                *why = QStringLiteral("initdb failed: %1")
                           .arg(QString::fromLocal8Bit(initdb.readAll()).trimmed());
                initdb.kill();
                initdb.waitForFinished(5000);
                return false;
            }
        }
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.setStandardOutputFile(QDir(dir).filePath(QStringLiteral("server.log")),
                                     QIODevice::Append);
        // Durability is not what the tests look at: no syncs.
        Run(server, bin + QStringLiteral("/postgres"),
            {"-D", data, "-k", dir, "-c", "listen_addresses=", "-c", "fsync=off", "-c",
             "synchronous_commit=off", "-c", "full_page_writes=off", "-c", "max_connections=20",
             "-c", "shared_buffers=16MB"});
        const QString pidFile = QDir(data).filePath(QStringLiteral("postmaster.pid"));
        // The pid file's last line says "ready" once connections are taken.
        const bool ready = Poll(
            [&] {
                QFile f(pidFile);
                return server.state() == QProcess::NotRunning ||
                       (f.open(QIODevice::ReadOnly) && f.readAll().contains("ready"));
            },
            60.0);
        if (!ready || server.state() == QProcess::NotRunning) {
            QFile log(QDir(dir).filePath(QStringLiteral("server.log")));
            log.open(QIODevice::ReadOnly);
            *why = QStringLiteral("the server did not start: %1")
                       .arg(QString::fromLocal8Bit(log.readAll().right(600)).trimmed());
            Stop();
            return false;
        }
        QFile f(pidFile);
        f.open(QIODevice::ReadOnly);
        pid = f.readLine().trimmed().toLongLong();
        return pid > 0;
    }

    // A fast shutdown: connections are ended, the server stops.
    void Stop() {
        if (pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGINT);
            pid = 0;
        }
        if (server.state() != QProcess::NotRunning &&
            !Poll([&] { return server.state() == QProcess::NotRunning; }, 30.0)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    // The database "postgres" as the superuser, through the socket.
    dashboard::HistoryTarget Target() const {
        dashboard::HistoryTarget t;
        t.kind = dashboard::HistoryTarget::Kind::PostgreSQL;
        t.host = dir;
        t.database = QStringLiteral("postgres");
        t.user = QStringLiteral("pelko");
        return t;
    }
    QString Url() const {
        return QStringLiteral("postgresql://pelko@/postgres?host=%1").arg(dir);
    }

private:
    void Run(QProcess& p, const QString& program, const QStringList& args) {
        if (asUser.isEmpty()) {
            p.start(program, args);
        } else {
            // Debian keeps it in /usr/sbin, which not every PATH has.
            QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
            if (runuser.isEmpty()) {
                runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                                         {QStringLiteral("/usr/sbin"),
                                                          QStringLiteral("/sbin")});
            }
            p.start(runuser.isEmpty() ? QStringLiteral("runuser") : runuser,
                    asUser + QStringList{program} + args);
        }
    }

    QString dir;
    QStringList asUser;
    QProcess server;
    qint64 pid = 0;
};

} // namespace pgtest
