#pragma once

// Debian's chromium, headless, driven through its DevTools protocol: the tests read the
// page's DOM as a visitor's browser builds it (scripts run, WebSocket updates applied),
// and the screenshot program takes a picture of it. One browser per test: each start
// costs seconds.

#include "ui/eventwait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <QWebSocket>

#include <unistd.h>

#include <functional>

#include <map>
#include <optional>

namespace browsertest {

// Waits for what no event announces (a file being written by another process): the
// condition is asked every 50 ms, within the limit.
inline bool PollUntil(const std::function<bool()>& done, double limitSeconds) {
    QTimer tick;
    tick.start(50);
    return ui::WaitUntil(done, limitSeconds);
}

class HeadlessBrowser {
public:
    // profile: a new empty directory for the browser's profile and its messages.
    explicit HeadlessBrowser(QString profile) : dir(std::move(profile)) {}
    ~HeadlessBrowser() {
        socket.abort();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // The browser named by PELKO_CHROMIUM, else chromium on the PATH (Debian's by default).
    static QString Program() {
        const QString chosen = qEnvironmentVariable("PELKO_CHROMIUM");
        if (!chosen.isEmpty()) {
            return chosen;
        }
        const QString found = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        return found.isEmpty() ? QStringLiteral("chromium") : found;
    }

    // Opens url in a window of the given size; false with the reason.
    bool Start(const QString& url, QSize window, QString* why) {
        QDir().mkpath(dir);
        process.setStandardOutputFile(QDir(dir).filePath(QStringLiteral("browser.log")));
        process.setStandardErrorFile(QDir(dir).filePath(QStringLiteral("browser.log")),
                                     QIODevice::Append);
        QStringList arguments{
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--hide-scrollbars", "--user-data-dir=" + QDir(dir).filePath("profile"),
            "--remote-debugging-port=0",
            QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()), url};
        // Chromium refuses to start as root with its sandbox on; anyone else keeps it.
        if (::geteuid() == 0) {
            arguments.prepend(QStringLiteral("--no-sandbox"));
        }
        process.start(Program(), arguments);
        if (!process.waitForStarted(10000)) {
            *why = QStringLiteral("chromium did not start: %1").arg(process.errorString());
            return false;
        }
        // The browser tells its DevTools port and path in this file once it listens.
        QFile active(QDir(dir).filePath(QStringLiteral("profile/DevToolsActivePort")));
        QStringList lines;
        PollUntil(
            [&] {
                if (active.open(QIODevice::ReadOnly)) {
                    lines = QString::fromUtf8(active.readAll()).split('\n', Qt::SkipEmptyParts);
                    active.close();
                }
                return lines.size() >= 2 || process.state() == QProcess::NotRunning;
            },
            60.0);
        if (lines.size() < 2) {
            *why = QStringLiteral("chromium did not open its DevTools port");
            return false;
        }
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString& text) {
                             const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
                             if (m.contains("id")) {
                                 replies[m.value("id").toInt()] = m;
                             }
                         });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(lines[0], lines[1])));
        if (!ui::WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; },
                           20.0)) {
            *why = QStringLiteral("the DevTools connection did not open");
            return false;
        }
        // The page the browser opened, and a session on it.
        QString target;
        for (const QJsonValue t :
             Call("Target.getTargets", {}, false).value("targetInfos").toArray()) {
            if (t.toObject().value("type").toString() == QLatin1String("page")) {
                target = t.toObject().value("targetId").toString();
            }
        }
        session = Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false)
                      .value("sessionId")
                      .toString();
        if (session.isEmpty()) {
            *why = QStringLiteral("no page to attach to");
            return false;
        }
        // The page's own area is the size asked for, whatever the window around it takes.
        Call("Emulation.setDeviceMetricsOverride", {{"width", window.width()},
                                                    {"height", window.height()},
                                                    {"deviceScaleFactor", 1},
                                                    {"mobile", false}});
        return true;
    }

    // The value of a JavaScript expression in the page; nothing when it threw or no
    // answer came.
    std::optional<QJsonValue> Evaluate(const QString& expression) {
        const QJsonObject r =
            Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
        if (!r.contains("result") || r.contains("exceptionDetails")) {
            return std::nullopt;
        }
        return r.value("result").toObject().value("value");
    }

    // Waits until the expression is true in the page, asking every 100 ms (a timer wakes
    // the wait: a test process may have nothing else that would).
    bool WaitFor(const QString& expression, double limitSeconds) {
        QTimer tick;
        tick.start(100);
        return ui::WaitUntil(
            [&] { return Evaluate(expression).value_or(QJsonValue()).toBool(); }, limitSeconds);
    }

    // The page as it shows, as PNG.
    QByteArray Screenshot() {
        return QByteArray::fromBase64(Call("Page.captureScreenshot", {{"format", "png"}})
                                          .value("data")
                                          .toString()
                                          .toLatin1());
    }

private:
    // One DevTools command and its result (empty when none came within 20 s).
    QJsonObject Call(const QString& method, const QJsonObject& params, bool onPage = true) {
        const int id = ++lastId;
        QJsonObject m{{"id", id}, {"method", method}, {"params", params}};
        if (onPage) {
            m.insert("sessionId", session);
        }
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
        ui::WaitUntil([&] { return replies.count(id) > 0; }, 20.0);
        const QJsonObject reply = replies[id];
        replies.erase(id);
        return reply.value("result").toObject();
    }

    QString dir;
    QProcess process;
    QWebSocket socket;
    QString session;
    int lastId = 0;
    std::map<int, QJsonObject> replies;
};

} // namespace browsertest
