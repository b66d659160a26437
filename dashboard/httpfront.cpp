#include "dashboard/httpfront.h"

#include "dashboard/socketclose.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace dashboard {

namespace {

// One address, whichever way the system shows it: an IPv4 client of a server that listens
// on every IPv6 address comes as an IPv4 address mapped into IPv6.
QHostAddress Peer(const QTcpSocket& socket) {
    const QHostAddress a = socket.peerAddress();
    bool v4 = false;
    const quint32 ipv4 = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ipv4) : a;
}

int Milliseconds(double seconds) {
    return static_cast<int>(std::clamp(seconds * 1000.0, 1.0, 1e9));
}

} // namespace

// One client's connection while it asks for pages and files; the socket is its child.
class HttpFront::Connection : public QObject {
public:
    enum class Phase {
        Head,   // reading a request's head
        Answer, // the answer goes out; further requests wait unread
        Linger, // answered and half closed: what still comes is dropped
    };

    explicit Connection(QTcpSocket* s) : socket(s) {
        socket->setParent(this);
        timer.setSingleShot(true);
    }

    QTcpSocket* socket;
    QHostAddress peer;
    Phase phase = Phase::Head;
    QTimer timer;
    qint64 waitingSince = 0; // ms on the server's clock, while in Head
    QByteArray seen;         // of the request's head so far (read in a transaction)
    QByteArray head;         // of the answer
    QByteArray body;
    qsizetype sent = 0; // of head and body, handed to the socket
    bool counted = false;
    bool closeAfter = false;
    qint64 dropped = 0; // bytes read and dropped while lingering

    qint64 Unsent() const { return head.size() + body.size() - sent; }
};

QUrlQuery HttpRequest::Query() const {
    return QUrlQuery(QString::fromLatin1(head.query));
}

HttpResponse HttpResponse::Text(int status, const QByteArray& text) {
    HttpResponse r;
    r.status = status;
    r.mime = "text/plain; charset=utf-8";
    r.body = text + '\n';
    return r;
}

QByteArray StatusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 421:
        return "Misdirected Request";
    case 426:
        return "Upgrade Required";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

HttpFront::HttpFront(const ServerBounds& b, HostAllowList allowed)
    : bounds(b), hosts(std::move(allowed)) {
    clock.start();
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this] { Accept(); });
    // Out of descriptors (or another shortage of the system's): the listener pauses
    // rather than being woken again at once for the same connection, and takes up
    // accepting again a moment later.
    QObject::connect(&listener, &QTcpServer::acceptError, &listener, [this] {
        listener.pauseAccepting();
        QTimer::singleShot(250, &listener, [this] { listener.resumeAccepting(); });
    });
}

HttpFront::~HttpFront() {
    for (Connection* c : open) {
        delete c;
    }
}

quint16 HttpFront::Listen(const QHostAddress& address, int port, QString* error) {
    if (!listener.listen(address, static_cast<quint16>(port))) {
        *error = QStringLiteral("the page's address %1:%2 cannot be taken (%3)")
                     .arg(address.toString())
                     .arg(port)
                     .arg(listener.errorString());
        return 0;
    }
    return listener.serverPort();
}

void HttpFront::Get(const QByteArray& path, Handler handler) {
    routes[path] = std::move(handler);
}

void HttpFront::GetLater(const QByteArray& path, LaterHandler handler) {
    laterRoutes[path] = std::move(handler);
}

void HttpFront::WebSocket(const QByteArray& path, Upgrade upgrade) {
    upgrades[path] = std::move(upgrade);
}

void HttpFront::SetCommonFields(HeaderFields fields) {
    common = std::move(fields);
}

qint64 HttpFront::HeldBytes() const {
    qint64 held = 0;
    for (const Connection* c : open) {
        held += c->socket->bytesToWrite() + (c->counted ? c->Unsent() : 0);
    }
    return held;
}

