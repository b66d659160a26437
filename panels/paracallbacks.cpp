// The parameter panel and the teach table.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/userint.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "panels/parachecks.h"
#include "panels/parapanelmodes.h"
#include "panels/teachtable.h"
#include "params/sensorparameters.h"

namespace panels {

namespace {

using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

// In DYN the sensor tunes the power itself, so the slide has nothing to say.
int CBF_EditPmode(int panel, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The mode is read into the shared variable first because the dimming is decided from it:
        // 0 leaves the slide usable, any other value dims it. AdaptToEvalmode applies the same
        // rule when a set is shown, so the two must stay alike.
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

// InitEval reads the mode from the control itself, so nothing is passed on. It reaches the trigger
// adaptations as well: a change to mode 1 while the trigger is SELF brings up the MONITOR button,
// whose visibility depends on both modes.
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

// Trigger modes 2 to 5 dim this switch, so a commit normally comes with CONT or SELF selected, and
// InitExteach then only adds or removes the external items of the TRIGGER list.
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

// InitTrigger may also set the external-teach control to 0, because modes 2 to 5 do not allow it.
int CBF_EditTrigger(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        InitTrigger();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoEditTrigger);
        break;
    }
    return 0;
}

int CBF_EditMaxNo(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The check only warns, so the row labels are coloured even after a number that failed it.
        MaxvecCheck();
        ColourRowLabels();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoEditMaxNo);
        break;
    }
    return 0;
}

// The other half of the pair that MaxvecCheck tests: a vector count that passes in binary mode can
// fail once a direct mode is chosen, so a commit of either control runs the check.
int CBF_EditDigitalOutmode(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        MaxvecCheck();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoEditDigitalOutmode);
        break;
    }
    return 0;
}

// Serves AnaOutBeg and AnaOutEnd.
int CBF_AnaOutBegEnd(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The check reads both ends anew, so it does not matter which one was committed: 100 to
        // 109 brings the notice, 100 to 110 does not.
        AnalogRangeCheck();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoAnaOutBegEnd);
        break;
    }
    return 0;
}

// Serves ProfileBeg and ProfileEnd.
int CBF_ProfileBegEnd(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // Runs after each single commit, so the notice can appear halfway through a change: going
        // from 0-50 to 60-90, entering 60 first gives 60-50, which fails, and entering 90 then
        // passes.
        ProfileRangeCheck();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoProfileBegEnd);
        break;
    }
    return 0;
}

int CBF_ButtonTeachDataTo(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        TeachDataTo();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonTeachDataTo);
        break;
    }
    return 0;
}

int CBF_ButtonResetTable(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        ResetTable();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonResetTable);
        break;
    }
    return 0;
}

// The names are plain text to the compiler, so a misspelt one still builds. Controls such as
// EditHold and EditBias need no commit action of their own, as GetPanelValues picks up their
// values later.
constexpr CallbackBinding paraBindings[] = {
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

// The callbacks are local to this unit, so a new one can be reached by name only after it has a
// row in paraBindings.
void RegisterParameterCallbacks() {
    for (const CallbackBinding& b : paraBindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace panels
