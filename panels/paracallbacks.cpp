// The parameter panel and the teach table.

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/ui/userint.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "panels/parapanelmodes.h"
#include "params/sensorparameters.h"

namespace panels {

namespace {

using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

// In DYN the sensor tunes the power itself, so the slide has nothing to say.
int CBF_EditPmode(int panel, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        ui::GetCtrlVal(panel, uir::PARAP::EditPmode, &params::sensorParameters.pmod);
        ui::SetCtrlAttribute(panel, uir::PARAP::SlidePower, ui::attr::Dimmed,
                             params::sensorParameters.pmod != 0 ? 1 : 0);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoEditPmode);
        break;
    }
    return 0;
}

int CBF_Evalmode(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        InitEval();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoSeeManual);
        break;
    }
    return 0;
}

int CBF_ExternTeach(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        InitExteach();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoSeeManual);
        break;
    }
    return 0;
}

// EditTrigger, EditMaxNo, EditDigitalOutmode, AnaOutBegEnd, ProfileBegEnd and the teach
// table's buttons also check or adapt other controls when committed; for now they answer
// their help text.
constexpr CallbackBinding bindings[] = {
    {"CBF_SlidePower", HelpOnlyCallback<InfoSlidePower>},
    {"CBF_EditPmode", CBF_EditPmode},
    {"CBF_EditAverage", HelpOnlyCallback<InfoEditAverage>},
    {"CBF_Evalmode", CBF_Evalmode},
    {"CBF_ExternTeach", CBF_ExternTeach},
    {"CBF_EditHold", HelpOnlyCallback<InfoEditHold>},
    {"CBF_EditIntlim", HelpOnlyCallback<InfoEditIntlim>},
    {"CBF_EditMaxNo", HelpOnlyCallback<InfoEditMaxNo>},
    {"CBF_EditDigitalOutmode", HelpOnlyCallback<InfoEditDigitalOutmode>},
    {"CBF_EditTrigger", HelpOnlyCallback<InfoEditTrigger>},
    {"CBF_AnaOutBegEnd", HelpOnlyCallback<InfoAnaOutBegEnd>},
    {"CBF_EditBias", HelpOnlyCallback<InfoEditBias>},
    {"CBF_EditStTrsh", HelpOnlyCallback<InfoEditStTrsh>},
    {"CBF_ProfileBegEnd", HelpOnlyCallback<InfoProfileBegEnd>},
    {"CBF_PARAP", IgnoreEvents},
    {"CBF_ButtonTeachDataTo", HelpOnlyCallback<InfoButtonTeachDataTo>},
    {"CBF_ButtonResetTable", HelpOnlyCallback<InfoButtonResetTable>},
    {"CBF_EditNo", HelpOnlyCallback<InfoEditNo>},
    {"CBF_RadioInc", HelpOnlyCallback<InfoRadioInc>},
    {"CBF_TTP", IgnoreEvents},
};

} // namespace

void RegisterParameterCallbacks() {
    for (const CallbackBinding& b : bindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace panels
