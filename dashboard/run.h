#pragma once

#include <QStringList>

#include <cstdio>

namespace dashboard {

// Exit status beyond pelko-cli's (0 done, 2 command line, 6 a file): the page's address
// could not be taken.
constexpr int EXIT_LISTEN = 8;

// pelko-dashboard with the arguments after the program name: serves the page and follows
// the broker until SIGTERM or Ctrl-C. What it does goes to err, one line each.
int RunDashboard(const QStringList& arguments, FILE* out, FILE* err);

} // namespace dashboard
