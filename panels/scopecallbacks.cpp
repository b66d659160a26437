// The scope panel and its two big displays.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/userint.h"
#include "link/transactions.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "panels/panelswitch.h"
#include "panels/chartbuffers.h"
#include "panels/profiledisplay.h"
#include "panels/scopedisplay.h"

namespace panels {

namespace {

using ui::EVENT_CLOSE;
using ui::EVENT_COMMIT;
using ui::EVENT_LEFT_CLICK;
using ui::EVENT_LEFT_DOUBLE_CLICK;
using ui::EVENT_RIGHT_CLICK;

int CBF_ButtonProfile(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // The buttons stay dimmed for the whole exchange, which ExchangeUnderWay goes by. A return
        // added between this call and the one with 0 would leave them dimmed.
        SetButtonsDimmed(1);
        // Once shown, the profile chart stays on show through later data frames: neither
        // SetPanelData nor ShowGraph hides it.
        ShowProfileChart();
        link::GetProfile();
        SetButtonsDimmed(0);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonProfile);
        break;
    }
    return 0;
}

int CBF_SelectSource(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // DispVis does not list the profile chart, so it has to be hidden here. Otherwise it would
        // stay on show after a change of SOURCE, and the export would go on saving the profile.
        HideProfileChart();
        // Reads the selector itself and switches visibility only; the curve is drawn by ShowGraph.
        DispVis();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoSelectSource);
        break;
    }
    return 0;
}

int CBF_DispGF(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_LEFT_DOUBLE_CLICK:
        // SetPanelData writes the big display with every frame, hidden or not, so it opens with
        // the value of the last one.
        ui::DisplayPanel(program::panelHandles.gfpanel);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoDispGF, helpTitleGF);
        break;
    }
    return 0;
}

int CBF_DispVec(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_LEFT_DOUBLE_CLICK:
        ui::DisplayPanel(program::panelHandles.vecpanel);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoDispVec);
        break;
    }
    return 0;
}

// The big displays are closed by a right click on them or on their window, or by the
// window's close box; they have no help text.
int CBF_DispGFBig(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        // The panel is only hidden and its handle stays in use: SetPanelData goes on writing to
        // it, and the next double click on the small display shows it again.
        ui::HidePanel(program::panelHandles.gfpanel);
    }
    return 0;
}

int CBF_DispVecBig(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ui::HidePanel(program::panelHandles.vecpanel);
    }
    return 0;
}

int CBF_GFPANEL(int, int, int event, void*, int, int) {
    // The close box belongs to the window and not to the display on it, so EVENT_CLOSE is handled
    // here and not in CBF_DispGFBig.
    if (event == EVENT_CLOSE || event == EVENT_RIGHT_CLICK) {
        ui::HidePanel(program::panelHandles.gfpanel);
    }
    return 0;
}

int CBF_VECPANEL(int, int, int event, void*, int, int) {
    if (event == EVENT_CLOSE || event == EVENT_RIGHT_CLICK) {
        ui::HidePanel(program::panelHandles.vecpanel);
    }
    return 0;
}

// A click anywhere on a scope chart returns all four to their fixed ranges, a double
// click (which follows the click that begins it) switches them to auto-zoom; the next
// frame draws with it.
bool ScaleClick(int event) {
    switch (event) {
    case EVENT_LEFT_CLICK:
        // One flag serves NORM, INT, GF and RAW, as ShowGraph reads it for whichever chart it
        // draws. The profile has its own, scaleprof.
        scopeState.scale = 0;
        // True tells the caller that the click is used up; false leaves the event to it.
        return true;
    case EVENT_LEFT_DOUBLE_CLICK:
        scopeState.scale = 1;
        return true;
    }
    return false;
}

// A binding holds just a name and a function, so the help text is a template argument: each text
// makes a callback of its own, and charts with the same text share one.
template <const char* help> int ScopeChartCallback(int, int, int event, void*, int, int) {
    // ScaleClick sets the scale as a side effect and must stay on the left of the &&. With the
    // operands exchanged it would run for right clicks only, and the scale would never change.
    if (!ScaleClick(event) && event == EVENT_RIGHT_CLICK) {
        ShowHelp(help);
    }
    return 0;
}

// The profile redraws at once with its new scale.
int CBF_GraphProfile(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_LEFT_CLICK:
        // The flag is set before ShowProfile, which reads it. A double click therefore draws
        // twice, first fixed and then fitted. With anzprof = 80 the fitted drawing appends 80
        // points at 82 per screen.
        scopeState.scaleprof = 0;
        ShowProfile();
        break;
    case EVENT_LEFT_DOUBLE_CLICK:
        scopeState.scaleprof = 1;
        ShowProfile();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoGraphProfile);
        break;
    }
    return 0;
}

// The names are plain text that the compiler cannot check, so a misspelt one shows up only when
// the program runs.
constexpr CallbackBinding scopeBindings[] = {
    {"CBF_ButtonProfile", CBF_ButtonProfile},
    {"CBF_SelectSource", CBF_SelectSource},
    {"CBF_DispNorm", HelpOnlyCallback<InfoDispNorm>},
    {"CBF_DispINT", HelpOnlyCallback<InfoDispINT>},
    {"CBF_DispChRef", HelpOnlyCallback<InfoDispCh>},
    {"CBF_DispChDir", HelpOnlyCallback<InfoDispCh>},
    {"CBF_DispChDif", HelpOnlyCallback<InfoDispCh>},
    {"CBF_BarChRef", HelpOnlyCallback<InfoBarCh>},
    {"CBF_BarChDir", HelpOnlyCallback<InfoBarCh>},
    {"CBF_BarChDif", HelpOnlyCallback<InfoBarCh>},
    {"CBF_DispGF", CBF_DispGF},
    {"CBF_DispVec", CBF_DispVec},
    {"CBF_DispPP", HelpOnlyCallback<InfoDispPP>},
    {"CBF_DispStatus", HelpOnlyCallback<InfoDispStatus>},
    {"CBF_GraphNormInt", ScopeChartCallback<InfoGraphSignal>},
    {"CBF_GraphRaw1", ScopeChartCallback<InfoGraphSignal>},
    {"CBF_GraphGF", ScopeChartCallback<InfoGraphGF>},
    {"CBF_GraphProfile", CBF_GraphProfile},
    {"CBF_DATAP", IgnoreEvents},
    {"CBF_DispGFBig", CBF_DispGFBig},
    {"CBF_DispVecBig", CBF_DispVecBig},
    {"CBF_GFPANEL", CBF_GFPANEL},
    {"CBF_VECPANEL", CBF_VECPANEL},
};

} // namespace

void RegisterScopeCallbacks() {
    // A new callback needs only its row in the table; the loop takes up whatever stands there.
    for (const CallbackBinding& b : scopeBindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace panels
