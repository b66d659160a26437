#include "panels/parapanelmodes.h"

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/ui/userint.h"
#include "panels/paneltransfer.h"
#include "params/sensorparameters.h"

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

void SetDimmed(int panel, int control, bool dimmed) {
    ui::SetCtrlAttribute(panel, control, ui::attr::Dimmed, dimmed ? 1 : 0);
}

} // namespace

void InitEval() {
    const app::PanelHandles& h = app::panelHandles;
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(h.parapanel, uir::PARAP::Evalmode, &vars.evalmode);
    if (vars.evalmode == 0 || vars.evalmode == 1) {
        const bool gf = vars.evalmode == 1;
        ui::SetCtrlVal(h.datapanel, uir::DATAP::SelectSource, gf ? sourceGF : sourceNorm);
        SetDimmed(h.parapanel, uir::PARAP::EditIntlim, gf);
        SetDimmed(h.parapanel, uir::PARAP::EditBias, !gf);
        ui::SetCtrlAttribute(h.mainpanel, uir::MAINP::ButtonCalibrate, ui::attr::Visible,
                             gf ? 1 : 0);
        // GF rows are taught in tenths, NORM/INT rows in whole counts.
        ui::SetTableCellRangeAttribute(h.ttpanel, uir::TTP::TeachTable,
                                       ui::MakeRect(1, 1, params::anzVec, 4),
                                       ui::attr::CellPrecision, gf ? 1 : 0);
    }
    ui::GetCtrlVal(h.parapanel, uir::PARAP::EditPmode, &vars.pmod);
    SetDimmed(h.parapanel, uir::PARAP::SlidePower, vars.pmod != 0);
    InitExteach();
}

void InitExteach() {
    const int para = app::panelHandles.parapanel;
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

void ShowReceivedSet() {
    ui::SetCtrlVal(app::panelHandles.parapanel, uir::PARAP::ExternTeach,
                   static_cast<unsigned>(params::sensorParameters.extteach));
    InitExteach();
    SetPanelValues();
    InitEval();
}

} // namespace panels
