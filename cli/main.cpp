// pelko-cli: the sensor from a shell, on the program's own link, without a display.

#include "cli/run.h"
#include "cli/stdstreams.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // A reader that goes away (a pipe into head) must not end the process before it has
    // stopped the sensor's automatic sending: the write fails instead and the command
    // ends with its message.
    cli::PrepareStandardStreams();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELKO_VERSION));
    return cli::RunCli(application.arguments().mid(1), stdin, stdout, stderr);
}
