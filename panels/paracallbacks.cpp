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

// The controls below also check or adapt other controls when committed; for now they
// answer their help text.
int CBF_EditTrigger(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoEditTrigger);
    }
    return 0;
}

int CBF_EditMaxNo(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoEditMaxNo);
    }
    return 0;
}

int CBF_EditDigitalOutmode(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoEditDigitalOutmode);
    }
    return 0;
}

int CBF_AnaOutBegEnd(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoAnaOutBegEnd);
    }
    return 0;
}

int CBF_ProfileBegEnd(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoProfileBegEnd);
    }
    return 0;
}

int CBF_ButtonTeachDataTo(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoButtonTeachDataTo);
    }
    return 0;
}

int CBF_ButtonResetTable(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoButtonResetTable);
    }
    return 0;
}

constexpr CallbackBinding bindings[] = {
    {"CBF_SlidePower", HelpOnlyCallback<InfoSlidePower>},
    {"CBF_EditPmode", CBF_EditPmode},
    {"CBF_EditAverage", HelpOnlyCallback<InfoEditAverage>},
    {"CBF_Evalmode", CBF_Evalmode},
    {"CBF_ExternTeach", CBF_ExternTeach},
    {"CBF_EditHold", HelpOnlyCallback<InfoEditHold>},
    {"CBF_EditIntlim", HelpOnlyCallback<InfoEditIntlim>},
    {"CBF_EditMaxNo", CBF_EditMaxNo},
    {"CBF_EditDigitalOutmode", CBF_EditDigitalOutmode},
    {"CBF_EditTrigger", CBF_EditTrigger},
    {"CBF_AnaOutBegEnd", CBF_AnaOutBegEnd},
    {"CBF_EditBias", HelpOnlyCallback<InfoEditBias>},
    {"CBF_EditStTrsh", HelpOnlyCallback<InfoEditStTrsh>},
    {"CBF_ProfileBegEnd", CBF_ProfileBegEnd},
    {"CBF_PARAP", IgnoreEvents},
    {"CBF_ButtonTeachDataTo", CBF_ButtonTeachDataTo},
    {"CBF_ButtonResetTable", CBF_ButtonResetTable},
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
