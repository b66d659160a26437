#include "dashboard/pageserver.h"

#include "dashboard/historystore.h"
#include "dashboard/plantjson.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QPromise>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

namespace dashboard {

namespace {

QByteArray PageFile(const QString& name) {
    QFile file(QStringLiteral(":/page/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QHttpServerResponse Reply(const QByteArray& mime, const QByteArray& body) {
    if (body.isEmpty()) {
        return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
    }
    return QHttpServerResponse(mime, body);
}

// A page of another site must not read the plant through a visitor's browser: a
// browser's WebSocket names the page it comes from, and that must be this server as the
// browser reached it. Programs that send no origin are let in.
bool SameOrigin(const QWebSocket& socket) {
    const QString origin = socket.origin();
    if (origin.isEmpty()) {
        return true;
    }
    const QUrl from(origin);
    const QUrl to = socket.requestUrl();
    return from.host().compare(to.host(), Qt::CaseInsensitive) == 0 &&
           from.port(from.scheme() == QLatin1String("https") ? 443 : 80) ==
               to.port(to.scheme() == QLatin1String("wss") ? 443 : 80);
}

QFuture<QHttpServerResponse> Ready(QHttpServerResponse response) {
    QPromise<QHttpServerResponse> promise;
    QFuture<QHttpServerResponse> future = promise.future();
    promise.start();
    promise.addResult(std::move(response));
    promise.finish();
    return future;
}

QHttpServerResponse Plain(QHttpServerResponder::StatusCode code, const QString& text) {
    return QHttpServerResponse("text/plain; charset=utf-8", text.toUtf8() + '\n', code);
}

const QElapsedTimer& SteadyClock() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}

} // namespace

PageServer::PageServer(Plant& plant_, QByteArray chartLibrary, HistoryStore* history_,
                       int keepDays_)
    : plant(plant_), chart(std::move(chartLibrary)), history(history_), keepDays(keepDays_) {
    using Method = QHttpServerRequest::Method;
    const QByteArray index = PageFile(QStringLiteral("index.html"));
    const QByteArray script = PageFile(QStringLiteral("dashboard.js"));
    const QByteArray historyScript = PageFile(QStringLiteral("history.js"));
    const QByteArray style = PageFile(QStringLiteral("dashboard.css"));
    http.route(QStringLiteral("/"), Method::Get,
               [index] { return Reply("text/html; charset=utf-8", index); });
    http.route(QStringLiteral("/dashboard.js"), Method::Get,
               [script] { return Reply("text/javascript; charset=utf-8", script); });
    http.route(QStringLiteral("/history.js"), Method::Get, [historyScript] {
        return Reply("text/javascript; charset=utf-8", historyScript);
    });
    http.route(QStringLiteral("/dashboard.css"), Method::Get,
               [style] { return Reply("text/css; charset=utf-8", style); });
    http.route(QStringLiteral("/chart.js"), Method::Get,
               [this] { return Reply("text/javascript; charset=utf-8", chart); });
    http.route(QStringLiteral("/state"), Method::Get, [this] {
        return Reply("application/json", FullJson(plant, QDateTime::currentDateTimeUtc()));
    });
    // A sensor's history over a range, for the chart and as a download.
    http.route(QStringLiteral("/history"), Method::Get,
               [this](const QHttpServerRequest& request) { return HistoryReply(request, false); });
    http.route(QStringLiteral("/history.csv"), Method::Get,
               [this](const QHttpServerRequest& request) { return HistoryReply(request, true); });
    // The live updates: the WebSocket handshake is taken over by the server's WebSocket
    // side once this route accepts it; anything else asked of this place is refused.
    http.route(QStringLiteral("/live"), Method::Get,
               [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                   if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0) {
                       responder.write(QHttpServerResponder::StatusCode::BadRequest);
                   }
               });
    http.afterRequest([](QHttpServerResponse&& response) {
        // Only our own files run in the page, it is never framed, and nothing is guessed.
        response.addHeader("Content-Security-Policy",
                           "default-src 'none'; script-src 'self'; style-src 'self'; "
                           "connect-src 'self'; img-src 'self'; frame-ancestors 'none'; "
                           "base-uri 'none'; form-action 'none'");
        response.addHeader("X-Content-Type-Options", "nosniff");
        response.addHeader("Referrer-Policy", "no-referrer");
        response.addHeader("Cache-Control", "no-store");
        return std::move(response);
    });
    QObject::connect(&http, &QAbstractHttpServer::newWebSocketConnection, &http,
                     [this] { Accept(); });
    QObject::connect(&ticker, &QTimer::timeout, &http, [this] { Push(); });
}

PageServer::~PageServer() {
    for (QWebSocket* socket : pages) {
        delete socket;
    }
    for (QWebSocket* socket : joining) {
        delete socket;
    }
}

quint16 PageServer::Listen(const QHostAddress& address, int port, QString* error) {
    const quint16 taken = http.listen(address, static_cast<quint16>(port));
    if (taken == 0) {
        *error = QStringLiteral("the page's address %1:%2 cannot be taken (in use, or not "
                                "an address of this host)")
                     .arg(address.toString())
                     .arg(port);
    }
    return taken;
}

QFuture<QHttpServerResponse> PageServer::HistoryReply(const QHttpServerRequest& request,
                                                      bool csv) {
    using Code = QHttpServerResponder::StatusCode;
    if (history == nullptr) {
        return Ready(Plain(Code::NotFound, QStringLiteral("this dashboard keeps no history")));
    }
    RangeQuery query;
    const QString problem = ParseRangeQuery(request.query(), csv, keepDays,
                                            QDateTime::currentMSecsSinceEpoch(), &query);
    if (!problem.isEmpty()) {
        return Ready(Plain(Code::BadRequest, problem));
    }
    // Formatted on the reader's thread too; the server sends it from its own.
    return history->Range(query).then([query](const RangeResult& result) {
        if (!result.error.isEmpty()) {
            return Plain(Code::ServiceUnavailable,
                         QStringLiteral("the history cannot answer now (%1)").arg(result.error));
        }
        if (!query.csv) {
            return QHttpServerResponse("application/json", RangeJson(query, result));
        }
        QHttpServerResponse response("text/csv; charset=utf-8", RangeCsv(query, result));
        response.addHeader("Content-Disposition",
                           "attachment; filename=\"" + CsvFileName(query).toLatin1() + '"');
        return response;
    });
}

void PageServer::Start(int intervalMs) {
    ticker.start(intervalMs);
}

void PageServer::Accept() {
    while (http.hasPendingWebSocketConnections()) {
        QWebSocket* socket = http.nextPendingWebSocketConnection().release();
        if (socket == nullptr) {
            continue;
        }
        const bool ours = socket->requestUrl().path() == QLatin1String("/live");
        if (!ours || !SameOrigin(*socket) || pages.size() + joining.size() >= clientLimit) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          ours ? QStringLiteral("not served") : QStringLiteral("no such place"));
            socket->deleteLater();
            continue;
        }
        QObject::connect(socket, &QWebSocket::disconnected, &http,
                         [this, socket] { Drop(socket); });
        joining.push_back(socket);
    }
}

void PageServer::Drop(QWebSocket* socket) {
    for (auto* list : {&pages, &joining}) {
        list->erase(std::remove(list->begin(), list->end(), socket), list->end());
    }
    socket->deleteLater();
}

void PageServer::Send(QWebSocket* socket, const QString& text) {
    if (socket->bytesToWrite() > backlogLimit) {
        socket->abort(); // disconnected follows, and Drop
        return;
    }
    socket->sendTextMessage(text);
}

void PageServer::Push() {
    plant.Tick(static_cast<double>(SteadyClock().nsecsElapsed()) / 1e9);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray update = UpdateJson(plant, now);
    if (!update.isEmpty() && !pages.empty()) {
        const QString text = QString::fromUtf8(update);
        for (QWebSocket* socket : std::vector<QWebSocket*>(pages)) {
            Send(socket, text);
        }
    }
    if (!joining.empty()) {
        const QString text = QString::fromUtf8(FullJson(plant, now));
        for (QWebSocket* socket : std::exchange(joining, {})) {
            pages.push_back(socket);
            Send(socket, text);
        }
    }
}

} // namespace dashboard
