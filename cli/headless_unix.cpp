/*
 * Sets an unset or empty QT_QPA_PLATFORM before the GUI application reads it.
 */
#include "cli/headless.h"

#include <QByteArray>

namespace cli {

void ChooseHeadlessPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace cli
