/*
 * Serves the dashboard's page over HTTP and pushes the plant's state to open pages over
 * WebSockets. The HTTP front answers file and state requests; a live request passes CheckUpgrade,
 * goes through TakeOn to the WebSocket server for its handshake, and comes back in Accept as an
 * entry in pages. Once Start has set the timers going, Push ticks the plant and sends updates, and
 * Ping finds pages that no longer answer. Pages that fall behind are cut, by their own backlog or
 * by the total held for all clients.
 */
#include "dashboard/pageserver.h"

#include "dashboard/plantjson.h"
#include "dashboard/socketclose.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>

namespace dashboard {

namespace {

// A page turned away is given this long to take its close message before it is cut off.
constexpr int closeGraceMs = 2000;

// Reads from the resources built into the program. A missing file gives an empty array, which File
// answers with 404.
QByteArray PageFile(const QString& name) {
    QFile file(QStringLiteral(":/page/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// resident is set for bodies the server keeps for its whole life; the /state answer, rebuilt over
// time, leaves it at its default.
HttpResponse File(const QByteArray& mime, const QByteArray& body) {
    if (body.isEmpty()) {
        return HttpResponse::Text(404, "no such file");
    }
    HttpResponse r;
    r.mime = mime;
    r.body = body;
    r.resident = true;
    return r;
}

// Starts at the first call and counts on from there, unaffected by changes to the system's date
// and time.
const QElapsedTimer& SteadyClock() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}

} // namespace

// The page's files are read once and captured by value in their handlers. Other handlers capture
// this, so the object must stay where it was built. The WebSocket server does not listen itself;
// its connections come from TakeOn.
PageServer::PageServer(Plant& plant_, QByteArray chartLibrary, const ServerBounds& b,
                       HostAllowList hosts)
    : plant(plant_), chart(std::move(chartLibrary)), bounds(b), http(b, std::move(hosts)),
      live(QStringLiteral("pelko-dashboard"), QWebSocketServer::NonSecureMode) {
    const QByteArray index = PageFile(QStringLiteral("index.html"));
    const QByteArray script = PageFile(QStringLiteral("dashboard.js"));
    const QByteArray historyScript = PageFile(QStringLiteral("history.js"));
    const QByteArray alarmsScript = PageFile(QStringLiteral("alarms.js"));
    const QByteArray style = PageFile(QStringLiteral("dashboard.css"));
    http.Get("/", [index](const HttpRequest&) { return File("text/html; charset=utf-8", index); });
    http.Get("/dashboard.js", [script](const HttpRequest&) {
        return File("text/javascript; charset=utf-8", script);
    });
    http.Get("/history.js", [historyScript](const HttpRequest&) {
        return File("text/javascript; charset=utf-8", historyScript);
    });
    http.Get("/alarms.js", [alarmsScript](const HttpRequest&) {
        return File("text/javascript; charset=utf-8", alarmsScript);
    });
    http.Get("/dashboard.css",
             [style](const HttpRequest&) { return File("text/css; charset=utf-8", style); });
    http.Get("/chart.js",
             [this](const HttpRequest&) { return File("text/javascript; charset=utf-8", chart); });
    // The body comes from State's cache, so requests between two pushes share one rendering.
    http.Get("/state", [this](const HttpRequest&) {
        HttpResponse r;
        r.mime = "application/json";
        r.body = State();
        return r;
    });
    // The live updates: a WebSocket's request is checked here and its handshake left to
    // the WebSocket server; anything else asked of this place is refused by the front.
    http.WebSocket("/live", {[this](const HttpRequest& r) { return CheckUpgrade(r); },
                             [this](QTcpSocket* socket) { TakeOn(socket); }});
    // Only our own files run in the page, it is never framed, and nothing is guessed.
    http.SetCommonFields({
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
         "img-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
    });
    // Lets the front ask for the bytes waiting in page sockets, which have left its hands.
    http.heldElsewhere = [this] { return PagesBacklog(); };
    // live is the context of these connections and of those made in Accept, so they can be cut by
    // naming it as receiver.
    QObject::connect(&live, &QWebSocketServer::newConnection, &live, [this] { Accept(); });
    QObject::connect(&ticker, &QTimer::timeout, &live, [this] { Push(); });
    QObject::connect(&pinger, &QTimer::timeout, &live, [this] { Ping(); });
}

PageServer::~PageServer() {
    // The pages and those being turned away first: each refers to its connection.
    std::vector<QWebSocket*> sockets;
    // The list is emptied before any socket is aborted, so nothing can walk it while its sockets
    // go.
    for (const Page& p : std::exchange(pages, {})) {
        sockets.push_back(p.socket);
    }
    for (const QPointer<QWebSocket>& s : closing) {
        if (s) {
            sockets.push_back(s.data());
        }
    }
    for (QWebSocket* s : sockets) {
        // Without this, abort would report disconnected and run Drop during destruction.
        QObject::disconnect(s, nullptr, &live, nullptr);
        s->abort();
        delete s;
    }
    // Last, because a WebSocket may still use its connection until it is deleted. A connection
    // already gone is null here, and deleting null does nothing.
    for (const QPointer<QTcpSocket>& c : handedOn) {
        delete c.data();
    }
}

quint16 PageServer::Listen(const QHostAddress& address, int port, QString* error) {
    return http.Listen(address, port, error);
}

void PageServer::Start(int intervalMs) {
    ticker.start(intervalMs);
    pinger.start(static_cast<int>(bounds.pingSeconds * 1000.0));
}

// nullopt lets the handshake go ahead; a response refuses the request before the WebSocket server
// sees it.
std::optional<HttpResponse> PageServer::CheckUpgrade(const HttpRequest& request) const {
    const HttpHead& h = request.head;
    // A page of another site must not read the plant through a visitor's browser.
    if (!OriginMatches(h.Field("origin"), h.Field("host"))) {
        return HttpResponse::Text(403, "the live updates are for this server's own page only");
    }
    // The answer names the version that is served, so the client can tell what to ask for.
    if (h.Field("sec-websocket-version") != "13") {
        HttpResponse r = HttpResponse::Text(426, "WebSocket version 13 is served");
        r.fields.emplace_back("Sec-WebSocket-Version", "13");
        return r;
    }
    if (h.Field("sec-websocket-key").isEmpty()) {
        return HttpResponse::Text(400, "the WebSocket request has no key");
    }
    return std::nullopt;
}

// The WebSocket server closes a connection whose handshake fails and deletes it once it
// is closed; the connections are kept here as well, for those still open at the end.
void PageServer::TakeOn(QTcpSocket* socket) {
    // Connections deleted since the last call have become null and are swept out here, which keeps
    // the list from growing with every visitor.
    handedOn.erase(std::remove(handedOn.begin(), handedOn.end(), nullptr), handedOn.end());
    // Listed before the handshake starts, because Accept searches this list for the connection
    // under its WebSocket.
    handedOn.emplace_back(socket);
    live.handleConnection(socket);
}

// Takes all finished handshakes waiting, since one signal may find several.
void PageServer::Accept() {
    while (live.hasPendingConnections()) {
        QWebSocket* socket = live.nextPendingConnection();
        if (socket == nullptr) {
            continue;
        }
        // Nothing here reads messages from a page; the limits bound what a client can make the
        // server buffer.
        socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(bounds.pageMessageBytes));
        socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(bounds.pageMessageBytes));
        // An IPv4 client can appear as an IPv4-mapped IPv6 address. Both forms are reduced to the
        // same IPv4 address, so they count against one limit.
        bool v4 = false;
        const quint32 ipv4 = socket->peerAddress().toIPv4Address(&v4);
        const QHostAddress peer = v4 ? QHostAddress(ipv4) : socket->peerAddress();
        const auto fromPeer = std::count_if(pages.begin(), pages.end(),
                                            [&](const Page& p) { return p.peer == peer; });
        // Turned away with the reason, which the page shows.
        if (static_cast<int>(pages.size()) >= bounds.pages) {
            TurnAway(socket,
                     QStringLiteral("the dashboard serves %1 pages at most").arg(bounds.pages));
            continue;
        }
        // The newcomer is not yet in pages: with a limit of 16, the 16th page finds 15 and gets
        // in, the 17th finds 16 and is turned away.
        if (fromPeer >= bounds.pagesPerAddress) {
            TurnAway(socket, QStringLiteral("the dashboard serves %1 pages per address at most")
                                 .arg(bounds.pagesPerAddress));
            continue;
        }
        QObject::connect(socket, &QWebSocket::disconnected, &live,
                         [this, socket] { Drop(socket); });
        // The page is looked up by its socket each time, because entries move as the vector grows
        // and shrinks.
        QObject::connect(socket, &QWebSocket::pong, &live, [this, socket] {
            for (Page& p : pages) {
                if (p.socket == socket) {
                    p.awaitingPong = false;
                }
            }
        });
        QPointer<QTcpSocket> connection;
        // QWebSocket does not give out its TCP socket, so it is found by the peer's address and
        // port. Cut needs it; if none matches, connection stays null and Cut only aborts.
        for (const QPointer<QTcpSocket>& c : handedOn) {
            if (c && c->peerPort() == socket->peerPort() &&
                c->peerAddress() == socket->peerAddress()) {
                connection = c;
            }
        }
        pages.push_back({socket, connection, peer});
    }
}

// The socket never enters pages, so it counts against no page limit; closing keeps hold of it for
// the destructor. It is deleted once disconnected, or aborted after the grace time if the client
// does not finish the close.
void PageServer::TurnAway(QWebSocket* socket, const QString& why) {
    closing.erase(std::remove(closing.begin(), closing.end(), nullptr), closing.end());
    closing.emplace_back(socket);
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, why);
    // The guarded pointer is null if the socket went within the grace time.
    QTimer::singleShot(closeGraceMs, &live, [s = QPointer<QWebSocket>(socket)] {
        if (s) {
            s->abort();
            s->deleteLater();
        }
    });
}

