/*
 * Turns the bytes received so far into a parsed request head, a refusal with its status code, or
 * word that more bytes are needed. ReadHead takes the request line first, then one field a line up
 * to the empty line, and has CheckFields judge the collected fields together. No state is kept
 * between calls: the caller passes the request from its first byte each time, and parsing begins
 * afresh. The status becomes Complete only at the very end, so an early return cannot pass for a
 * whole head.
 */
#include "dashboard/httphead.h"

#include <QByteArrayView>

#include <algorithm>

namespace dashboard {

namespace {

// Empty lines a client may leave before a request line (after an earlier request).
constexpr int strayLinesTaken = 4;

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool IsToken(QByteArrayView text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (!IsTokenChar(c)) {
            return false;
        }
    }
    return true;
}

// A target in origin form: a path from '/' of visible characters.
bool IsTarget(QByteArrayView target) {
    if (!target.startsWith('/')) {
        return false;
    }
    for (const char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            return false;
        }
    }
    return true;
}

bool IsFieldValue(QByteArrayView value) {
    for (const char c : value) {
        // Where char is signed, a byte such as 0xC3 would compare as negative and be refused;
        // unsigned, it passes.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) {
            return false;
        }
    }
    return true;
}

HeadResult Refuse(int code, const char* why) {
    HeadResult r;
    r.status = HeadStatus::Refused;
    r.code = code;
    r.why = why;
    return r;
}

// The request line: METHOD SP TARGET SP HTTP/1.x, single blanks.
bool ReadRequestLine(QByteArrayView line, HttpHead* head, HeadResult* refused) {
    const qsizetype first = line.indexOf(' ');
    const qsizetype last = line.lastIndexOf(' ');
    // A missing or leading blank gives first <= 0, a single blank gives last == first; past this
    // test the slices below stay in range. "GET /a HTTP/1.1" has first 3 and last 6, so the target
    // is 2 bytes from 4. A doubled blank ends up inside the target, which IsTarget refuses.
    if (first <= 0 || last <= first) {
        *refused = Refuse(400, "the request line is not METHOD TARGET HTTP/1.x");
        return false;
    }
    const QByteArrayView method = line.first(first);
    const QByteArrayView target = line.sliced(first + 1, last - first - 1);
    const QByteArrayView version = line.sliced(last + 1);
    if (!IsToken(method) || !IsTarget(target)) {
        *refused = Refuse(400, "the request line is not METHOD TARGET HTTP/1.x");
        return false;
    }
    if (version.size() != 8 || !version.startsWith("HTTP/") || version[6] != '.' ||
        version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
        *refused = Refuse(400, "the request line is not METHOD TARGET HTTP/1.x");
        return false;
    }
    // "HTTP/2.0" is well formed and so gets 505, not 400.
    if (version[5] != '1') {
        *refused = Refuse(505, "only HTTP/1.0 and HTTP/1.1 are served");
        return false;
    }
    head->method = method.toByteArray();
    head->minor = version[7] - '0';
    const qsizetype mark = target.indexOf('?');
    // Cut at the first '?': "/a?b?c" gives path "/a" and query "b?c". Percent escapes stay as
    // sent, so "/%61" does not match a route "/a".
    head->path = (mark < 0 ? target : target.first(mark)).toByteArray();
    head->query = mark < 0 ? QByteArray() : target.sliced(mark + 1).toByteArray();
    return true;
}

// What the fields say about the request as a whole: one Host, and no body.
bool CheckFields(const HttpHead& head, HeadResult* refused) {
    int hosts = 0;
    for (const auto& [name, value] : head.fields) {
        if (name == "host") {
            ++hosts;
        } else if (name == "transfer-encoding") {
            *refused = Refuse(413, "this server takes no request body");
            return false;
        } else if (name == "content-length") {
            // all_of holds for an empty range, so an empty value needs its own test. The digits
            // are never converted, so a very long number cannot overflow; "00" passes as no body.
            if (value.isEmpty() || !std::all_of(value.begin(), value.end(),
                                                [](char c) { return c >= '0' && c <= '9'; })) {
                *refused = Refuse(400, "Content-Length is not a number");
                return false;
            }
            if (!std::all_of(value.begin(), value.end(), [](char c) { return c == '0'; })) {
                *refused = Refuse(413, "this server takes no request body");
                return false;
            }
        }
    }
    // HTTP/1.0 requests need a Host too, and one with an empty value counts.
    if (hosts != 1) {
        *refused = Refuse(400, hosts == 0 ? "the request names no Host"
                                          : "the request names more than one Host");
        return false;
    }
    return true;
}

} // namespace

