#pragma once

// The maintainer command pelko-factory-password: sets, replaces or removes the factory
// password of an installation. The new password is read from standard input (twice, with
// the echo off, on a terminal); only its hash is stored.
//
//   pelko-factory-password --system [--clear]          as root, for the installed program
//   pelko-factory-password [--settings DIR] [--clear]  for a build tree or a copied folder
//
// An installed program reads the hash only from the system file, so without --settings
// the command refuses to write a user's settings there, where they would count for
// nothing. DIR is the directory of PelkoScope.ini and ComSettings.cfg; by default the one
// the program uses. Exit status: 0 done, 1 nothing was changed, 2 wrong command line.

#include "calibration/factorypassword.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace calibration {

struct PasswordToolIo {
    // Reads one line (without its line end) after showing prompt; a null string at the
    // end of the input.
    std::function<QString(const QString& prompt)> readLine;
    bool interactive = false;                  // a terminal: ask twice
    std::function<void(const QString&)> print; // standard output
    std::function<void(const QString&)> error; // standard error
};

// Where the command stores the hash and who runs it.
struct PasswordToolPlace {
    QString settingsDirectory; // the program's own; empty when it has none
    bool installed = false;    // the program is installed for all users
    QString systemFile = SystemFactoryPasswordFile();
    bool root = false; // run by root (an administrator), who alone may write the system file
    int iterations = factoryPasswordIterations;
};

// The text of --help: usage, options and exit status.
QString FactoryPasswordToolUsage();

// Runs the command with its arguments (without the program name); returns the exit code.
int RunFactoryPasswordTool(const QStringList& arguments, const PasswordToolPlace& place,
                           const PasswordToolIo& io);

} // namespace calibration
