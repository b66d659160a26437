/*
 * Turns a command line and one or two typed lines into a stored password hash, or into the removal
 * of one. RunFactoryPasswordTool first settles what was asked for, then refuses what this user or
 * place cannot do, and only then reads a password, hashes it and saves it. Input and output go
 * through the functions in PasswordToolIo, and the facts about the installation come in
 * PasswordToolPlace. An empty stored form travels the same path as a new hash and means removal.
 */
#include "calibration/factorypasswordtool.h"

#include <QDir>

namespace calibration {

namespace {

constexpr int exitDone = 0;
constexpr int exitNotChanged = 1;
constexpr int exitUsage = 2;

// The new password from the input, checked; empty after a message when there is none to
// store.
QString ReadNewPassword(const PasswordToolIo& io) {
    const QString password = io.readLine(QStringLiteral("New factory password: "));
    // Only a null string means the input has ended; an empty line is not null and goes on to
    // FactoryPasswordProblem.
    if (password.isNull()) {
        io.error(QStringLiteral("No password given.\n"));
        return {};
    }
    const QString problem = FactoryPasswordProblem(password);
    if (!problem.isEmpty()) {
        io.error(problem + QLatin1Char('\n'));
        return {};
    }
    // Piped input is taken at its first line, with no repeat. On a terminal, an end of input here
    // gives a null string, which differs from a non-empty password and so changes nothing.
    if (io.interactive && io.readLine(QStringLiteral("Repeat it: ")) != password) {
        io.error(QStringLiteral("The two entries differ; nothing was changed.\n"));
        return {};
    }
    return password;
}

} // namespace

QString FactoryPasswordToolUsage() {
    // The two strings are filled in by one arg() call, so a percent sign in the path cannot be
    // taken for the place of the second one.
    return QStringLiteral(
               "usage: pelko-factory-password --system [--clear]\n"
               "       pelko-factory-password [--settings DIR] [--clear]\n"
               "Reads the new factory password from standard input (1 to %1 characters, no\n"
               "control characters; asked twice on a terminal) and stores only a salted\n"
               "PBKDF2 hash of it (%2 iterations).\n"
               "  --system        run as %4, for the program installed for all users: the\n"
               "                  hash goes to %3, the only place the\n"
               "                  installed program reads it from\n"
               "  --settings DIR  for the program run from a build tree or a copied folder:\n"
               "                  PelkoScope.ini in DIR (default: that program's own settings\n"
               "                  directory)\n"
               "  --clear         remove the password: the factory table cannot be sent\n"
               "Exit status: 0 done; 1 nothing was changed (no password given, one that\n"
               "cannot be used, the two entries differ, the file cannot be written, --system\n"
               "not run as %4); 2 wrong command line.\n")
        .arg(factoryPasswordMaxLength)
        .arg(factoryPasswordIterations)
        .arg(SystemFactoryPasswordFile(), SystemFileWriter());
}

int RunFactoryPasswordTool(const QStringList& arguments, const PasswordToolPlace& place,
                           const PasswordToolIo& io) {
    QString directory;
    bool system = false;
    bool clear = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // As the last argument, --settings has no value to take; it falls through to the final
        // branch and ends with the usage text and status 2.
        if (a == QLatin1String("--settings") && i + 1 < arguments.size()) {
            directory = arguments[++i];
        } else if (a == QLatin1String("--system")) {
            system = true;
        } else if (a == QLatin1String("--clear")) {
            clear = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            io.print(FactoryPasswordToolUsage());
            return exitDone;
        } else {
            io.error(FactoryPasswordToolUsage());
            return exitUsage;
        }
    }
    if (system && !directory.isEmpty()) {
        io.error(QStringLiteral("--system and --settings exclude each other.\n"));
        return exitUsage;
    }
    // Must come before the default directory is filled in below, because afterwards an omitted
    // --settings could no longer be told from a given one.
    if (!system && directory.isEmpty() && place.installed) {
        io.error(QStringLiteral("This program is installed for all users and reads the factory "
                                "password only from %1: set it with\n  sudo "
                                "pelko-factory-password --system\n")
                     .arg(place.systemFile));
        return exitUsage;
    }
    // Checked before the password is read, so nobody types one that could not be stored.
    if (system && !place.root) {
        io.error(QStringLiteral("--system must be run as %1: only %1 may write %2.\n")
                     .arg(SystemFileWriter(), place.systemFile));
        return exitNotChanged;
    }
    if (!system && directory.isEmpty()) {
        directory = place.settingsDirectory;
    }
    // The empty path needs its own test: QDir takes it as the current directory, which would pass
    // exists().
    if (!system && (directory.isEmpty() || !QDir(directory).exists())) {
        io.error(QStringLiteral("The settings directory %1 does not exist.\n").arg(directory));
        return exitNotChanged;
    }
    const QString file = system ? place.systemFile : FactoryPasswordFile(directory);

    // Stays empty with --clear, which both save functions take as the order to remove the
    // password.
    QString stored;
    if (!clear) {
        const QString password = ReadNewPassword(io);
        // ReadNewPassword has already printed why.
        if (password.isEmpty()) {
            return exitNotChanged;
        }
        stored = HashFactoryPassword(password, place.iterations);
    }
    QString reason;
    const bool saved = system ? SaveSystemFactoryPassword(file, stored, &reason)
                              : SaveFactoryPasswordHash(file, stored, &reason);
    if (!saved) {
        io.error(system ? reason + QLatin1Char('\n')
                        : QStringLiteral("%1 can not be written: %2\n").arg(file, reason));
        return exitNotChanged;
    }
    io.print(clear ? QStringLiteral("Factory password removed from %1.\n").arg(file)
                   : QStringLiteral("Factory password set in %1.\n").arg(file));
    return exitDone;
}

} // namespace calibration