// Names are stored in lower case and compared exactly, so name must be given in lower case.
QByteArray HttpHead::Field(const char* name) const {
    for (const auto& [n, value] : fields) {
        if (n == name) {
            return value;
        }
    }
    return {};
}

// Repeated fields and each comma-separated part are searched: "Connection: keep-alive, Upgrade"
// names both tokens.
bool HttpHead::FieldHasToken(const char* name, const char* token) const {
    for (const auto& [n, value] : fields) {
        if (n != name) {
            continue;
        }
        for (const QByteArray& part : value.split(',')) {
            if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

// "close" wins even beside "keep-alive"; HTTP/1.0 stays open only if it asks to.
bool HttpHead::KeepAlive() const {
    if (FieldHasToken("connection", "close")) {
        return false;
    }
    return minor >= 1 || FieldHasToken("connection", "keep-alive");
}

bool HttpHead::IsWebSocketUpgrade() const {
    return FieldHasToken("upgrade", "websocket") && FieldHasToken("connection", "upgrade");
}

HeadResult ReadHead(const QByteArray& bytes, const HeadBounds& bounds) {
    HeadResult result;
    HttpHead& head = result.head;
    qsizetype pos = 0;
    for (int stray = 0; stray < strayLinesTaken; ++stray) {
        // mid gives fewer bytes at the end of the data, so a lone CR there is not taken as an
        // empty line; the next call sees it with its LF.
        if (bytes.mid(pos, 2) == "\r\n") {
            pos += 2;
        } else if (pos < bytes.size() && bytes[pos] == '\n') {
            pos += 1;
        } else {
            break;
        }
    }
    bool requestLine = true;
    while (true) {
        const qsizetype end = bytes.indexOf('\n', pos);
        // The request line is measured from pos, after the stray lines, but the head from the
        // first byte, stray lines included. With 4096, a line of 4096 bytes with its LF passes;
        // 4096 bytes without an LF are refused, since the LF would be the 4097th.
        const qsizetype limit = requestLine ? pos + bounds.requestLine : bounds.head;
        if (end < 0 ? bytes.size() >= limit : end + 1 > limit) {
            return requestLine ? Refuse(414, "the request line is too long")
                               : Refuse(431, "the request's head is too large");
        }
        if (end < 0) {
            return result; // incomplete
        }
        QByteArrayView line(bytes.constData() + pos, end - pos);
        if (line.endsWith('\r')) {
            line.chop(1);
        } else {
            head.crlf = false;
        }
        pos = end + 1;
        if (requestLine) {
            if (!ReadRequestLine(line, &head, &result)) {
                return result;
            }
            requestLine = false;
            continue;
        }
        if (line.isEmpty()) {
            break;
        }
        // Must come before the colon test, or a folded line would be refused with the wrong reason
        // or, as it has to be a token, never named as folded.
        if (line.front() == ' ' || line.front() == '\t') {
            return Refuse(400, "a header field is folded over lines");
        }
        const qsizetype colon = line.indexOf(':');
        // The token test also refuses a blank before the colon, as in "Host : a".
        if (colon <= 0 || !IsToken(line.first(colon))) {
            return Refuse(400, "a header line is not NAME: VALUE");
        }
        const QByteArray value = line.sliced(colon + 1).toByteArray().trimmed();
        if (!IsFieldValue(value)) {
            return Refuse(400, "a header field holds control characters");
        }
        // Tested before the field is added: with a bound of 64 the 65th is refused.
        if (static_cast<int>(head.fields.size()) >= bounds.fields) {
            return Refuse(431, "the request has too many header fields");
        }
        head.fields.emplace_back(line.first(colon).toByteArray().toLower(), value);
    }
    // head lies inside result, so a refusal overwrites the fields CheckFields is looping over; it
    // has to return at once after writing one.
    if (!CheckFields(head, &result)) {
        return result;
    }
    // Stray lines count too, because Dispatch skips this many bytes from the socket to reach the
    // next request.
    head.size = pos;
    result.status = HeadStatus::Complete;
    return result;
}

} // namespace dashboard
