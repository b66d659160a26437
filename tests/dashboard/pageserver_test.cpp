// The overview's page server in the test's own process, on loopback: the README's nginx
// example as nginx passes it on (TLS outside, Host without the port), HEAD of every file,
// and the live updates held to their bounds: pages in total and per address, pages that
// do not answer the server's pings, and pages that do not read. 127.0.0.2 and up stand
// for other hosts.

#include "dashboard/pageserver.h"
#include "tests/dashboard/rawclient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

using fronttest::RawClient;
using fronttest::RawWebSocket;

const QDateTime fedAt(QDate(2026, 12, 15), QTime(14, 0), Qt::UTC);

// The reason of a close frame, after its two bytes of code.
QString CloseReason(const fronttest::Frame& f) {
    return QString::fromUtf8(f.payload.mid(2));
}

class PageServerTest : public testing::Test {
protected:
    void Start(const dashboard::ServerBounds& bounds = {}, bool updates = true) {
        QFile chart(QStringLiteral("/usr/share/javascript/chart.js/chart.min.js"));
        const QByteArray chartLibrary =
            chart.open(QIODevice::ReadOnly) ? chart.readAll() : QByteArray("/* none */");
        server = std::make_unique<dashboard::PageServer>(
            plant, chartLibrary, bounds,
            dashboard::HostAllowList(QHostAddress(QHostAddress::LocalHost),
                                     {QStringLiteral("gloss.plant")}));
        QString error;
        port = server->Listen(QHostAddress(QHostAddress::LocalHost), 0, &error);
        ASSERT_NE(port, 0) << error.toStdString();
        if (updates) {
            server->Start(50);
        }
    }

    // Frames for sensors s0 .. s(n-1), `values` each.
    void Feed(int sensors, int values) {
        for (int s = 0; s < sensors; ++s) {
            for (int i = 0; i < values; ++i) {
                plant.Handle("pelko/s" + QByteArray::number(s) + "/data",
                             "{\"gf\":" + QByteArray::number(80 + (i % 100) / 10.0) +
                                 ",\"seq\":" + QByteArray::number(++seq) + "}",
                             fedAt);
            }
        }
    }

    QByteArray Handshake(const QByteArray& origin = {}) const {
        return RawWebSocket::Handshake("127.0.0.1:" + QByteArray::number(port), origin);
    }

    dashboard::Plant plant{QStringLiteral("pelko"), 1000};
    std::unique_ptr<dashboard::PageServer> server;
    quint16 port = 0;
    long long seq = 0;
};

TEST_F(PageServerTest, TheReadmesNginxExampleServesThePageAndItsUpdates) {
    plant.Handle("pelko/line3/status", R"({"state":"online","id":"PELKO GS-100"})", fedAt);
    Start();
    // What nginx sends with the README's location: Host $host (no port), HTTP/1.1,
    // Connection "upgrade" on every request, Upgrade only when the browser asked for it,
    // the browser's own fields after those (the credentials of auth_basic among them).
    const QByteArray browser = "User-Agent: Mozilla/5.0 (X11; Linux x86_64)\r\n"
                               "Authorization: Basic b3BlcmF0b3I6c2VjcmV0\r\n"
                               "Accept-Language: en\r\n";
    RawClient page;
    ASSERT_TRUE(page.Connect(port));
    page.Send("GET / HTTP/1.1\r\nHost: gloss.plant\r\nConnection: upgrade\r\n" + browser +
              "Accept: text/html\r\n\r\n");
    const std::optional<fronttest::Answer> html = page.Next();
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 200);
    EXPECT_TRUE(html->body.contains("<title>PELKO plant overview</title>"));

    RawWebSocket live;
    ASSERT_TRUE(live.Connect(port));
    const QByteArray upgrade = "GET /live HTTP/1.1\r\nHost: gloss.plant\r\nUpgrade: websocket\r\n"
                               "Connection: upgrade\r\n" +
                               browser +
                               "Origin: https://gloss.plant\r\nSec-WebSocket-Version: 13\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                               "Sec-WebSocket-Extensions: permessage-deflate; "
                               "client_max_window_bits\r\n\r\n";
    // Cut as a proxy may pass it on: the head is handed to the WebSocket server whole.
    live.Send(upgrade.left(40));
    ASSERT_TRUE(ui::WaitUntil([&] { return server->Http().Counted().accepted == 2; },
                              fronttest::waitLimit));
    ASSERT_EQ(live.Open(upgrade.mid(40)), 101);
    const std::optional<fronttest::Frame> first = live.NextMessage();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->opcode, 1) << CloseReason(*first).toStdString();
    const QJsonObject state = QJsonDocument::fromJson(first->payload).object();
    EXPECT_EQ(state.value("type").toString(), "full");
    EXPECT_EQ(state.value("order").toArray(), QJsonArray{"line3"});

    // Another site's page through the same proxy, and a name the dashboard was not told.
    RawWebSocket other;
    ASSERT_TRUE(other.Connect(port));
    EXPECT_EQ(other.Open(QByteArray(upgrade).replace("Origin: https://gloss.plant",
                                                     "Origin: https://evil.example")),
              403);
    RawWebSocket rebound;
    ASSERT_TRUE(rebound.Connect(port));
    EXPECT_EQ(rebound.Open(QByteArray(upgrade)
                               .replace("Host: gloss.plant", "Host: evil.example")
                               .replace("https://gloss.plant", "https://evil.example")),
              421);
}

