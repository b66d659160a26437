// The main panel: panel switch, transfer buttons, live loop, memory choice.

#include "link/linkstate.h"
#include "link/reconnect.h"
#include "link/targetselect.h"
#include "link/transactions.h"
#include "panels/callbacks.h"
#include "panels/currentvalues.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "panels/panelswitch.h"
#include "panels/parafile.h"
#include "panels/transferline.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "ui/userint.h"

#include <QFileInfo>

namespace panels {

namespace {

using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;
using ui::EVENT_VAL_CHANGED;

// Reacts to commit and right click; other events pass through the switch without effect.
int CBF_ButtonConnect(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The settings may change under a running live loop: end it first.
        link::transfer.poll = 0;
        ShowChildPanel(PANEL_INTERFACE);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonConnect);
        break;
    }
    return 0;
}

int CBF_ButtonPara(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        ShowChildPanel(PANEL_PARAMETERS);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonPara);
        break;
    }
    return 0;
}

int CBF_ButtonTeachTable(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        ShowChildPanel(PANEL_TEACHTABLE);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonTeachTable);
        break;
    }
    return 0;
}

// Every exchange of a transfer ends with comecho = 1 only when each echo came.
TransferOutcome LinkOutcome() {
    // comecho is shared link state, so this must be read straight after SendPara or GetPara,
    // before another exchange can change it.
    return link::transfer.comecho == 1 ? TransferOutcome::Done : TransferOutcome::Failed;
}

QString ParaFileName() {
    return QFileInfo(program::programPaths.paraFileName).fileName();
}

// With the FILE target the parameter file takes the place of the sensor.
int CBF_ButtonSend(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT: {
        // Held dimmed for the whole transfer. The commit branch has no early return, so the call
        // that frees the buttons is reached whatever the outcome; keep it so when adding a failure
        // path.
        SetButtonsDimmed(1);
        // Copied once, so that the branch below and the transfer line name the same target even if
        // the selection changes meanwhile.
        const uint16_t target = link::transfer.target;
        TransferOutcome outcome;
        // The file functions return their outcome themselves, while the link functions leave
        // theirs in comecho for LinkOutcome to read.
        if (target == link::DATFILE) {
            outcome = SendParaToFile();
        } else {
            link::SendPara();
            outcome = LinkOutcome();
        }
        ShowTransferLine(true, target, outcome, ParaFileName());
        SetButtonsDimmed(0);
        break;
    }
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonSend);
        break;
    }
    return 0;
}

// The counterpart of CBF_ButtonSend with the same order of steps; the false given to
// ShowTransferLine marks the direction.
int CBF_ButtonGet(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT: {
        SetButtonsDimmed(1);
        const uint16_t target = link::transfer.target;
        TransferOutcome outcome;
        if (target == link::DATFILE) {
            outcome = ReadParaFromFile();
        } else {
            link::GetPara();
            outcome = LinkOutcome();
        }
        // ParaFileName runs after the transfer and so shows the path as the transfer left it.
        ShowTransferLine(false, target, outcome, ParaFileName());
        SetButtonsDimmed(0);
        break;
    }
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonGet);
        break;
    }
    return 0;
}

// The live loop runs inside this callback until STOP, a time-out or the close of the
// main window clears poll.
int CBF_ButtonGo(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        SetButtonsDimmed(1);
        // Returns only when the loop has ended, so the two calls after it are the clean-up.
        // MarkValuesStopped changes values that are still live; if a failed exchange has already
        // marked them not current, that state and its reason stay on show.
        link::GetData();
        MarkValuesStopped();
        SetButtonsDimmed(0);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonGo);
        break;
    }
    return 0;
}

int CBF_ButtonStop(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // Clearing poll only lets the loop end. CBF_ButtonGo is still waiting in GetData at that
        // point and itself marks the values stopped and frees the buttons once the loop returns,
        // so neither is done here.
        link::transfer.poll = 0;
        link::StopReconnecting();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonStop);
        break;
    }
    return 0;
}

// One of the three exclusive memory buttons changed: choose the target and show exactly
// its button switched on.
void TargetToggled(int panel, int control, uint16_t button) {
    int on = 0;
    ui::GetCtrlVal(panel, control, &on);
    // SelectTarget decides which button is on. All three are written back, the clicked one
    // included, so the panel follows its answer rather than the click.
    const link::TargetButtons buttons = link::SelectTarget(button, on != 0);
    ui::SetCtrlVal(panel, uir::MAINP::SelectRAM, buttons.ram ? 1 : 0);
    ui::SetCtrlVal(panel, uir::MAINP::SelectEEPROM, buttons.eeprom ? 1 : 0);
    ui::SetCtrlVal(panel, uir::MAINP::SelectFILE, buttons.file ? 1 : 0);
}

// The target is a template argument because the callback signature has no place for it; each
// target thus gets a function of its own to put into the table below.
template <uint16_t button>
int SelectTargetCallback(int panel, int control, int event, void*, int, int) {
    switch (event) {
    case EVENT_VAL_CHANGED:
        TargetToggled(panel, control, button);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoSelectTarget);
        break;
    }
    return 0;
}

// The names must match those in the panel file letter for letter. A new button of the main panel
// needs its row here, as RegisterMainPanelCallbacks registers just what the table lists.
constexpr CallbackBinding mainBindings[] = {
    {"CBF_ButtonConnect", CBF_ButtonConnect},
    {"CBF_ButtonPara", CBF_ButtonPara},
    {"CBF_ButtonTeachTable", CBF_ButtonTeachTable},
    {"CBF_ButtonSend", CBF_ButtonSend},
    {"CBF_ButtonGet", CBF_ButtonGet},
    {"CBF_ButtonGo", CBF_ButtonGo},
    {"CBF_ButtonStop", CBF_ButtonStop},
    {"CBF_SelectRAM", SelectTargetCallback<link::RAM>},
    {"CBF_SelectEEPROM", SelectTargetCallback<link::EEPROM>},
    {"CBF_SelectFILE", SelectTargetCallback<link::DATFILE>},
};

} // namespace

void RegisterMainPanelCallbacks() {
    for (const CallbackBinding& b : mainBindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace panels
