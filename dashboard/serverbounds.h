#pragma once

// The bounds the page's server holds whatever its clients send or fail to take: what one
// request may be, how many connections it keeps and for how long, and how many bytes it
// holds for clients that do not read. With the defaults, the server holds at most a few
// tens of MB for its clients together; the tests set short times.

#include "dashboard/httphead.h"

#include <QtGlobal>

namespace dashboard {

struct ServerBounds {
    // A request: its line, its head and its fields (and no body at all).
    HeadBounds head;
    // Connections for requests (not yet a WebSocket), in total and from one address. When
    // all are taken, a new one takes the place of the connection that has waited longest
    // for a request; where none waits, it is turned away.
    int connections = 256;
    int connectionsPerAddress = 32;
    // Seconds for a request's head to come whole, from the connection or the end of the
    // previous answer: a client that sends nothing, or a byte now and then, is closed.
    double headSeconds = 10.0;
    // Seconds an answer may wait without the client taking any of it.
    double stallSeconds = 20.0;
    // Bytes of an answer handed to the system at a time; the rest waits in the server
    // until the client has taken them. A further request on the connection is read only
    // once the answer before it has been taken.
    qint64 chunkBytes = 64 * 1024;
    // Bytes the system itself holds on the way to a client (its send buffer), which else
    // grows to megabytes for a client that does not read.
    int systemSendBytes = 256 * 1024;
    // Bytes held for clients together (answers made for them, updates of pages not yet
    // taken); past this, an answer that has to be made is refused with 503, and the page
    // furthest behind is closed.
    qint64 heldBytes = 48 * 1024 * 1024;
    // After an answer that ends the connection, what the client still sends is read and
    // dropped for this long, at most lingerBytes, so that the answer reaches it.
    double lingerSeconds = 2.0;
    qint64 lingerBytes = 256 * 1024;

    // Pages following the live updates, in total and from one address (behind a reverse
    // proxy every page comes from the proxy: --pages-per-address).
    int pages = 128;
    int pagesPerAddress = 16;
    // A page is asked for a sign of life this often and closed when it has not answered
    // the one before (a browser answers by itself).
    double pingSeconds = 20.0;
    // Bytes a page may have waiting; one that has more does not keep up and is closed
    // (it starts afresh from the whole state when it comes again).
    qint64 pageBacklogBytes = 8 * 1024 * 1024;
    // What a page may send in one message (it sends nothing but its answers to pings).
    qint64 pageMessageBytes = 4096;
};

} // namespace dashboard
