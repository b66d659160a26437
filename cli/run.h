#pragma once

#include <QStringList>

#include <cstdio>

namespace cli {

// One run of pelko-cli: the arguments after the program name; data to out, the one line
// of an error to err, a parameter file "-" from in. Returns the exit code (exitcodes.h).
// Needs a QCoreApplication: the exchanges wait in its event loop.
int RunCli(const QStringList& arguments, FILE* in, FILE* out, FILE* err);

// Whether the command line asks for a certificate, which needs a QGuiApplication (its
// text is laid out with fonts) instead of a QCoreApplication.
bool NeedsFonts(int argc, char** argv);

} // namespace cli