TEST_F(PageServerTest, HeadAnswersAsGetWithoutTheBody) {
    Start();
    for (const QByteArray path : {"/", "/dashboard.js", "/dashboard.css", "/chart.js", "/state"}) {
        RawClient client;
        ASSERT_TRUE(client.Connect(port));
        client.Send("HEAD " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\nGET " + path +
                    " HTTP/1.1\r\nHost: localhost\r\n\r\n");
        const std::optional<fronttest::Answer> head = client.Next(true);
        const std::optional<fronttest::Answer> get = client.Next();
        ASSERT_TRUE(head && get) << path.toStdString();
        EXPECT_EQ(head->status, 200) << path.toStdString();
        EXPECT_EQ(get->status, 200) << path.toStdString();
        EXPECT_FALSE(get->body.isEmpty()) << path.toStdString();
        EXPECT_EQ(head->Field("content-type"), get->Field("content-type")) << path.toStdString();
        if (path != "/state") { // the state carries the time it was made
            EXPECT_EQ(head->Field("content-length").toLongLong(), get->body.size())
                << path.toStdString();
        }
        EXPECT_EQ(head->Field("content-security-policy"), get->Field("content-security-policy"));
    }
}

TEST_F(PageServerTest, PagesAreBoundedInTotalAndPerAddress) {
    dashboard::ServerBounds bounds;
    bounds.pages = 3;
    bounds.pagesPerAddress = 2;
    Start(bounds);
    struct Case {
        int from;
        const char* closeReason; // nullptr: served
    };
    const Case cases[] = {
        {2, nullptr},
        {2, nullptr},
        {2, "the dashboard serves 2 pages per address at most"},
        {3, nullptr},
        {4, "the dashboard serves 3 pages at most"},
    };
    std::vector<std::unique_ptr<RawWebSocket>> pages;
    for (const Case& c : cases) {
        auto& page = pages.emplace_back(std::make_unique<RawWebSocket>());
        ASSERT_TRUE(page->Connect(port, fronttest::OtherHost(c.from)));
        ASSERT_EQ(page->Open(Handshake()), 101);
        const std::optional<fronttest::Frame> f = page->NextMessage();
        ASSERT_TRUE(f) << "from 127.0.0." << c.from;
        if (c.closeReason == nullptr) {
            EXPECT_EQ(f->opcode, 1)
                << "from 127.0.0." << c.from << ": " << CloseReason(*f).toStdString();
        } else {
            EXPECT_EQ(f->opcode, 8) << "from 127.0.0." << c.from;
            EXPECT_EQ(CloseReason(*f), c.closeReason);
        }
    }
    EXPECT_EQ(server->Pages(), 3);
}

TEST_F(PageServerTest, APageThatDoesNotAnswerPingsIsClosed) {
    dashboard::ServerBounds bounds;
    bounds.pingSeconds = 1.5;
    Start(bounds);
    RawWebSocket mute; // reads, but never answers
    ASSERT_TRUE(mute.Connect(port, fronttest::OtherHost(2)));
    ASSERT_EQ(mute.Open(Handshake()), 101);
    QWebSocket browserLike; // answers pings by itself, as a browser does
    browserLike.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live").arg(port)));
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
            return browserLike.state() == QAbstractSocket::ConnectedState && server->Pages() == 2;
        },
        fronttest::waitLimit));
    std::optional<fronttest::Frame> f;
    while ((f = mute.NextMessage(30.0)) && f->opcode == 1) {
    }
    EXPECT_TRUE(mute.WaitClosed());
    EXPECT_GE(mute.pings, 1);
    EXPECT_EQ(browserLike.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(server->Pages(), 1);
}

TEST_F(PageServerTest, APageThatDoesNotReadIsClosedWhenItHoldsTooMuch) {
    struct Case {
        const char* what;
        qint64 pageBacklog;
        qint64 held;
    };
    const Case cases[] = {
        {"its own backlog", 64 * 1024, 48 * 1024 * 1024},
        {"all clients' together", 8 * 1024 * 1024, 256 * 1024},
    };
    for (const Case& c : cases) {
        server.reset();
        dashboard::ServerBounds bounds;
        bounds.pageBacklogBytes = c.pageBacklog;
        bounds.heldBytes = c.held;
        Start(bounds, false);
        RawWebSocket reader;
        RawWebSocket slow;
        ASSERT_TRUE(reader.Connect(port, fronttest::OtherHost(2)));
        ASSERT_TRUE(slow.Connect(port, fronttest::OtherHost(3)));
        slow.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 16 * 1024);
        ASSERT_EQ(reader.Open(Handshake()), 101);
        ASSERT_EQ(slow.Open(Handshake()), 101);
        ASSERT_TRUE(ui::WaitUntil([&] { return server->Pages() == 2; }, fronttest::waitLimit));
        slow.StopReading();
        // Updates of 10 sensors with 200 new values each, until the slow page is gone.
        int updates = 0;
        for (; server->Pages() == 2 && updates < 5000; ++updates) {
            Feed(10, 200);
            server->Push();
            ui::ProcessSystemEvents();
            reader.received.clear();
        }
        EXPECT_EQ(server->Pages(), 1) << c.what << ": after " << updates << " updates";
        slow.ResumeReading();
        EXPECT_TRUE(slow.WaitClosed()) << c.what;
        EXPECT_EQ(reader.socket.state(), QAbstractSocket::ConnectedState) << c.what;
    }
}

} // namespace
