/*
 * Qt names the configuration directory; the state directory comes from the environment, with a
 * default under the home directory.
 */
#include "program/userdirs.h"

#include <QDir>
#include <QStandardPaths>

namespace program {

QString UserConfigBase() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString UserStateBase() {
    return qEnvironmentVariable("XDG_STATE_HOME", QDir::homePath() + QStringLiteral("/.local/state"));
}

} // namespace program
