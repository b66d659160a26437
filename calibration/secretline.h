#pragma once

// How pelko-factory-password reads a password: from a terminal without showing what is
// typed (secretline_unix.cpp: termios; secretline_win.cpp: the console's echo mode).

#include <QString>

namespace calibration {

// Whether standard input is a terminal (a console on Windows).
bool StandardInputIsTerminal();

// Reads a line from standard input, without its line end; on a terminal after showing
// prompt on standard error and without echoing what is typed. A null string at the end of
// the input.
QString ReadSecretLine(const QString& prompt, bool terminal);

// One line of standard input without its line end (CR LF or LF); a null string at the end
// of the input. The part of ReadSecretLine that is the same on every system.
QString ReadInputLine();

} // namespace calibration
