#include "calibration/factorypasswordtool.h"

#include "calibration/factorypassword.h"

#include <QDir>

namespace calibration {

namespace {

constexpr char usage[] =
    "usage: pelko-factory-password [--settings DIR] [--clear]\n"
    "Reads the new factory password from standard input and stores its hash in\n"
    "PelkoScope.ini of the settings directory. --clear removes it.\n";

} // namespace

int RunFactoryPasswordTool(const QStringList& arguments, const QString& defaultSettingsDirectory,
                           const PasswordToolIo& io, int iterations) {
    QString directory = defaultSettingsDirectory;
    bool clear = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--settings") && i + 1 < arguments.size()) {
            directory = arguments[++i];
        } else if (a == QLatin1String("--clear")) {
            clear = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            io.print(QString::fromLatin1(usage));
            return 0;
        } else {
            io.error(QString::fromLatin1(usage));
            return 2;
        }
    }
    if (directory.isEmpty() || !QDir(directory).exists()) {
        io.error(QStringLiteral("The settings directory %1 does not exist.\n").arg(directory));
        return 1;
    }
    const QString file = FactoryPasswordFile(directory);

    if (clear) {
        if (!SaveFactoryPasswordHash(file, QString())) {
            io.error(QStringLiteral("%1 can not be written.\n").arg(file));
            return 1;
        }
        io.print(QStringLiteral("Factory password removed from %1.\n").arg(file));
        return 0;
    }

    const QString password = io.readLine(QStringLiteral("New factory password: "));
    if (password.isNull()) {
        io.error(QStringLiteral("No password given.\n"));
        return 1;
    }
    const QString problem = FactoryPasswordProblem(password);
    if (!problem.isEmpty()) {
        io.error(problem + QLatin1Char('\n'));
        return 1;
    }
    if (io.interactive && io.readLine(QStringLiteral("Repeat it: ")) != password) {
        io.error(QStringLiteral("The two entries differ; nothing was changed.\n"));
        return 1;
    }
    const QString stored = HashFactoryPassword(password, iterations);
    if (!SaveFactoryPasswordHash(file, stored)) {
        io.error(QStringLiteral("%1 can not be written.\n").arg(file));
        return 1;
    }
    io.print(QStringLiteral("Factory password set in %1.\n").arg(file));
    return 0;
}

} // namespace calibration
