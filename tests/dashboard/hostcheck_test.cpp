// Which names the page's server answers to (a page of another name that resolves to this
// host must not read the plant), which pages may open the live updates (behind a TLS
// reverse proxy too), and how a request's head is taken however its bytes arrive.

#include "dashboard/hostcheck.h"
#include "dashboard/httphead.h"

#include <gtest/gtest.h>

namespace {

using dashboard::HostAllowList;

TEST(HostAllowList, AnswersOnlyToItsOwnNames) {
    struct Case {
        QHostAddress listen;
        const char* host;
        bool allowed;
    };
    const QHostAddress loopback(QHostAddress::LocalHost);
    const QHostAddress lan(QStringLiteral("10.1.2.3"));
    const Case cases[] = {
        // On loopback: its address, the other loopback names, and the names given.
        {loopback, "127.0.0.1:8080", true},
        {loopback, "127.0.0.1", true},
        {loopback, "localhost:8080", true},
        {loopback, "LocalHost", true},
        {loopback, "[::1]:8080", true},
        {loopback, "gloss.plant", true},
        {loopback, "GLOSS.Plant.:443", true},
        // A name that was made to resolve here, or looks like one of ours.
        {loopback, "evil.example:8080", false},
        {loopback, "127.0.0.1.nip.io:8080", false},
        {loopback, "gloss.plant.evil.example", false},
        {loopback, "xgloss.plant", false},
        {loopback, "10.1.2.3:8080", false},
        // What is no host at all.
        {loopback, "", false},
        {loopback, "gloss.plant:99999", false},
        {loopback, "gloss.plant:80:80", false},
        {loopback, "gloss plant", false},
        {loopback, "[::1", false},
        {loopback, "[gloss.plant]:80", false},
        // On a network address: that address; localhost is not it.
        {lan, "10.1.2.3:8080", true},
        {lan, "localhost:8080", false},
        {lan, "127.0.0.1:8080", false},
        {lan, "gloss.plant", true},
        // On every address: any address written as numbers, never a name not given.
        {QHostAddress(QHostAddress::Any), "192.168.7.9:8080", true},
        {QHostAddress(QHostAddress::AnyIPv6), "[fd00::7]:8080", true},
        {QHostAddress(QHostAddress::Any), "evil.example", false},
    };
    for (const Case& c : cases) {
        const HostAllowList allowed(c.listen, {QStringLiteral("gloss.plant")});
        EXPECT_EQ(allowed.Allows(c.host), c.allowed)
            << "listening on " << c.listen.toString().toStdString() << ", Host: " << c.host;
    }
}

TEST(OriginMatches, ThePageAsTheBrowserReachedTheServer) {
    struct Case {
        const char* origin;
        const char* host;
        bool matches;
    };
    const Case cases[] = {
        {"", "127.0.0.1:8080", true}, // a program, not a browser
        {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
        {"http://localhost:8080", "localhost:8080", true},
        {"http://[::1]:8080", "[::1]:8080", true},
        {"http://127.0.0.1:8081", "127.0.0.1:8080", false},
        {"http://localhost:8080", "127.0.0.1:8080", false},
        // Behind the README's nginx: TLS outside, "Host $host" without the port.
        {"https://gloss.plant", "gloss.plant", true},
        {"https://GLOSS.plant", "gloss.plant", true},
        {"https://gloss.plant:8443", "gloss.plant", true},
        // A proxy that passes the port keeps it checked.
        {"https://gloss.plant", "gloss.plant:443", true},
        {"https://gloss.plant:8443", "gloss.plant:8443", true},
        {"http://gloss.plant", "gloss.plant:443", false},
        // Other sites, and origins that are none.
        {"https://evil.example", "gloss.plant", false},
        {"https://gloss.plant.evil.example", "gloss.plant", false},
        {"null", "gloss.plant", false},
        {"file://", "gloss.plant", false},
        {"ftp://gloss.plant", "gloss.plant", false},
        {"https://gloss.plant/page", "gloss.plant", false},
        {"https://gloss.plant", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dashboard::OriginMatches(c.origin, c.host), c.matches)
            << "Origin: " << c.origin << ", Host: " << c.host;
    }
}

TEST(ReadHead, TakesTheHeadWhateverWayItsBytesArrive) {
    const QByteArray request = "GET /state?from=1&to=2 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
                               "Connection: keep-alive, Upgrade\r\nUpgrade: WebSocket\r\n"
                               "X-Empty:\r\nAccept:  */*  \r\n\r\nGET / HTTP/1.1\r\n";
    const qsizetype headSize = request.indexOf("\r\n\r\n") + 4;
    for (qsizetype cut = 0; cut < headSize; ++cut) {
        EXPECT_EQ(dashboard::ReadHead(request.left(cut), {}).status,
                  dashboard::HeadStatus::Incomplete)
            << "cut at " << cut;
    }
    const dashboard::HeadResult r = dashboard::ReadHead(request, {});
    ASSERT_EQ(r.status, dashboard::HeadStatus::Complete) << r.why.toStdString();
    const dashboard::HttpHead& h = r.head;
    EXPECT_EQ(h.size, headSize); // the next request is left for later
    EXPECT_EQ(h.method, "GET");
    EXPECT_EQ(h.path, "/state");
    EXPECT_EQ(h.query, "from=1&to=2");
    EXPECT_EQ(h.minor, 1);
    EXPECT_EQ(h.Field("host"), "127.0.0.1:8080");
    EXPECT_EQ(h.Field("accept"), "*/*");
    EXPECT_EQ(h.Field("x-empty"), "");
    EXPECT_TRUE(h.KeepAlive());
    EXPECT_TRUE(h.IsWebSocketUpgrade());
    EXPECT_TRUE(h.crlf);

    // Bare line ends are taken, and told; HTTP/1.0 closes unless asked otherwise.
    const dashboard::HeadResult old = dashboard::ReadHead("GET / HTTP/1.0\nHost: a\n\n", {});
    ASSERT_EQ(old.status, dashboard::HeadStatus::Complete);
    EXPECT_FALSE(old.head.crlf);
    EXPECT_FALSE(old.head.KeepAlive());
}

TEST(ReadHead, RefusesWhatIsNoSoundHeadWithinTheBounds) {
    const dashboard::HeadBounds bounds{64, 256, 4};
    const QByteArray line = "GET / HTTP/1.1\r\n";
    const QByteArray host = "Host: a\r\n";
    struct Case {
        QByteArray bytes;
        int code; // 0: incomplete
    };
    const Case cases[] = {
        // The bounds hold before the head is whole: nothing more is waited for.
        {"GET /" + QByteArray(60, 'a'), 414},
        {"GET /" + QByteArray(59, 'a') + " HTTP/1.1\r\n", 414},
        {"GET /" + QByteArray(50, 'a'), 0},
        {line + host + "X: " + QByteArray(300, 'a'), 431},
        {line + host + "X: " + QByteArray(200, 'a'), 0},
        {line + host + "A: 1\r\nB: 1\r\nC: 1\r\nD: 1\r\n\r\n", 431},
        // No body at all, however announced.
        {line + host + "Content-Length: 5\r\n\r\nhello", 413},
        {line + host + "Transfer-Encoding: chunked\r\n\r\n", 413},
        {line + host + "Content-Length: -1\r\n\r\n", 400},
        {line + host + "Content-Length: 0\r\n\r\n", 200},
        // Heads that are not HTTP/1.x.
        {"GET / HTTP/2.0\r\n" + host + "\r\n", 505},
        {"GET / HTTX/1.1\r\n" + host + "\r\n", 400},
        {"GET  / HTTP/1.1\r\n" + host + "\r\n", 400},
        {"GET http://a/ HTTP/1.1\r\n" + host + "\r\n", 400},
        {"G(T / HTTP/1.1\r\n" + host + "\r\n", 400},
        {"GET /\x7f HTTP/1.1\r\n" + host + "\r\n", 400},
        {line + "\r\n", 400},
        {line + host + host + "\r\n", 400},
        {line + host + " folded\r\n\r\n", 400},
        {line + host + "No colon\r\n\r\n", 400},
        {line + host + "Bad name: 1\r\n\r\n", 400},
        {line + host + QByteArray("X: a\0b\r\n\r\n", 10), 400},
        // Stray empty lines before a request are passed over.
        {"\r\n\r\n" + line + host + "\r\n", 200},
    };
    for (const Case& c : cases) {
        const dashboard::HeadResult r = dashboard::ReadHead(c.bytes, bounds);
        const int code = r.status == dashboard::HeadStatus::Complete  ? 200
                         : r.status == dashboard::HeadStatus::Refused ? r.code
                                                                      : 0;
        EXPECT_EQ(code, c.code) << c.bytes.left(80).toStdString() << ": " << r.why.toStdString();
    }
}

} // namespace
