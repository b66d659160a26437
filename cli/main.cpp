// pelko-cli: the sensor from a shell, on the program's own link, without a display.

#include "cli/run.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELKO_VERSION));
    return cli::RunCli(application.arguments().mid(1), stdin, stdout, stderr);
}
