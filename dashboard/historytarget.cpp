/*
 * Turns the text of --history into a HistoryTarget, or into a message for the user.
 * ParseHistoryTarget picks the kind by how the text begins and hands server addresses to
 * PostgreSQL, which takes the URL apart and checks its query options against a fixed list.
 * Describe goes the other way, for messages, and DefaultHistoryFile only computes a path and makes
 * nothing on disk.
 */
#include "dashboard/historytarget.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace dashboard {

namespace {

// The connection options taken from the address, each with the values the client library
// knows: nothing else reaches its connection string.
struct KnownOption {
    const char* name;
    const char* valuePattern;
};

constexpr KnownOption knownOptions[] = {
    {"sslmode", "disable|allow|prefer|require|verify-ca|verify-full"},
    {"connect_timeout", "[0-9]{1,4}"},
    {"application_name", "[A-Za-z0-9_.-]{1,60}"},
};

// Fills *t as it goes, so after an error it may be half set; the caller passes a local one and
// discards it then.
QString PostgreSQL(const QString& text, HistoryTarget* t) {
    const QUrl url(text, QUrl::StrictMode);
    const QString problem = QStringLiteral(
        "--history needs postgresql://USER@HOST:PORT/DATABASE, not \"%1\"");
    if (!url.isValid()) {
        return problem.arg(text);
    }
    if (!url.password().isEmpty()) {
        return QStringLiteral("a password is not taken in --history, where others can read "
                              "it: use PGPASSWORD or the password file ~/.pgpass");
    }
    t->kind = HistoryTarget::Kind::PostgreSQL;
    t->user = url.userName();
    t->host = url.host();
    t->port = url.port(0);
    // The path keeps its leading slash: "/plant" becomes "plant", while "/plant/x" still holds a
    // slash and is refused below.
    t->database = url.path().mid(1);
    if (t->database.isEmpty() || t->database.contains(QLatin1Char('/'))) {
        return QStringLiteral("--history needs the database's name after the host: "
                              "postgresql://USER@HOST:PORT/DATABASE");
    }
    QStringList options;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("host")) {
            if (!value.startsWith(QLatin1Char('/'))) {
                return QStringLiteral("--history's host= needs the directory of the "
                                      "server's socket, not \"%1\"")
                    .arg(value);
            }
            t->host = value;
            continue;
        }
        bool known = false;
        for (const KnownOption& o : knownOptions) {
            if (name == QLatin1String(o.name)) {
                // The group makes ^ and $ hold for each alternative; without it "disable" would be
                // tied only to the start, and "disablex" would pass.
                const QRegularExpression valid(
                    QStringLiteral("^(%1)$").arg(QLatin1String(o.valuePattern)));
                if (!valid.match(value).hasMatch()) {
                    return QStringLiteral("--history's %1= cannot be \"%2\"").arg(name, value);
                }
                options << name + QLatin1Char('=') + value;
                known = true;
            }
        }
        if (!known) {
            return QStringLiteral("--history takes host=, sslmode=, connect_timeout= and "
                                  "application_name=, not \"%1\"")
                .arg(name);
        }
    }
    t->options = options.join(QLatin1Char(';'));
    return {};
}

} // namespace

QString HistoryTarget::Describe() const {
    switch (kind) {
    case Kind::None:
        return QStringLiteral("no history");
    case Kind::SQLite:
        return file;
    case Kind::PostgreSQL:
        break;
    }
    QString where = host.isEmpty() ? QStringLiteral("the local server") : host;
    if (port != 0) {
        where += QLatin1Char(':') + QString::number(port);
    }
    // One arg call with three values fills the places in a single pass, so a "%1" inside a name is
    // left alone. Database plant on host db, port 5432, user ops gives "PostgreSQL database plant
    // on db:5432 as ops".
    return QStringLiteral("PostgreSQL database %1 on %2%3")
        .arg(database, where, user.isEmpty() ? QString() : QStringLiteral(" as ") + user);
}

QString ParseHistoryTarget(const QString& text, HistoryTarget* target) {
    HistoryTarget t;
    if (text.startsWith(QLatin1String("postgresql://")) ||
        text.startsWith(QLatin1String("postgres://"))) {
        if (const QString error = PostgreSQL(text, &t); !error.isEmpty()) {
            return error;
        }
    } else if (text.isEmpty()) {
        return QStringLiteral("--history needs a file or postgresql://...");
    } else if (text.contains(QLatin1String("://"))) {
        return QStringLiteral("--history takes a file or postgresql://..., not \"%1\"").arg(text);
    } else {
        t.kind = HistoryTarget::Kind::SQLite;
        t.file = text;
    }
    *target = t;
    return {};
}

QString DefaultHistoryFile() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored like an unset one, as the XDG rules ask; otherwise the file's
    // place would depend on the working directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/pelko/dashboard-history.sqlite");
}

} // namespace dashboard
