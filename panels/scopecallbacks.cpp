// The scope panel and its two big displays.

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/ui/userint.h"
#include "link/transactions.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "panels/panelswitch.h"
#include "panels/scopedisplay.h"

namespace panels {

namespace {

using ui::EVENT_CLOSE;
using ui::EVENT_COMMIT;
using ui::EVENT_LEFT_DOUBLE_CLICK;
using ui::EVENT_RIGHT_CLICK;

int CBF_ButtonProfile(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        SetButtonsDimmed(1);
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
        HideProfileChart();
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
        ui::DisplayPanel(app::panelHandles.gfpanel);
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
        ui::DisplayPanel(app::panelHandles.vecpanel);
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
        ui::HidePanel(app::panelHandles.gfpanel);
    }
    return 0;
}

int CBF_DispVecBig(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ui::HidePanel(app::panelHandles.vecpanel);
    }
    return 0;
}

int CBF_GFPANEL(int, int, int event, void*, int, int) {
    if (event == EVENT_CLOSE || event == EVENT_RIGHT_CLICK) {
        ui::HidePanel(app::panelHandles.gfpanel);
    }
    return 0;
}

int CBF_VECPANEL(int, int, int event, void*, int, int) {
    if (event == EVENT_CLOSE || event == EVENT_RIGHT_CLICK) {
        ui::HidePanel(app::panelHandles.vecpanel);
    }
    return 0;
}

// The signal charts; their clicks will choose between the fixed range and auto-zoom.
int CBF_GraphNormInt(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoGraphSignal);
    }
    return 0;
}

int CBF_GraphRaw1(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoGraphSignal);
    }
    return 0;
}

int CBF_GraphGF(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoGraphGF);
    }
    return 0;
}

int CBF_GraphProfile(int, int, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelp(InfoGraphProfile);
    }
    return 0;
}

constexpr CallbackBinding bindings[] = {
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
    {"CBF_GraphNormInt", CBF_GraphNormInt},
    {"CBF_GraphRaw1", CBF_GraphRaw1},
    {"CBF_GraphGF", CBF_GraphGF},
    {"CBF_GraphProfile", CBF_GraphProfile},
    {"CBF_DATAP", IgnoreEvents},
    {"CBF_DispGFBig", CBF_DispGFBig},
    {"CBF_DispVecBig", CBF_DispVecBig},
    {"CBF_GFPANEL", CBF_GFPANEL},
    {"CBF_VECPANEL", CBF_VECPANEL},
};

} // namespace

void RegisterScopeCallbacks() {
    for (const CallbackBinding& b : bindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace panels
