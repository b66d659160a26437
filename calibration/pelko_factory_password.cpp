// The maintainer command pelko-factory-password (see factorypasswordtool.h).

#include "program/programdir.h"
#include "calibration/factorypassword.h"
#include "calibration/factorypasswordtool.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// Reads a line from standard input; on a terminal without echoing it.
QString ReadSecretLine(const QString& prompt, bool terminal) {
    termios saved{};
    if (terminal) {
        std::fputs(qPrintable(prompt), stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!got) {
        return {};
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return QString::fromStdString(line);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("PelkoScope"));
    QCoreApplication application(argc, argv);
    const bool terminal = isatty(STDIN_FILENO) != 0;
    calibration::PasswordToolIo io;
    io.interactive = terminal;
    io.readLine = [terminal](const QString& prompt) { return ReadSecretLine(prompt, terminal); };
    io.print = [](const QString& text) { std::fputs(qPrintable(text), stdout); };
    io.error = [](const QString& text) { std::fputs(qPrintable(text), stderr); };
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    calibration::PasswordToolPlace place;
    place.installed = program::IsSystemWideInstall(program::ProgramDirectory());
    // An installed program's own settings hold no password: none is made for it.
    if (!place.installed) {
        place.settingsDirectory = program::SettingsDirectory(program::ProgramDirectory());
    }
    place.root = geteuid() == 0;
    return calibration::RunFactoryPasswordTool(arguments, place, io);
}
