// pelko-cli: the sensor from a shell, on the program's own link, without a display.

#include "cli/run.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    // A reader that goes away (a pipe into head) must not end the process before it has
    // stopped the sensor's automatic sending: the write sees EPIPE instead and the command
    // ends with its message. Qt's network module ignores the signal for TCP lines anyway;
    // this makes the serial line behave the same.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELKO_VERSION));
    return cli::RunCli(application.arguments().mid(1), stdin, stdout, stderr);
}