void HttpFront::Accept() {
    while (listener.hasPendingConnections()) {
        QTcpSocket* socket = listener.nextPendingConnection();
        if (socket == nullptr) {
            continue;
        }
        ++counts.accepted;
        const QHostAddress peer = Peer(*socket);
        const auto fromPeer = std::count_if(open.begin(), open.end(),
                                            [&](const Connection* c) { return c->peer == peer; });
        if (fromPeer >= bounds.connectionsPerAddress) {
            TurnAway(socket, 503, "too many connections from this address");
            continue;
        }
        if (static_cast<int>(open.size()) >= bounds.connections && !MakeRoom(peer)) {
            TurnAway(socket, 503, "the server has all the connections it keeps");
            continue;
        }
        auto* c = new Connection(socket);
        c->peer = peer;
        c->waitingSince = clock.elapsed();
        // Unread requests stay with the system, which holds the client back.
        socket->setReadBufferSize(bounds.head.head);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                                bounds.systemSendBytes);
        open.push_back(c);
        QObject::connect(socket, &QTcpSocket::readyRead, c, [this, c] {
            if (c->phase == Connection::Phase::Head) {
                ReadHead(c);
            } else if (c->phase == Connection::Phase::Linger) {
                c->dropped += c->socket->skip(c->socket->bytesAvailable());
                if (c->dropped > bounds.lingerBytes) {
                    Drop(c);
                }
            }
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, c, [this, c] {
            if (c->phase == Connection::Phase::Answer) {
                c->timer.start(Milliseconds(bounds.stallSeconds));
                Pump(c);
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, c, [this, c] { Drop(c); });
        QObject::connect(&c->timer, &QTimer::timeout, c, [this, c] { TimeUp(c); });
        c->timer.start(Milliseconds(bounds.headSeconds));
        if (socket->bytesAvailable() > 0) {
            ReadHead(c);
        }
    }
}

void HttpFront::TurnAway(QTcpSocket* socket, int status, const QByteArray& why) {
    ++counts.turnedAway;
    const QByteArray text = why + '\n';
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + StatusText(status) +
                  "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    socket->flush();
    socket->abort();
    socket->deleteLater();
}

// The connection that has waited longest for a request makes room for a new one, unless
// it is of the same address (which then is at its own limit soon enough).
bool HttpFront::MakeRoom(const QHostAddress& peer) {
    Connection* longest = nullptr;
    for (Connection* c : open) {
        if (c->phase == Connection::Phase::Head && c->peer != peer &&
            (longest == nullptr || c->waitingSince < longest->waitingSince)) {
            longest = c;
        }
    }
    if (longest == nullptr) {
        return false;
    }
    ++counts.displaced;
    Drop(longest);
    return true;
}

// The head is read inside a transaction of the socket, so that its bytes can be left
// unread for the WebSocket server; each byte is taken once, and the head is looked at
// again only when a line has ended or a bound is reached, so a client that sends a byte
// at a time costs no more than one that sends its head at once.
void HttpFront::ReadHead(Connection* c) {
    if (!c->socket->isTransactionStarted()) {
        c->socket->startTransaction();
        c->seen.clear();
    }
    const QByteArray fresh = c->socket->read(bounds.head.head - c->seen.size());
    c->seen += fresh;
    const bool lineEnded = fresh.contains('\n');
    const bool atBound = c->seen.size() >= bounds.head.head ||
                         (c->seen.size() >= bounds.head.requestLine && !c->seen.contains('\n'));
    if (!lineEnded && !atBound) {
        return;
    }
    const HeadResult r = dashboard::ReadHead(c->seen, bounds.head);
    if (r.status == HeadStatus::Incomplete) {
        return;
    }
    c->socket->rollbackTransaction();
    c->seen.clear();
    if (r.status == HeadStatus::Refused) {
        Answer(c, HttpResponse::Text(r.code, r.why), true, true);
    } else {
        Dispatch(c, r.head);
    }
}

void HttpFront::Dispatch(Connection* c, const HttpHead& head) {
    const bool close = !head.KeepAlive();
    const HttpRequest request{head, c->peer};
    const QByteArray host = head.Field("host");
    if (!hosts.Allows(host)) {
        Answer(c,
               HttpResponse::Text(421, "this server does not answer to the name \"" + host +
                                           "\": start pelko-dashboard with --allow-host NAME"),
               true, true);
        return;
    }
    if (const auto u = upgrades.find(head.path); u != upgrades.end()) {
        std::optional<HttpResponse> refusal;
        if (head.method != "GET" || !head.IsWebSocketUpgrade()) {
            refusal = HttpResponse::Text(400, "this place takes only a WebSocket");
        } else if (!head.crlf) {
            refusal = HttpResponse::Text(400, "a WebSocket's head ends its lines with CR LF");
        } else {
            refusal = u->second.check(request);
        }
        if (refusal) {
            Answer(c, *refusal, head.method != "HEAD", true);
            return;
        }
        ++counts.handedOn;
        QTcpSocket* socket = c->socket;
        QObject::disconnect(socket, nullptr, c, nullptr);
        socket->setParent(nullptr);
        Forget(c);
        u->second.take(socket);
        return;
    }
    c->socket->skip(head.size);
    const bool get = head.method == "GET";
    if (!get && head.method != "HEAD") {
        HttpResponse r = HttpResponse::Text(405, "only GET and HEAD are served");
        r.fields.emplace_back("Allow", "GET, HEAD");
        Answer(c, r, true, close);
        return;
    }
    if (const auto later = laterRoutes.find(head.path); later != laterRoutes.end()) {
        // Nothing more is read from the connection until the answer has gone.
        c->phase = Connection::Phase::Answer;
        c->timer.start(Milliseconds(bounds.stallSeconds));
        QPointer<Connection> waiting(c);
        later->second(request, [this, waiting, get, close](HttpResponse response) {
            if (waiting) {
                Held(waiting, std::move(response), get, close);
            }
        });
        return;
    }
    const auto route = routes.find(head.path);
    if (route == routes.end()) {
        Answer(c, HttpResponse::Text(404, "no such place"), get, close);
        return;
    }
    Held(c, route->second(request), get, close);
}

void HttpFront::Held(Connection* c, HttpResponse response, bool get, bool close) {
    const qint64 elsewhere = heldElsewhere ? heldElsewhere() : 0;
    if (!response.resident && get &&
        HeldBytes() + elsewhere + response.body.size() > bounds.heldBytes) {
        response = HttpResponse::Text(503, "the server holds all it may for clients that have "
                                           "not taken their answers: try again");
        response.fields.emplace_back("Retry-After", "5");
    }
    Answer(c, response, get, close);
}

void HttpFront::Answer(Connection* c, const HttpResponse& response, bool withBody, bool close) {
    c->phase = Connection::Phase::Answer;
    c->closeAfter = close;
    QByteArray& h = c->head;
    h = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + StatusText(response.status) +
        "\r\n";
    if (!response.mime.isEmpty()) {
        h += "Content-Type: " + response.mime + "\r\n";
    }
    h += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const HeaderFields* fields :
         {&response.fields, static_cast<const HeaderFields*>(&common)}) {
        for (const auto& [name, value] : *fields) {
            h += name + ": " + value + "\r\n";
        }
    }
    h += close ? "Connection: close\r\n\r\n" : "\r\n";
    c->body = withBody ? response.body : QByteArray();
    c->counted = !response.resident;
    c->sent = 0;
    c->timer.start(Milliseconds(bounds.stallSeconds));
    Pump(c);
}

void HttpFront::Pump(Connection* c) {
    while (c->Unsent() > 0 && c->socket->bytesToWrite() < bounds.chunkBytes) {
        const QByteArray& from = c->sent < c->head.size() ? c->head : c->body;
        const qsizetype at = c->sent < c->head.size() ? c->sent : c->sent - c->head.size();
        const qsizetype n = std::min<qsizetype>(from.size() - at, bounds.chunkBytes);
        c->socket->write(from.constData() + at, n);
        c->sent += n;
    }
    if (c->Unsent() == 0 && c->socket->bytesToWrite() == 0) {
        Answered(c);
    }
}

void HttpFront::Answered(Connection* c) {
    ++counts.answered;
    c->head.clear();
    c->body.clear();
    c->sent = 0;
    c->counted = false;
    if (c->closeAfter) {
        Linger(c);
        return;
    }
    c->phase = Connection::Phase::Head;
    c->waitingSince = clock.elapsed();
    c->timer.start(Milliseconds(bounds.headSeconds));
    if (c->socket->bytesAvailable() > 0) {
        // The next request of a client that sends them one after another: read in the
        // next turn, so that a long row of them does not hold the event loop.
        QTimer::singleShot(0, c, [this, c] {
            if (c->phase == Connection::Phase::Head) {
                ReadHead(c);
            }
        });
    }
}

void HttpFront::Linger(Connection* c) {
    c->phase = Connection::Phase::Linger;
    HalfClose(c->socket->socketDescriptor());
    c->dropped += c->socket->skip(c->socket->bytesAvailable());
    c->timer.start(Milliseconds(bounds.lingerSeconds));
}

void HttpFront::TimeUp(Connection* c) {
    if (c->phase == Connection::Phase::Head &&
        (!c->seen.isEmpty() || c->socket->bytesAvailable() > 0)) {
        if (c->socket->isTransactionStarted()) {
            c->socket->rollbackTransaction();
        }
        c->seen.clear();
        ++counts.timedOut;
        Answer(c, HttpResponse::Text(408, "the request did not come whole in time"), true, true);
        return;
    }
    if (c->phase != Connection::Phase::Linger) {
        ++counts.timedOut;
    }
    Drop(c);
}

void HttpFront::Drop(Connection* c) {
    QObject::disconnect(c->socket, nullptr, c, nullptr);
    ResetOnClose(c->socket->socketDescriptor());
    c->socket->abort();
    Forget(c);
}

void HttpFront::Forget(Connection* c) {
    open.erase(std::remove(open.begin(), open.end(), c), open.end());
    c->timer.stop();
    c->deleteLater();
}

} // namespace dashboard
