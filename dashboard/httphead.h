#pragma once

// The head of a request as the page's server takes it from a client: the request line and
// the header fields, within stated bounds. Everything in it comes from outside: a head
// that is not sound HTTP/1.x, or that goes beyond a bound, is answered with the status
// that says why and never half taken. The page's server takes no body at all, so a head
// that announces one is refused before a byte of it is read. Pure: bytes in, the head or
// the answer out.

#include <QByteArray>

#include <utility>
#include <vector>

namespace dashboard {

struct HeadBounds {
    int requestLine = 4096; // bytes of the request line, its line end included
    int head = 16384;       // bytes of the whole head, the empty line after it included
    int fields = 64;        // header fields
};

struct HttpHead {
    QByteArray method;
    QByteArray path;  // the target up to '?'
    QByteArray query; // after the '?', without it
    int minor = 1;    // HTTP/1.minor
    bool crlf = true; // every line ended with CR LF (a WebSocket handshake needs that)
    // The fields as sent, names in lower case, values without the blanks around them.
    std::vector<std::pair<QByteArray, QByteArray>> fields;
    qsizetype size = 0; // bytes of the head, the empty line included

    // The first value of a field, empty when there is none.
    QByteArray Field(const char* name) const;
    // A comma-separated field (Connection, Upgrade) names the token, in any case.
    bool FieldHasToken(const char* name, const char* token) const;
    // The connection stays open after the answer.
    bool KeepAlive() const;
    bool IsWebSocketUpgrade() const;
};

enum class HeadStatus {
    Incomplete, // more bytes are needed, and they may come within the bounds
    Complete,
    Refused, // answered with code and closed
};

struct HeadResult {
    HeadStatus status = HeadStatus::Incomplete;
    HttpHead head; // when complete
    int code = 0;  // when refused: 400, 413, 414, 431 or 505
    QByteArray why;
};

// The head at the start of bytes, what the client has sent so far.
HeadResult ReadHead(const QByteArray& bytes, const HeadBounds& bounds);

} // namespace dashboard
