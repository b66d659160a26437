// The monitor panel and the main panel's button that opens it.

#include "monitor/monitorcallbacks.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/callbacks.h"
#include "ui/userint.h"
#include "link/linkstate.h"
#include "monitor/controlchartpanel.h"
#include "monitor/monitorexport.h"
#include "monitor/monitorhelp.h"
#include "monitor/monitoring.h"
#include "monitor/monitorpanel.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "spc/rules.h"

namespace monitor {

namespace {

using panels::ShowHelp;
using ui::EVENT_CLOSE;
using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

// OpenMonitor sets poll to 0 and redraws the figures from the parts already held before the
// monitor takes the main window's place.
int CBF_ButtonMonitor(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        OpenMonitor();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonMonitor);
        break;
    }
    return 0;
}

// The close box takes the same way out as BACK. While the loop runs, LeaveMonitor only notes the
// wish and sets poll to 0; the panel is then hidden by RunMonitor, once the sensor was told to
// stop.
int CBF_MONITORP(int, int, int event, void*, int, int) {
    if (event == EVENT_CLOSE) {
        LeaveMonitor();
    }
    return 0;
}

int CBF_ButtonMonitorClose(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        LeaveMonitor();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonMonitorClose);
        break;
    }
    return 0;
}

// RunMonitor does not return until monitoring has ended, so the other callbacks here run nested
// inside this one while the loop waits. They may set flags and poll, but the closing exchange with
// the sensor is left to RunMonitor. A second press meanwhile returns at once, because running is
// already true.
int CBF_ButtonStartMonitor(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        RunMonitor();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonStartMonitor);
        break;
    }
    return 0;
}

int CBF_ButtonStopMonitor(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // RunMonitor tells a wanted stop from a failed line by this flag. With poll at 0 but no
        // flag set, it would take the line as failed and, unless a reconnect is under way, go back
        // to the main panel.
        if (monitorState.running) {
            monitorState.stopRequested = true;
        }
        // This is what ends the loop in StartMonitoring, which tests poll before each wait for a
        // frame. It is set even when the monitor is not running.
        link::transfer.poll = 0;
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonStopMonitor);
        break;
    }
    return 0;
}

// Neither poll nor monitorState is touched by ResetMonitor, so a running loop goes on and the next
// part becomes the first of the new history.
int CBF_ButtonMonitorReset(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        ResetMonitor();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonMonitorReset);
        break;
    }
    return 0;
}

// The big display opens in addition: the monitor is not hidden and its loop keeps running.
int CBF_ButtonMonitorGfBig(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        ui::DisplayPanel(program::panelHandles.gfpanel);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonMonitorGfBig);
        break;
    }
    return 0;
}

int CBF_ButtonMonitorVecBig(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        ui::DisplayPanel(program::panelHandles.vecpanel);
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonMonitorVecBig);
        break;
    }
    return 0;
}

// A new n is read at the next frame while monitoring; when stopped, the chart and the
// figures follow it at once.
int CBF_EditTrendValues(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        // While running, the loop calls ShowMonitorData after each part, and that reads n afresh.
        // No range check is needed here, as ReadTrendLength clamps the entry: 1 counts as 2, and
        // 5000 as 1000.
        if (!monitorState.running) {
            ShowMonitorData();
        }
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoEditTrendValues);
        break;
    }
    return 0;
}

int CBF_ButtonSetLimits(int, int, int event, void*, int, int) {
    switch (event) {
    case EVENT_COMMIT:
        SetLimitsFromChart();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(InfoButtonSetLimits);
        break;
    }
    return 0;
}

// The eight rules' check boxes share one callback; the control tells the rule.
int CBF_CheckRule(int, int control, int event, void*, int, int) {
    // The boxes' control numbers must follow each other in rule order: CheckRule1 gives 1, the
    // control numbered two higher gives 3. A box inserted between them in the panel file would
    // shift the help texts.
    const int rule = control - uir::MONITORP::CheckRule1 + 1;
    switch (event) {
    case EVENT_COMMIT:
        // The rule number is not passed on: one call serves whichever box was changed.
        ChooseRulesOnPanel();
        break;
    case EVENT_RIGHT_CLICK:
        // Keeps the index within InfoCheckRule, whose first entry belongs to rule 1. The array
        // must therefore hold at least ruleCount texts.
        if (rule >= 1 && rule <= spc::ruleCount) {
            ShowHelp(InfoCheckRule[rule - 1]);
        }
        break;
    }
    return 0;
}

// The names are matched as text with those in the panel file, so a renamed callback must be
// changed in both places. Controls that only explain themselves use HelpOnlyCallback with their
// text as template argument; the rule boxes cannot, since their text depends on the control.
constexpr panels::CallbackBinding bindings[] = {
    {"CBF_ButtonMonitor", CBF_ButtonMonitor},
    {"CBF_MONITORP", CBF_MONITORP},
    {"CBF_ButtonMonitorClose", CBF_ButtonMonitorClose},
    {"CBF_ButtonStartMonitor", CBF_ButtonStartMonitor},
    {"CBF_ButtonStopMonitor", CBF_ButtonStopMonitor},
    {"CBF_ButtonMonitorReset", CBF_ButtonMonitorReset},
    {"CBF_ButtonMonitorGfBig", CBF_ButtonMonitorGfBig},
    {"CBF_ButtonMonitorVecBig", CBF_ButtonMonitorVecBig},
    {"CBF_EditTrendValues", CBF_EditTrendValues},
    {"CBF_GraphMonitor", panels::HelpOnlyCallback<InfoGraphMonitor>},
    {"CBF_DispGfTrend", panels::HelpOnlyCallback<InfoDispGfTrend>},
    {"CBF_DispStdDev", panels::HelpOnlyCallback<InfoDispStdDev>},
    {"CBF_DispBad", panels::HelpOnlyCallback<InfoDispBad>},
    {"CBF_ButtonSetLimits", CBF_ButtonSetLimits},
    {"CBF_CheckRule", CBF_CheckRule},
    {"CBF_DispCp", panels::HelpOnlyCallback<InfoDispCp>},
    {"CBF_DispCpk", panels::HelpOnlyCallback<InfoDispCpk>},
};

} // namespace

// Registers the export buttons too, so that one call covers the whole monitor panel.
void RegisterMonitorCallbacks() {
    RegisterMonitorExportCallbacks();
    for (const panels::CallbackBinding& b : bindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace monitor
