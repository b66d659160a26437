#include "panels/parapanelmodes.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "panels/paneltransfer.h"
#include "panels/scopedisplay.h"
#include "panels/teachtable.h"
#include "params/sensorparameters.h"
#include "ui/userint.h"

#include <iterator>

namespace panels {

namespace {

// SOURCE values of the scope.
constexpr int sourceNorm = 0;
constexpr int sourceGF = 2;

// Items of the TRIGGER list from position 2 on, present while external teach is off.
constexpr struct {
    const char* label;
    int value;
} externalTriggers[] = {{"EXT1", 2}, {"EXT2", 3}, {"EXT3", 4}, {"EXT4", 5}};

// What each trigger mode (0 CONT, 1 SELF, 2-5 EXT1-EXT4) makes usable or shows. ST TRSH is
// the self-trigger's threshold; SELF and EXT3 measure a profile of each piece.
struct TriggerRow {
    bool externTeach;  // usable (else set to off and dimmed)
    bool average;      // usable
    bool stTrsh;       // usable
    bool profileRange; // usable; also the PROFILE button and PP display shown
    bool triggered;    // trigger LED shown, MONITOR button shown in GF evaluation
};
constexpr TriggerRow triggerRows[] = {
    {true, true, false, false, false}, // CONT
    {true, false, true, true, true},   // SELF
    {false, true, false, false, true}, // EXT1
    {false, true, false, false, true}, // EXT2
    {false, false, false, true, true}, // EXT3
    {false, true, false, false, true}, // EXT4
};

void SetDimmed(int panel, int control, bool dimmed) {
    ui::SetCtrlAttribute(panel, control, ui::attr::Dimmed, dimmed ? 1 : 0);
}

void SetVisible(int panel, int control, bool visible) {
    ui::SetCtrlAttribute(panel, control, ui::attr::Visible, visible ? 1 : 0);
}

} // namespace

namespace {

// InitEval up to its closing adaptations; the scope's SOURCE follows the evaluation mode
// unless keepSource.
void AdaptToEvalmode(bool keepSource = false) {
    const program::PanelHandles& h = program::panelHandles;
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(h.parapanel, uir::PARAP::Evalmode, &vars.evalmode);
    if (vars.evalmode == 0 || vars.evalmode == 1) {
        const bool gf = vars.evalmode == 1;
        if (!keepSource) {
            ui::SetCtrlVal(h.datapanel, uir::DATAP::SelectSource, gf ? sourceGF : sourceNorm);
        }
        SetDimmed(h.parapanel, uir::PARAP::EditIntlim, gf);
        SetDimmed(h.parapanel, uir::PARAP::EditBias, !gf);
        SetVisible(h.mainpanel, uir::MAINP::ButtonCalibrate, gf);
        SetTableFormat(vars.evalmode);
    }
    ui::GetCtrlVal(h.parapanel, uir::PARAP::EditPmode, &vars.pmod);
    SetDimmed(h.parapanel, uir::PARAP::SlidePower, vars.pmod != 0);
}

// InitTrigger up to the teach table's labels.
void AdaptToTrigger() {
    const program::PanelHandles& h = program::panelHandles;
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(h.parapanel, uir::PARAP::Evalmode, &vars.evalmode);
    ui::GetCtrlVal(h.parapanel, uir::PARAP::EditTrigger, &vars.trigger);
    if (vars.trigger < std::size(triggerRows)) {
        const TriggerRow& row = triggerRows[vars.trigger];
        if (!row.externTeach) {
            // Only the control: the TRIGGER list follows at the next InitExteach.
            ui::SetCtrlVal(h.parapanel, uir::PARAP::ExternTeach, 0);
        }
        SetDimmed(h.parapanel, uir::PARAP::ExternTeach, !row.externTeach);
        SetDimmed(h.parapanel, uir::PARAP::EditAverage, !row.average);
        SetDimmed(h.parapanel, uir::PARAP::EditStTrsh, !row.stTrsh);
        SetDimmed(h.parapanel, uir::PARAP::ProfileBeg, !row.profileRange);
        SetDimmed(h.parapanel, uir::PARAP::ProfileEnd, !row.profileRange);
        SetVisible(h.datapanel, uir::DATAP::ButtonProfile, row.profileRange);
        SetVisible(h.datapanel, uir::DATAP::DispPP, row.profileRange);
        SetVisible(h.mainpanel, uir::MAINP::ButtonMonitor, row.triggered && vars.evalmode != 0);
        SetVisible(h.datapanel, uir::DATAP::LedTrig, row.triggered);
    }
}

// The external-teach switch first, so that the TRIGGER list can hold the trigger mode.
// InitExteach reads the TRIGGER list, which still shows the mode of the set before, into
// the variable: the set's own mode is kept, so that a set goes back as it came. A set with
// external teach on and an external trigger mode cannot be shown (the list then holds CONT
// and SELF only): the list keeps its selection, CONT when that was an external mode.
void ShowSetValues() {
    params::SensorParameters& vars = params::sensorParameters;
    const uint16_t trigger = vars.trigger;
    ui::SetCtrlVal(program::panelHandles.parapanel, uir::PARAP::ExternTeach,
                   static_cast<unsigned>(vars.extteach));
    InitExteach();
    vars.trigger = trigger;
    SetPanelValues();
}

} // namespace

void InitEval() {
    AdaptToEvalmode();
    InitExteach();
    InitTrigger();
    DispVis();
}

void InitExteach() {
    const int para = program::panelHandles.parapanel;
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(para, uir::PARAP::ExternTeach, &vars.extteach);
    int items = 0;
    ui::GetNumListItems(para, uir::PARAP::EditTrigger, &items);
    if (vars.extteach == 0) {
        if (items <= 2) {
            int index = 2;
            for (const auto& item : externalTriggers) {
                ui::InsertListItem(para, uir::PARAP::EditTrigger, index++, item.label, item.value);
            }
        }
    } else if (vars.extteach == 1) {
        // The variable keeps the mode read here until the ring is read again.
        ui::GetCtrlVal(para, uir::PARAP::EditTrigger, &vars.trigger);
        if (vars.trigger >= 2) {
            ui::SetCtrlVal(para, uir::PARAP::EditTrigger, 0);
        }
        if (items >= 3) {
            ui::DeleteListItem(para, uir::PARAP::EditTrigger, 2, -1);
        }
    }
}

void InitTrigger() {
    AdaptToTrigger();
    InitTableLabel();
}

void ShowReceivedSet() {
    ShowSetValues();
    InitEval();
}

void ShowChangedSet() {
    // The program's own settings come and go while the operator watches the scope: the
    // signal on view changes only with the evaluation mode.
    int evalmodeBefore = -1;
    ui::GetCtrlVal(program::panelHandles.parapanel, uir::PARAP::Evalmode, &evalmodeBefore);
    // Showing the set reads the controls back into the variables on the way; what is
    // shown is the set, and the set stays as the program made it.
    const params::SensorParameters set = params::sensorParameters;
    ShowSetValues();
    AdaptToEvalmode(evalmodeBefore == set.evalmode);
    InitExteach();
    AdaptToTrigger();
    SetTableLabels();
    DispVis();
    params::sensorParameters = set;
}

} // namespace panels
