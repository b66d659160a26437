// The page's HTTP front under what a careless or hostile client sends, on loopback:
// requests beyond the bounds are answered with their status and closed, a body is never
// read, a client that does not read holds one answer at most, clients that send nothing
// or too slowly are closed, and connections are bounded in total and per address (the
// longest waiting one making room for a new one). 127.0.0.2 and up stand for other hosts.

#include "dashboard/httpfront.h"
#include "tests/dashboard/rawclient.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using dashboard::HttpFront;
using dashboard::HttpRequest;
using dashboard::HttpResponse;
using fronttest::RawClient;

class FrontTest : public testing::Test {
protected:
    // A front on a free loopback port that answers /small and /big (64 KiB, made for
    // each request).
    void Start(const dashboard::ServerBounds& bounds = {}) {
        front = std::make_unique<HttpFront>(
            bounds, dashboard::HostAllowList(QHostAddress(QHostAddress::LocalHost), {}));
        front->Get("/small", [](const HttpRequest&) { return HttpResponse::Text(200, "small"); });
        front->Get("/big", [this](const HttpRequest& r) {
            HttpResponse a;
            a.mime = "application/octet-stream";
            a.body = big;
            a.body.replace(0, r.head.query.size(), r.head.query);
            return a;
        });
        QString error;
        port = front->Listen(QHostAddress(QHostAddress::LocalHost), 0, &error);
        ASSERT_NE(port, 0) << error.toStdString();
    }

    static QByteArray Get(const QByteArray& target, const QByteArray& more = {}) {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more + "\r\n";
    }

    // Connected, and taken by the front (which then keeps `open` connections).
    bool Connected(RawClient& client, const QHostAddress& from, int open) {
        return client.Connect(port, from) &&
               ui::WaitUntil([&] { return front->OpenConnections() == open; },
                             fronttest::waitLimit);
    }

    std::unique_ptr<HttpFront> front;
    quint16 port = 0;
    const QByteArray big = QByteArray(64 * 1024, 'x');
};

