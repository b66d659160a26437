/*
 * Judges the Host and Origin fields of a request. SplitHostField parses a Host field and brings
 * the name to the form Normal gives; HostAllowList::Allows holds it against the names and the
 * listen address, and OriginMatches against the Origin's host. Both refuse a Host that does not
 * parse, but an empty Origin passes before the Host is read.
 */
#include "dashboard/hostcheck.h"

#include <QUrl>

namespace dashboard {

namespace {

// Both sides of a name comparison go through this, so "Plant.Local." and "plant.local" are equal.
QString Normal(QString host) {
    host = host.toLower();
    if (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    return host;
}

bool IsAnyAddress(const QHostAddress& a) {
    return a == QHostAddress(QHostAddress::Any) || a == QHostAddress(QHostAddress::AnyIPv4) ||
           a == QHostAddress(QHostAddress::AnyIPv6);
}

// The same address, an IPv4 address mapped into IPv6 taken as the IPv4 one.
bool SameAddress(const QHostAddress& a, const QHostAddress& b) {
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

bool SplitHostField(const QByteArray& field, QString* host, int* port) {
    const QString text = QString::fromLatin1(field);
    QString name;
    QString rest;
    // "[::1]:8080" gives the name "::1" and the rest ":8080". The brackets are needed because the
    // address has colons itself: a bare "::1" is cut at its first colon, leaves an empty name and
    // is refused.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0) {
            return false;
        }
        name = text.mid(1, close - 1);
        rest = text.mid(close + 1);
        if (QHostAddress(name).protocol() != QAbstractSocket::IPv6Protocol) {
            return false;
        }
    } else {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        name = colon < 0 ? text : text.left(colon);
        rest = colon < 0 ? QString() : text.mid(colon);
        if (!IsHostName(name)) {
            return false;
        }
    }
    *port = -1;
    if (!rest.isEmpty()) {
        bool ok = false;
        const int p = rest.mid(1).toInt(&ok);
        // The longest port, ":65535", has six characters, so longer runs of leading zeros are
        // refused; a lone ":" fails as a number.
        if (!rest.startsWith(QLatin1Char(':')) || !ok || p < 0 || p > 65535 || rest.size() > 6) {
            return false;
        }
        *port = p;
    }
    *host = Normal(name);
    // The name "." passes IsHostName but is empty once its dot is taken off.
    return !host->isEmpty();
}

bool IsHostName(const QString& name) {
    if (name.isEmpty() || name.size() > 253) {
        return false;
    }
    if (!QHostAddress(name).isNull()) {
        return true;
    }
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') &&
            c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

HostAllowList::HostAllowList(const QHostAddress& listenAddress, QStringList allowed)
    : listen(listenAddress) {
    for (const QString& n : allowed) {
        names.append(Normal(n));
    }
}

bool HostAllowList::Allows(const QByteArray& hostField) const {
    QString host;
    int port = -1;
    if (!SplitHostField(hostField, &host, &port)) {
        return false;
    }
    if (names.contains(host)) {
        return true;
    }
    // A name not written as an address gives a null QHostAddress, which leaves "localhost" as the
    // one name accepted beyond the list.
    const QHostAddress literal(host);
    if (literal.isNull()) {
        return listen.isLoopback() && host == QLatin1String("localhost");
    }
    return SameAddress(literal, listen) || IsAnyAddress(listen) ||
           (listen.isLoopback() && literal.isLoopback());
}

bool OriginMatches(const QByteArray& origin, const QByteArray& hostField) {
    if (origin.isEmpty()) {
        return true;
    }
    QString host;
    int port = -1;
    if (!SplitHostField(hostField, &host, &port)) {
        return false;
    }
    const QUrl from(QString::fromLatin1(origin), QUrl::StrictMode);
    const QString scheme = from.scheme().toLower();
    if (!from.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        !from.path().isEmpty() || Normal(from.host()) != host) {
        return false;
    }
    return port < 0 || from.port(scheme == QLatin1String("https") ? 443 : 80) == port;
}

} // namespace dashboard
