#pragma once

// Which names the page's server answers to, and which pages may open its live updates.
//
// A page of another site can make a visitor's browser ask this server for /state once
// its own name has been made to resolve to this host's address (DNS rebinding): the
// browser then sends that name as Host. So the server answers only to the names it was
// told: its listen address, "localhost" and the loopback addresses when it listens on
// loopback, any address written as numbers when it listens on every address (a number is
// never a name that could have been rebound), and the names given with --allow-host.
//
// A browser's WebSocket is not held to its page's origin, so the page that opens /live
// must come from this server as the browser reached it: the Origin's host is the Host's.
// Behind a TLS reverse proxy the page is https while this hop is plain, and a proxy that
// passes "Host $host" drops the port; both are as the browser reached the server.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace dashboard {

// The host and port of a Host field ("name", "name:8080", "[::1]:8080"), the host in
// lower case without a trailing dot; port -1 when none is given. False when the field is
// not a host.
bool SplitHostField(const QByteArray& field, QString* host, int* port);

// A name --allow-host takes: letters, digits, '-' and '.', or an IP address; no port.
bool IsHostName(const QString& name);

class HostAllowList {
public:
    HostAllowList(const QHostAddress& listenAddress, QStringList names);
    bool Allows(const QByteArray& hostField) const;
    const QStringList& Names() const { return names; }

private:
    QHostAddress listen;
    QStringList names; // lower case, without a trailing dot
};

// A WebSocket's Origin against the request's Host field: no Origin (a program, not a
// browser) passes; otherwise an http or https origin of the Host's host, and of its port
// when the Host names one.
bool OriginMatches(const QByteArray& origin, const QByteArray& hostField);

} // namespace dashboard