// A page that did not answer the last ask is gone or does not read: it is closed.
void PageServer::Ping() {
    // Walks a copy, because a cut page leads to Drop, which erases from pages.
    for (const Page& p : std::vector<Page>(pages)) {
        if (p.awaitingPong) {
            Cut(p); // disconnected follows, and Drop
        }
    }
    // Each page left has until the next call to answer; its pong clears the flag.
    for (Page& p : pages) {
        p.awaitingPong = true;
        p.socket->ping();
    }
}

void PageServer::Drop(QWebSocket* socket) {
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [socket](const Page& p) { return p.socket == socket; }),
                pages.end());
    // Deleted later, not at once, because this runs inside the socket's own signal.
    socket->deleteLater();
}

// The descriptor is valid only while the connection is open, so the reset is set before the abort.
// Callers pass a copy of the page, since the abort can lead to its entry being erased.
void PageServer::Cut(const Page& page) {
    if (page.connection) {
        ResetOnClose(page.connection->socketDescriptor());
    }
    page.socket->abort();
}

qint64 PageServer::PagesBacklog() const {
    qint64 backlog = 0;
    for (const Page& p : pages) {
        backlog += p.socket->bytesToWrite();
    }
    return backlog;
}

bool PageServer::Send(const Page& page, const QString& text) {
    // Tested before the new text is queued, so a page can go over the bound by one message and is
    // cut at the next.
    if (page.socket->bytesToWrite() > bounds.pageBacklogBytes) {
        Cut(page); // disconnected follows, and Drop
        return false;
    }
    page.socket->sendTextMessage(text);
    return true;
}

