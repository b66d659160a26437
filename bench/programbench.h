#pragma once

// What every benchmark of the program's panels sets up before it measures: the offscreen
// platform unless another is asked for, the application, a scratch directory for the
// settings files, popups answered by the scripted operator, and the seconds a figure is
// measured over (the first argument, 3 s unless given).

#include "program/programpaths.h"
#include "ui/scriptedpopups.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

namespace bench {

struct OffscreenByDefault {
    OffscreenByDefault() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
};

class ProgramBench : private OffscreenByDefault {
public:
    ProgramBench(int& argc, char** argv)
        : app(argc, argv),
          seconds(argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0) {
        program::SetProgramPaths(dir.path());
    }

    QApplication app;
    QTemporaryDir dir;
    ui::ScriptedPopups popups;
    const double seconds;
};

} // namespace bench
