// pelko-cli: the sensor from a shell, on the program's own link, without a display.

#include "cli/headless.h"
#include "cli/run.h"
#include "cli/stdstreams.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // A reader that goes away (a pipe into head) must not end the process before it has
    // stopped the sensor's automatic sending: the write fails instead and the command
    // ends with its message.
    cli::PrepareStandardStreams();
    // A certificate's text is laid out with the fonts of a GUI application; without a
    // display it uses the offscreen platform (Windows needs none). Every other command
    // needs no GUI.
    std::unique_ptr<QCoreApplication> application;
    if (cli::NeedsFonts(argc, argv)) {
        cli::ChooseHeadlessPlatform();
        // The platform's notes (no runtime directory, fonts looked up) are no business of
        // the command's: its standard error holds its one error line.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::fprintf(stderr, "pelko-cli: %s\n", text.toLocal8Bit().constData());
            }
        });
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationVersion(QStringLiteral(PELKO_VERSION));
    return cli::RunCli(QCoreApplication::arguments().mid(1), stdin, stdout, stderr);
}
