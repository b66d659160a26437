#pragma once

#include "sim/faults.h"
#include "sim/model.h"
#include "sim/sensor.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace sim {

// Everything the command line of pelko-sim can set.
struct SimOptions {
    SensorSettings sensor;
    Target target;
    Conveyor conveyor;
    Faults faults;
    QList<QPair<int, uint16_t>> pins;

    bool tcp = false;
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;
    bool pty = false;
    QString linkPath;
    QString device;
    bool pacing = true;
    int controlPort = -1; // -1 none, 0 any free port
    bool controlStdin = false;
    QString logPath; // "-" = standard output
    bool help = false;
};

// Parses the arguments (without the program name). Returns an empty text on success,
// else the message for the user.
QString ParseOptions(const QStringList& args, SimOptions* options);
QString UsageText();

} // namespace sim