TEST_F(FrontTest, RequestsBeyondTheBoundsAreAnsweredWithTheirStatusAndClosed) {
    Start();
    const QByteArray host = "Host: 127.0.0.1\r\n";
    QByteArray manyFields;
    for (int i = 0; i < 70; ++i) {
        manyFields += "X-Field-" + QByteArray::number(i) + ": 1\r\n";
    }
    struct Case {
        const char* what;
        QByteArray request;
        int status;
    };
    const Case cases[] = {
        {"a request line of 5000 bytes",
         "GET /" + QByteArray(5000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 414},
        {"a head of 20000 bytes",
         "GET /small HTTP/1.1\r\n" + host + "X-Fill: " + QByteArray(20000, 'a') + "\r\n\r\n", 431},
        {"a head of 100 kB that never ends",
         "GET /small HTTP/1.1\r\n" + host + "X-Fill: " + QByteArray(100000, 'a'), 431},
        {"70 header fields", "GET /small HTTP/1.1\r\n" + host + manyFields + "\r\n", 431},
        {"a body by length", "POST /small HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello",
         413},
        {"a chunked body",
         "POST /small HTTP/1.1\r\n" + host +
             "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         413},
        {"a GET with a body", "GET /small HTTP/1.1\r\n" + host + "Content-Length: 3\r\n\r\nabc",
         413},
        {"no Host", "GET /small HTTP/1.1\r\n\r\n", 400},
        {"two Hosts", "GET /small HTTP/1.1\r\n" + host + host + "\r\n", 400},
        {"a folded field", "GET /small HTTP/1.1\r\n" + host + "X: a\r\n b\r\n\r\n", 400},
        {"no HTTP", "HELLO\r\n\r\n", 400},
        {"HTTP/2", "GET /small HTTP/2.0\r\n" + host + "\r\n", 505},
        {"an absolute target", "GET http://127.0.0.1/small HTTP/1.1\r\n" + host + "\r\n", 400},
        {"a name not served", "GET /small HTTP/1.1\r\nHost: evil.example\r\n\r\n", 421},
    };
    for (const Case& c : cases) {
        RawClient client;
        ASSERT_TRUE(client.Connect(port)) << c.what;
        client.Send(c.request);
        const std::optional<fronttest::Answer> answer = client.Next();
        ASSERT_TRUE(answer) << c.what << ": no answer";
        EXPECT_EQ(answer->status, c.status) << c.what << ": " << answer->body.toStdString();
        EXPECT_EQ(answer->Field("connection"), "close") << c.what;
        EXPECT_TRUE(client.WaitClosed()) << c.what << ": the connection stays open";
    }
}

TEST_F(FrontTest, AnswersGetAndHeadAndNothingElse) {
    Start();
    struct Case {
        QByteArray method;
        QByteArray target;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"GET", "/small", 200, "small\n"},
        {"HEAD", "/small", 200, ""},
        {"GET", "/small?x=1", 200, "small\n"},
        {"GET", "/nothing", 404, "no such place\n"},
        {"HEAD", "/nothing", 404, ""},
        {"POST", "/small", 405, "only GET and HEAD are served\n"},
        {"PUT", "/small", 405, "only GET and HEAD are served\n"},
        {"OPTIONS", "/small", 405, "only GET and HEAD are served\n"},
        {"GET", "/small", 200, "small\n"},
    };
    // All on one connection, sent at once: an answer to HEAD with a body would be read as
    // the start of the next answer.
    RawClient client;
    ASSERT_TRUE(client.Connect(port));
    QByteArray requests;
    for (const Case& c : cases) {
        requests += c.method + ' ' + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }
    client.Send(requests);
    for (const Case& c : cases) {
        const std::optional<fronttest::Answer> a = client.Next(c.method == "HEAD");
        ASSERT_TRUE(a) << c.method.toStdString() << ' ' << c.target.toStdString();
        EXPECT_EQ(a->status, c.status) << c.method.toStdString() << ' ' << c.target.toStdString();
        EXPECT_EQ(a->body, c.body) << c.method.toStdString() << ' ' << c.target.toStdString();
        if (c.method == "HEAD") {
            EXPECT_EQ(a->Field("content-length"), c.status == 200 ? "6" : "14");
        }
        if (c.status == 405) {
            EXPECT_EQ(a->Field("allow"), "GET, HEAD");
        }
    }
    EXPECT_TRUE(client.received.isEmpty()) << client.received.toStdString();
    EXPECT_EQ(client.socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(FrontTest, ABodyIsNeverRead) {
    Start();
    // A body the front may drop while its answer goes out: the answer arrives whole.
    {
        RawClient client;
        ASSERT_TRUE(client.Connect(port));
        client.Send("POST /small HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n" +
                    QByteArray(100000, 'b'));
        const std::optional<fronttest::Answer> a = client.Next();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, 413);
        EXPECT_TRUE(client.WaitClosed());
    }
    // 4 GB announced and sent for as long as the connection lasts: it ends after a small
    // part, what the system's buffers hold and the little the front drops.
    RawClient client;
    ASSERT_TRUE(client.Connect(port));
    client.Send("POST /state HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4294967296\r\n\r\n");
    const QByteArray piece(64 * 1024, 'b');
    constexpr qint64 offered = 256LL * 1024 * 1024;
    qint64 sent = 0;
    QObject::connect(&client.socket, &QTcpSocket::bytesWritten, &client.socket, [&](qint64 n) {
        sent += n;
        if (client.socket.bytesToWrite() < piece.size() && sent < offered) {
            client.socket.write(piece);
        }
    });
    client.socket.write(piece);
    EXPECT_TRUE(client.WaitClosed(60.0)) << sent << " bytes of the body sent";
    EXPECT_LT(sent, offered / 4);
}

TEST_F(FrontTest, AClientThatDoesNotReadHoldsOneAnswerAtMost) {
    dashboard::ServerBounds bounds;
    bounds.stallSeconds = 0.5;
    Start(bounds);
    // 2000 requests of 64 KiB each at once, none of the answers taken: the front answers
    // what the system takes, holds the answer under way and reads no further request,
    // until the client has not taken anything for stallSeconds.
    RawClient client;
    ASSERT_TRUE(client.Connect(port));
    client.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);
    client.StopReading();
    QByteArray requests;
    for (int i = 0; i < 2000; ++i) {
        requests += Get("/big");
    }
    client.Send(requests);
    qint64 mostHeld = 0;
    EXPECT_TRUE(ui::WaitUntil(
        [&] {
            mostHeld = std::max(mostHeld, front->HeldBytes());
            return front->OpenConnections() == 0;
        },
        60.0));
    EXPECT_EQ(front->Counted().timedOut, 1);
    EXPECT_LT(front->Counted().answered, 2000);
    EXPECT_LE(mostHeld, big.size() + 1024);
}

TEST_F(FrontTest, RequestsSentAtOnceAreAnsweredInOrder) {
    Start();
    RawClient client;
    ASSERT_TRUE(client.Connect(port));
    QByteArray requests;
    for (int i = 0; i < 100; ++i) {
        requests += i % 2 == 0 ? Get("/small") : Get("/big?" + QByteArray::number(i));
    }
    client.Send(requests);
    for (int i = 0; i < 100; ++i) {
        const std::optional<fronttest::Answer> a = client.Next();
        ASSERT_TRUE(a) << "answer " << i;
        ASSERT_EQ(a->status, 200);
        if (i % 2 == 0) {
            EXPECT_EQ(a->body, "small\n") << "answer " << i;
        } else {
            EXPECT_EQ(a->body.size(), big.size()) << "answer " << i;
            EXPECT_TRUE(a->body.startsWith(QByteArray::number(i) + 'x')) << "answer " << i;
        }
    }
}

TEST_F(FrontTest, AHeadThatComesInPiecesIsTakenWhole) {
    Start();
    // A byte at a time, then two requests in one piece cut inside the second's head.
    RawClient client;
    ASSERT_TRUE(client.Connect(port));
    const QByteArray first = Get("/small", "X-Piece: 1\r\n");
    qsizetype at = 0;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, &drip, [&] {
        if (at < first.size()) {
            client.Send(first.mid(at++, 1));
        }
    });
    drip.start(1);
    const std::optional<fronttest::Answer> a = client.Next();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(a->body, "small\n");
    drip.stop();
    const QByteArray two = Get("/big?2") + Get("/small");
    client.Send(two.left(two.size() - 10));
    const std::optional<fronttest::Answer> b = client.Next();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->body.startsWith("2x"));
    client.Send(two.right(10));
    const std::optional<fronttest::Answer> c = client.Next();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->body, "small\n");
    EXPECT_EQ(front->Counted().answered, 3);
}

