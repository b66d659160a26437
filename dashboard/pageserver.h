#pragma once

// The plant overview's web page over HTTP, and its live updates over a WebSocket. The
// page is read-only: GET of the page's own files, the chart library and the current
// state as JSON; nothing a browser sends changes anything. Updates go out at most four
// times a second, whatever the rate of the frames: each is what changed since the one
// before, and a page that connects gets the whole state first.

#include "dashboard/plant.h"

#include <QFuture>

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServer>
#include <QString>
#include <QTimer>

#include <vector>

class QHttpServerRequest;
class QHttpServerResponse;
class QWebSocket;

namespace dashboard {

class HistoryStore;

class PageServer {
public:
    // chartLibrary: the chart library's script, empty when it could not be read (the page
    // then shows the figures without trends).
    // history: where the ranges of /history and /history.csv come from, null when none is
    // kept; keepDays bounds the ranges asked.
    PageServer(Plant& plant, QByteArray chartLibrary, HistoryStore* history = nullptr,
               int keepDays = 90);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Takes the address; the port taken (the one asked, or a free one for 0), or 0 with
    // the reason.
    quint16 Listen(const QHostAddress& address, int port, QString* error);
    // Starts the updates: every interval, the plant's figures and what changed.
    void Start(int intervalMs = 250);
    // One update now.
    void Push();

    // Pages connected at most; a further one is turned away.
    static constexpr size_t clientLimit = 64;
    // A page that has this much waiting to be sent does not keep up: it is closed and,
    // when it comes again, starts afresh from the whole state.
    static constexpr qint64 backlogLimit = 8 * 1024 * 1024;

private:
    QFuture<QHttpServerResponse> HistoryReply(const QHttpServerRequest& request, bool csv);
    void Accept();
    void Drop(QWebSocket* socket);
    static void Send(QWebSocket* socket, const QString& text);

    Plant& plant;
    QByteArray chart;
    HistoryStore* history;
    int keepDays;
    QHttpServer http;
    QTimer ticker;
    std::vector<QWebSocket*> pages;   // up to date with the last update
    std::vector<QWebSocket*> joining; // get the whole state at the next update
};

} // namespace dashboard
