#pragma once

// The plant overview's web page over HTTP, and its live updates over a WebSocket. The
// page is read-only: GET and HEAD of the page's own files, the chart library and the
// current state as JSON; nothing a browser sends changes anything. Updates go out at most
// four times a second, whatever the rate of the frames: each is what changed since the
// one before, and a page that connects gets the whole state first.
//
// Requests come through the bounded front (httpfront.h); a page that follows the updates
// is held to the bounds of ServerBounds too: so many pages in all and from one address,
// a sign of life asked for every pingSeconds, and no more waiting for it than it can
// take.

#include "dashboard/httpfront.h"
#include "dashboard/plant.h"

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <optional>
#include <vector>

namespace dashboard {

class PageServer {
public:
    // chartLibrary: the chart library's script, empty when it could not be read (the page
    // then shows the figures without trends).
    PageServer(Plant& plant, QByteArray chartLibrary, const ServerBounds& bounds,
               HostAllowList hosts);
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

    // Where further places of the page are added (their requests held to the same
    // bounds).
    HttpFront& Http() { return http; }
    int Pages() const { return static_cast<int>(pages.size()); }
    // Bytes waiting for the pages to take them.
    qint64 PagesBacklog() const;

private:
    struct Page {
        QWebSocket* socket;
        QPointer<QTcpSocket> connection; // under the WebSocket
        QHostAddress peer;
        bool joining = true;       // gets the whole state at the next update
        bool awaitingPong = false; // asked for a sign of life, none yet
    };

    std::optional<HttpResponse> CheckUpgrade(const HttpRequest& request) const;
    void TakeOn(QTcpSocket* socket);
    void Accept();
    void TurnAway(QWebSocket* socket, const QString& why);
    void Ping();
    void Drop(QWebSocket* socket);
    // Closes a page that does not keep up, dropping what waits for it.
    static void Cut(const Page& page);
    bool Send(const Page& page, const QString& text);
    void HoldWithinBounds();
    const QByteArray& State();

    Plant& plant;
    QByteArray chart;
    ServerBounds bounds;
    HttpFront http;
    QWebSocketServer live;
    QTimer ticker;
    QTimer pinger;
    std::vector<Page> pages;
    std::vector<QPointer<QWebSocket>> closing;  // turned away, their close under way
    std::vector<QPointer<QTcpSocket>> handedOn; // to the WebSocket server
    QByteArray state; // the whole state as JSON, made at most once per update
};

} // namespace dashboard
