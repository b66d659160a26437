// The maintainer command pelko-factory-password (see factorypasswordtool.h).

#include "program/programdir.h"
#include "calibration/factorypassword.h"
#include "calibration/factorypasswordtool.h"
#include "calibration/secretline.h"
#include "calibration/systemfile.h"

#include <QCoreApplication>

#include <cstdio>

// Gathers what the tool needs from its surroundings (arguments, terminal, place, rights) and
// returns its result as the exit code. Input and output go in as functions, so the tool itself
// touches no stream here.
int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("PelkoScope"));
    QCoreApplication application(argc, argv);
    const bool terminal = calibration::StandardInputIsTerminal();
    calibration::PasswordToolIo io;
    io.interactive = terminal;
    io.readLine = [terminal](const QString& prompt) {
        return calibration::ReadSecretLine(prompt, terminal);
    };
    io.print = [](const QString& text) { std::fputs(qPrintable(text), stdout); };
    // Errors go to stderr, so they stay visible when the normal output is redirected.
    io.error = [](const QString& text) { std::fputs(qPrintable(text), stderr); };
    QStringList arguments = QCoreApplication::arguments();
    // The first entry is the program's own name; the tool gets only what follows it.
    arguments.removeFirst();
    calibration::PasswordToolPlace place;
    place.installed = program::IsSystemWideInstall(program::ProgramDirectory());
    // An installed program's own settings hold no password: none is made for it.
    if (!place.installed) {
        place.settingsDirectory = program::SettingsDirectory(program::ProgramDirectory());
    }
    place.root = calibration::MayWriteSystemFile();
    return calibration::RunFactoryPasswordTool(arguments, place, io);
}
