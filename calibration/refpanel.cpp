// The main panel's CALIBRATE button and the reference-calibration panel.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "calibration/calibcallbacks.h"
#include "calibration/calibhelp.h"
#include "calibration/historypanel.h"
#include "calibration/refcalib.h"
#include "link/linkstate.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "panels/operatorset.h"
#include "panels/panelswitch.h"
#include "panels/paneltransfer.h"
#include "params/sensorparameters.h"
#include "ui/popups.h"
#include "ui/userint.h"

namespace calibration {

namespace {

using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

// Opens the calibration panel. The panel values are read into the variables first, because
// SaveOperatorSettings copies from the variables and would otherwise save outdated ones.
int CBF_ButtonCalibrate(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // During a run the panels show the calibration's settings, not the operator's:
        // saving them would make the restore at the end put them back for good.
        if (!panels::OperatorSetHeld()) {
            panels::GetPanelValues();
            SaveOperatorSettings();
        }
        ShowReferenceTile();
        panels::ShowChildPanel(panels::PANEL_CALIBRATION);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonCalibrate);
        break;
    }
    return 0;
}

// Runs one reference calibration from start to end inside the callback, with the buttons dimmed
// and the start button coloured meanwhile.
int CBF_ButtonStartCalib(int panel, int control, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        panels::SetButtonsDimmed(1);
        ui::SetCtrlAttribute(panel, control, ui::attr::CmdButtonColor, panels::runningStartColour);
        {
            // The hold lasts to the closing brace, thus for the whole run and no longer. While it
            // exists, CBF_ButtonCalibrate does not save the panel's values as the operator's; it
            // ends before the buttons are released.
            const panels::OperatorSetHold hold;
            RunReferenceCalibration();
        }
        ui::SetCtrlAttribute(panel, control, ui::attr::CmdButtonColor, panels::idleStartColour);
        panels::SetButtonsDimmed(0);
        break;
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonStartCalib);
        break;
    }
    return 0;
}

// Goes on to the comparison with another system once the operator has confirmed the reference
// calibration; any other answer leaves panels and sensor as they are.
int CBF_ButtonCalibToOtherSystem(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT: {
        if (ui::ConfirmPopup(QStringLiteral("CONFIRM!"),
                             QStringLiteral("Was CALIBRATION WITH REF=100 OK?")) != 1) {
            break;
        }
        const program::PanelHandles& h = program::panelHandles;
        // The two new panels are shown before the old one is hidden, so a calibration panel is on
        // view throughout.
        ui::DisplayPanel(h.calibpanel2);
        ui::DisplayPanel(h.calibpanel3);
        ui::HidePanel(h.calibpanel1);
        panels::SetButtonsDimmed(1);
        {
            // The comparison settings are not the operator's either, so they are sent under the
            // same hold as a run.
            const panels::OperatorSetHold hold;
            SendComparisonSettings();
        }
        panels::SetButtonsDimmed(0);
        // On the panel, not in a popup: the operator reads it at every entry and presses
        // nothing for it.
        ui::SetCtrlVal(h.calibpanel3, uir::CALIBP3::DispComparisonNotice,
                       link::transfer.comecho == 1
                           ? ComparisonNotice(params::sensorParameters)
                           : QString::fromLatin1(textComparisonNotEchoed));
        break;
    }
    case EVENT_RIGHT_CLICK:
        panels::ShowHelp(InfoButtonCalibToOtherSystem);
        break;
    }
    return 0;
}

constexpr panels::CallbackBinding refBindings[] = {
    {"CBF_ButtonCalibrate", CBF_ButtonCalibrate},
    {"CBF_ButtonStartCalib", CBF_ButtonStartCalib},
    {"CBF_SlideRefPower", panels::HelpOnlyCallback<panels::InfoSlidePower>},
    {"CBF_ButtonCalibToOtherSystem", CBF_ButtonCalibToOtherSystem},
    {"CBF_CALIBP1", panels::IgnoreEvents},
};

} // namespace

// The callbacks are local to this source, so this table is the way the panels get at them.
void RegisterReferenceCallbacks() {
    RegisterBindings(refBindings);
}

} // namespace calibration
