#pragma once

// The maintainer command pelko-factory-password: sets, replaces or removes the factory
// password of an installation. The new password is read from standard input (twice, with
// the echo off, on a terminal); only its hash is stored.
//
//   pelko-factory-password [--settings DIR]          set or replace
//   pelko-factory-password [--settings DIR] --clear  remove: the factory table is locked
//
// DIR is the directory of PelkoScope.ini and ComSettings.cfg; by default the one the
// program uses (its own directory, or ~/.config/PelkoScope when that is not writable).

#include <QString>
#include <QStringList>

#include <functional>

namespace calibration {

struct PasswordToolIo {
    // Reads one line (without its line end) after showing prompt; a null string at the
    // end of the input.
    std::function<QString(const QString& prompt)> readLine;
    bool interactive = false; // a terminal: ask twice
    std::function<void(const QString&)> print; // standard output
    std::function<void(const QString&)> error; // standard error
};

// Runs the command with its arguments (without the program name); returns the exit code.
int RunFactoryPasswordTool(const QStringList& arguments, const QString& defaultSettingsDirectory,
                           const PasswordToolIo& io, int iterations);

} // namespace calibration