TEST_F(FrontTest, ClientsThatSendNothingOrTooSlowlyAreClosed) {
    dashboard::ServerBounds bounds;
    bounds.headSeconds = 0.3;
    Start(bounds);
    // Nothing at all: closed without a word.
    RawClient silent;
    ASSERT_TRUE(silent.Connect(port));
    EXPECT_TRUE(silent.WaitClosed());
    EXPECT_TRUE(silent.received.isEmpty()) << silent.received.toStdString();

    // A byte now and then of a head that would take a minute: 408, and closed.
    RawClient trickle;
    ASSERT_TRUE(trickle.Connect(port));
    const QByteArray head = Get("/small", "X-Slow: " + QByteArray(1200, 's') + "\r\n");
    qsizetype at = 0;
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, &drip, [&] {
        if (at < head.size() && trickle.socket.state() == QAbstractSocket::ConnectedState) {
            trickle.Send(head.mid(at++, 1));
        }
    });
    drip.start(50);
    const std::optional<fronttest::Answer> late = trickle.Next();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 408);
    EXPECT_TRUE(trickle.WaitClosed());
    EXPECT_LT(at, head.size());

    // After an answer, a connection kept open and not used again is closed as well.
    RawClient idle;
    ASSERT_TRUE(idle.Connect(port));
    idle.Send(Get("/small"));
    const std::optional<fronttest::Answer> a = idle.Next();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_TRUE(idle.WaitClosed());
    EXPECT_TRUE(idle.received.isEmpty());
    EXPECT_EQ(front->Counted().answered, 2); // the 408 and the 200
}

TEST_F(FrontTest, ConnectionsAreBoundedInTotalAndPerAddress) {
    dashboard::ServerBounds bounds;
    bounds.connections = 4;
    bounds.connectionsPerAddress = 2;
    Start(bounds);
    RawClient first;
    RawClient second;
    ASSERT_TRUE(Connected(first, fronttest::OtherHost(1), 1));
    ASSERT_TRUE(Connected(second, fronttest::OtherHost(1), 2));
    // A third from the same address is turned away at once.
    RawClient third;
    ASSERT_TRUE(third.Connect(port, fronttest::OtherHost(1)));
    const std::optional<fronttest::Answer> refused = third.Next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->body, "too many connections from this address\n");
    EXPECT_TRUE(third.WaitClosed());

    // Other hosts fill the rest; one more takes the place of the longest waiting.
    RawClient fromTwo;
    RawClient fromThree;
    ASSERT_TRUE(Connected(fromTwo, fronttest::OtherHost(2), 3));
    ASSERT_TRUE(Connected(fromThree, fronttest::OtherHost(3), 4));
    RawClient newcomer;
    ASSERT_TRUE(newcomer.Connect(port, fronttest::OtherHost(4)));
    EXPECT_TRUE(first.WaitClosed());
    newcomer.Send(Get("/small"));
    const std::optional<fronttest::Answer> served = newcomer.Next();
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(second.socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(front->OpenConnections(), 4);
    EXPECT_EQ(front->Counted().turnedAway, 1);
    EXPECT_EQ(front->Counted().displaced, 1);
}

} // namespace