// Past the bytes held for all clients together, the pages furthest behind are closed.
void PageServer::HoldWithinBounds() {
    qint64 held = http.HeldBytes() + PagesBacklog();
    // With a bound of 100, 30 held by the front and pages at 50 and 40, the total is 120: the page
    // at 50 goes, 70 remain and the other stays. If the front alone is over the bound, the loop
    // ends when no pages are left.
    while (held > bounds.heldBytes && !pages.empty()) {
        const auto furthest =
            std::max_element(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
                return a.socket->bytesToWrite() < b.socket->bytesToWrite();
            });
        // Copied because the erase below invalidates the iterator.
        const Page page = *furthest;
        held -= page.socket->bytesToWrite();
        pages.erase(furthest);
        // The entry is already erased, so Drop is kept out and the socket's deletion is arranged
        // here instead.
        QObject::disconnect(page.socket, nullptr, &live, nullptr);
        Cut(page);
        page.socket->deleteLater();
    }
}

// An empty cache means out of date. The reference holds only until the next Push clears it, so
// callers copy or convert it at once.
const QByteArray& PageServer::State() {
    if (state.isEmpty()) {
        state = FullJson(plant, QDateTime::currentDateTimeUtc());
    }
    return state;
}

void PageServer::Push() {
    // The plant is ticked before anything is rendered, so the update and the full state both show
    // the new time. The clock's nanoseconds become seconds: 2500000000 gives 2.5.
    plant.Tick(static_cast<double>(SteadyClock().nsecsElapsed()) / 1e9);
    state.clear();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray update = UpdateJson(plant, now);
    const bool anyJoining =
        std::any_of(pages.begin(), pages.end(), [](const Page& p) { return p.joining; });
    // An empty update means there is nothing to send. Joining pages are passed over, as the full
    // state they get below is rendered after the same tick.
    if (!update.isEmpty()) {
        const QString text = QString::fromUtf8(update);
        for (const Page& p : std::vector<Page>(pages)) {
            if (!p.joining) {
                Send(p, text);
            }
        }
    }
    if (anyJoining) {
        const QString text = QString::fromUtf8(State());
        // The flags are cleared first and the sockets noted, so sending can walk a copy while Send
        // cuts pages from the real list. From the next push these pages get updates only.
        std::vector<QWebSocket*> joining;
        for (Page& p : pages) {
            if (p.joining) {
                p.joining = false;
                joining.push_back(p.socket);
            }
        }
        for (const Page& p : std::vector<Page>(pages)) {
            if (std::find(joining.begin(), joining.end(), p.socket) != joining.end()) {
                Send(p, text);
            }
        }
    }
    // Comes last so that the texts just queued are counted.
    HoldWithinBounds();
}

} // namespace dashboard
