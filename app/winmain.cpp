#include "app/winmain.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programdir.h"
#include "app/startup.h"
#include "link/com232.h"
#include "link/ifpanel/interfacepaneldiag.h"
#include "link/linkpanels.h"
#include "link/reconnect.h"
#include "panels/panelswitch.h"
#include "panels/programlinkpanels.h"
#include "ui/eventloop.h"
#include "ui/uifont.h"
#include "ui/userint.h"
#include "ui/widgetpopups.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace app {

int RunProgram(const QString& panelDirectory, const QString& settingsDirectory) {
    panels::ProgramLinkPanels linkPanels;
    link::SetLinkPanels(&linkPanels);

    RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    if (!LoadAllPanels(QDir(panelDirectory).filePath(QString::fromLatin1(panelFileName)))) {
        link::SetLinkPanels(nullptr);
        return -1;
    }
    PlaceChildPanels();
    // A line-side laptop's screen may be smaller than the main window and the monitor:
    // they are then shown smaller, every control within reach.
    ui::FitPanelToScreen(program::panelHandles.mainpanel);
    ui::FitPanelToScreen(program::panelHandles.monitorpanel);
    panels::ShowChildPanel(panels::PANEL_PARAMETERS);
    ui::DisplayPanel(program::panelHandles.datapanel);
    ui::DisplayPanel(program::panelHandles.mainpanel);

    InitAll(settingsDirectory);
    const link::LinkCountersView countersView;
    ui::RunUserInterface();

    // No attempt may start once the panels go; then an open TCP conversation (and the
    // serial port) is closed.
    link::ResetReconnect();
    link::CloseLink();
    DiscardAllPanels();
    link::SetLinkPanels(nullptr);
    return 0;
}

namespace {

// A run time that cannot come up (no display, no platform plugin) reports a fatal error
// from inside QApplication's constructor and would abort; the program ends with -1
// instead, after the reason has been written to standard error.
void EndOnFatalStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(-1);
    }
}

} // namespace

int WinMain(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("PelkoScope"));
    const QtMessageHandler previous = qInstallMessageHandler(EndOnFatalStartupMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    // Before the first panel: every control takes its font from the application's.
    ui::UseReadableFont();
    ui::WidgetPopups popups;
    ui::SetPopupService(&popups);

    const QString programDirectory = program::ProgramDirectory();
    QString settingsDirectory = program::SettingsDirectory(programDirectory);
    if (settingsDirectory.isEmpty()) {
        settingsDirectory = programDirectory;
    }
    const int code = RunProgram(programDirectory, settingsDirectory);
    ui::SetPopupService(nullptr);
    return code;
}

} // namespace app
