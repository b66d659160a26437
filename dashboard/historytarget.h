#pragma once

// Where pelko-dashboard keeps the plant's history, as --history names it: a SQLite file
// (the default), or a PostgreSQL server for a plant that outgrows one file:
//   --history /var/lib/pelko-dashboard/history.sqlite
//   --history postgresql://USER@HOST:PORT/DATABASE?sslmode=require
//   --history postgresql://USER@/DATABASE?host=/run/postgresql   (a Unix socket)
// A password is never taken here, where others can read the command line: the server's
// password comes from PGPASSWORD or the password file (~/.pgpass, PGPASSFILE), as every
// PostgreSQL client takes it.

#include <QString>

namespace dashboard {

struct HistoryTarget {
    enum class Kind { None, SQLite, PostgreSQL };
    Kind kind = Kind::None;
    QString file; // SQLite
    // PostgreSQL; an empty field is left to the client library's own default.
    QString host; // a name, an address, or a directory holding the server's socket
    int port = 0; // 0: the default
    QString database;
    QString user;
    QString options; // the connection options, "sslmode=require;connect_timeout=10"

    // For messages: the file, or the server without any secret.
    QString Describe() const;
};

// The value of --history: empty with *target set, else the message.
QString ParseHistoryTarget(const QString& text, HistoryTarget* target);

// The default file: pelko/dashboard-history.sqlite in the user's state directory
// ($XDG_STATE_HOME, else ~/.local/state).
QString DefaultHistoryFile();

} // namespace dashboard
