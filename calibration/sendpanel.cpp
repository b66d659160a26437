// The graph panel: sending the table for another system, the factory password and the
// factory table, the way to the axis-scaling dialog.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programdir.h"
#include "program/programpaths.h"
#include "calibration/calibcallbacks.h"
#include "calibration/calibhelp.h"
#include "calibration/calibstate.h"
#include "calibration/factorypassword.h"
#include "calibration/gridpanel.h"
#include "calibration/keeprecord.h"
#include "calibration/tabletransfer.h"
#include "link/linkstate.h"
#include "panels/callbacks.h"
#include "panels/helptexts.h"
#include "panels/operatorset.h"
#include "panels/panelswitch.h"
#include "ui/eventwait.h"
#include "ui/popups.h"
#include "ui/userint.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <thread>

namespace calibration {

namespace {

using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

const QString attention = QStringLiteral("ATTENTION!");

// Seconds the window waits for the key derivation; the longest stored iteration count
// takes well below this even on a slow machine.
constexpr double derivationLimit = 300.0;

// The send button's sequence for either table: calculate, transfer, report.
void SendTable(int toFactory) {
    const int panel = program::panelHandles.calibpanel3;
    const int button = uir::CALIBP3::ButtonSendCalibData;
    ui::SetCtrlAttribute(panel, button, ui::attr::CmdButtonColor, panels::runningStartColour);
    panels::SetButtonsDimmed(1);
    const panels::OperatorSetHold hold;
    CalculateCalibrationData();
    if (calibrationState.gridok == 1) {
        const TransferResult result = SaveCalibData(toFactory);
        CalibrationRecord record =
            TableRecord(toFactory, ReadGrid(), calibrationState.biasBuf1001, result);
        KeepCalibrationRecord(record);
        if (link::transfer.comecho == 1) {
            ui::MessagePopup(QStringLiteral("INFO!"),
                             QStringLiteral("Calibration data were saved to EE."));
        } else {
            ui::MessagePopup(attention, QStringLiteral("Calibration failed."));
        }
    } else {
        ui::MessagePopup(attention,
                         QStringLiteral("Datas can not be saved. \nCheck grid and repeat "
                                        "calculation."));
    }
    ui::SetCtrlAttribute(panel, button, ui::attr::CmdButtonColor, panels::idleStartColour);
    panels::SetButtonsDimmed(0);
}

// The key derivation takes a second or more by design. It runs beside the event loop, so
// the window keeps answering meanwhile (the panel is modal: only closing it or typing in
// it can happen, and a second commit of the field is dropped while this one runs).
bool MatchesWithoutFreezing(const QString& stored, const QString& entered) {
    std::atomic<bool> done{false};
    bool match = false;
    std::thread worker([&] {
        match = FactoryPasswordMatches(stored, entered);
        done = true;
        // Wakes the waiting event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    ui::WaitUntil([&] { return done.load(); }, derivationLimit);
    worker.join();
    return match;
}

void ClearPasswordField() {
    ui::SetCtrlVal(program::panelHandles.passwordpanel, uir::PASSWORDP::StringEnterPW, QString());
}

void ClosePasswordPanel() {
    ClearPasswordField();
    ui::RemovePopup(program::panelHandles.passwordpanel);
}

// The entry ended: without a password set up nothing can match; a wrong one may be tried
// again; the right one leads to the factory question.
void CheckFactoryPassword() {
    QString entered;
    ui::GetCtrlVal(program::panelHandles.passwordpanel, uir::PASSWORDP::StringEnterPW, &entered);
    FactoryPasswordSource source;
    source.installed = program::IsSystemWideInstall(program::ProgramDirectory());
    source.settingsDirectory = program::programPaths.proj_dir;
    source.leastIterations = calibrationState.leastPasswordIterations;
    const QString stored = FactoryPasswordInForce(source);
    if (!IsFactoryPasswordHash(stored)) {
        ClosePasswordPanel();
        ui::MessagePopup(attention,
                         QStringLiteral("No factory password is set up on this computer. \nThe "
                                        "factory table can not be sent."));
        return;
    }
    ui::SetWaitCursor(true);
    const bool match = MatchesWithoutFreezing(stored, entered);
    ui::SetWaitCursor(false);
    // The operator closed the panel while the check ran (closing and opening again both
    // empty the field): the entry was given up, so neither the question nor the
    // wrong-password message belongs anywhere any more.
    QString still;
    ui::GetCtrlVal(program::panelHandles.passwordpanel, uir::PASSWORDP::StringEnterPW, &still);
    if (!ui::IsPanelVisible(program::panelHandles.passwordpanel) || still != entered) {
        return;
    }
    if (!match) {
        ui::MessagePopup(attention, QStringLiteral("Wrong password. \nPlease try again."));
        return;
    }
    ClosePasswordPanel();
    if (ui::ConfirmPopup(QStringLiteral("CONFIRM!"),
                         QStringLiteral("Do you want to save  CALIB DATA as factory settings?")) ==
        1) {
        SendTable(1);
    } else {
        ui::MessagePopup(attention, QStringLiteral("Calibration data were not saved to EE."));
    }
}

int CBF_ButtonSendCalibData(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        SendTable(0);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonSendCalibData);
        break;
    }
    return 0;
}

int CBF_CALIBP3(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_RIGHT_DOUBLE_CLICK) {
        ClearPasswordField();
        ui::InstallPopup(program::panelHandles.passwordpanel);
    }
    return 0;
}

int CBF_StringEnterPW(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) {
        CheckFactoryPassword();
    }
    return 0;
}

int CBF_PASSWORDP(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_CLOSE) {
        ClosePasswordPanel();
    }
    return 0;
}

int CBF_GraphCalibBuf(int, int, int event, void*, int, int) {
    switch (event) {
    case ui::EVENT_LEFT_DOUBLE_CLICK:
        ui::DisplayPanel(program::panelHandles.scaleaxispanel);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoGraphCalibBuf);
        break;
    }
    return 0;
}

constexpr panels::CallbackBinding sendBindings[] = {
    {"CBF_ButtonSendCalibData", CBF_ButtonSendCalibData},
    {"CBF_CALIBP3", CBF_CALIBP3},
    {"CBF_StringEnterPW", CBF_StringEnterPW},
    {"CBF_PASSWORDP", CBF_PASSWORDP},
    {"CBF_GraphCalibBuf", CBF_GraphCalibBuf},
};

} // namespace

void RegisterSendCallbacks() {
    RegisterBindings(sendBindings);
}

} // namespace calibration
