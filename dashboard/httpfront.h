#pragma once

// The page's HTTP server: a listening socket of its own that reads every request within
// the bounds of ServerBounds before anything is made of it, and answers GET and HEAD from
// its routes. It never takes a body; a further request on a connection is read only once
// the answer before it has been taken; an answer goes to the system a chunk at a time, so
// a client that does not read holds the server's memory for one answer at most, and all
// such clients together at most heldBytes. A request for a WebSocket place is checked and
// handed on with its head unread, for the WebSocket server to take.
//
// Every request must name, as Host, a name the server answers to (hostcheck.h).

#include "dashboard/hostcheck.h"
#include "dashboard/httphead.h"
#include "dashboard/serverbounds.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

namespace dashboard {

using HeaderFields = std::vector<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    const HttpHead& head;
    QHostAddress peer;
    QUrlQuery Query() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray mime; // Content-Type, when there is a body
    QByteArray body;
    HeaderFields fields; // further fields of this answer
    // The body stays in memory anyway (a page file): it is not counted as held for the
    // client that has yet to take it.
    bool resident = false;

    // An answer of a few words, as plain text.
    static HttpResponse Text(int status, const QByteArray& text);
};

// The reason phrase of a status this server answers with.
QByteArray StatusText(int status);

class HttpFront {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // An answer that is made elsewhere (a database's thread): the handler gets the request
    // and a reply to call once, on the server's thread. The connection waits for it as
    // for a client that does not take its answer: after stallSeconds it is closed, and a
    // reply that comes later is dropped.
    using Reply = std::function<void(HttpResponse)>;
    using LaterHandler = std::function<void(const HttpRequest&, Reply)>;
    // A place for WebSockets: check answers a request it refuses (Origin, version), or
    // nothing; take then gets the connection with the request's head still unread.
    struct Upgrade {
        std::function<std::optional<HttpResponse>(const HttpRequest&)> check;
        std::function<void(QTcpSocket*)> take;
    };

    // What the server did since it started, for its tests and its log.
    struct Counts {
        long long accepted = 0;
        long long answered = 0;   // answers wholly taken by their clients
        long long turnedAway = 0; // connections refused at the door (limits)
        long long displaced = 0;  // waiting connections closed to make room
        long long timedOut = 0;   // heads that did not come, answers not taken
        long long handedOn = 0;   // WebSocket requests handed on
    };

    HttpFront(const ServerBounds& bounds, HostAllowList hosts);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Takes the address; the port taken (the one asked, or a free one for 0), or 0 with
    // the reason.
    quint16 Listen(const QHostAddress& address, int port, QString* error);

    // GET (and HEAD, which answers the same without the body) of path.
    void Get(const QByteArray& path, Handler handler);
    void GetLater(const QByteArray& path, LaterHandler handler);
    void WebSocket(const QByteArray& path, Upgrade upgrade);
    // Fields every answer carries (the page's security policy).
    void SetCommonFields(HeaderFields fields);
    // Bytes held elsewhere for clients of this server (the pages' updates): counted with
    // the server's own against heldBytes.
    std::function<qint64()> heldElsewhere;

    // Bytes held for the clients of the open connections: answers not yet handed to the
    // system and what the system has not yet taken.
    qint64 HeldBytes() const;
    int OpenConnections() const { return static_cast<int>(open.size()); }
    const Counts& Counted() const { return counts; }
    const ServerBounds& Bounds() const { return bounds; }

private:
    class Connection;
    void Accept();
    void TurnAway(QTcpSocket* socket, int status, const QByteArray& why);
    bool MakeRoom(const QHostAddress& peer);
    void ReadHead(Connection* c);
    void Dispatch(Connection* c, const HttpHead& head);
    void Answer(Connection* c, const HttpResponse& response, bool withBody, bool close);
    // A route's answer, held to heldBytes.
    void Held(Connection* c, HttpResponse response, bool get, bool close);
    void Pump(Connection* c);
    void Answered(Connection* c);
    void Linger(Connection* c);
    void TimeUp(Connection* c);
    void Drop(Connection* c);
    void Forget(Connection* c);

    ServerBounds bounds;
    HostAllowList hosts;
    QTcpServer listener;
    QElapsedTimer clock;
    std::map<QByteArray, Handler> routes;
    std::map<QByteArray, LaterHandler> laterRoutes;
    std::map<QByteArray, Upgrade> upgrades;
    HeaderFields common;
    std::vector<Connection*> open;
    Counts counts;
};

} // namespace dashboard
