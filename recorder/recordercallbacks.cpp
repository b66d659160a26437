/*
 * Turns the operator's events on the recorder and graph panels into recorder operations. The table
 * at the end pairs callback names with functions; most are instances of CommitCallback, which runs
 * a parameterless action on commit. A recording runs inside its start button's action, so that
 * call returns only when the recording is over. The stop buttons work through the shared flag
 * link::transfer.poll: their callbacks clear it while the loop waits, and the loop then ends by
 * itself.
 */
#include "recorder/recordercallbacks.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/callbacks.h"
#include "ui/userint.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "panels/panelswitch.h"
#include "recorder/graphexport.h"
#include "recorder/graphpanel.h"
#include "recorder/recorderhelp.h"
#include "recorder/recorderstate.h"
#include "recorder/recordpanel.h"

namespace recorder {

namespace {

using panels::HelpOnlyCallback;
using panels::ShowHelp;
using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;

// A control callback: on commit the action, on a right click the help text.
template <void (*action)(), const char* help>
int CommitCallback(int, int, int event, void*, int, int) {
    // Action and text are template arguments, so each pair yields a plain function that fits the
    // binding table and needs no callback data. Other events are ignored.
    switch (event) {
    case EVENT_COMMIT:
        action();
        break;
    case EVENT_RIGHT_CLICK:
        ShowHelp(help);
        break;
    }
    return 0;
}

void OpenRecorder() {
    InitRecordPanel();
    // Only the fixed-count mode has a total time to show, as that is interval times count.
    if (RecordMode() == MODE_TIMED_COUNT) {
        CalcRecTime();
    }
    panels::ShowChildPanel(panels::PANEL_RECORDER);
}

void ChangeMode() {
    // A running live loop ends; the ring itself is dimmed while a recording runs.
    link::transfer.poll = 0;
    const int mode = RecordMode();
    // otcrec is shared with the fixed-count mode. Without the reset the first manual line after 20
    // timed ones would show as 21.
    if (mode == MODE_MANUAL) {
        ui::SetCtrlVal(program::panelHandles.recpanel, uir::RECP::DispRecordedValues, 0);
        recorderState.otcrec = 0;
    }
    if (mode == MODE_TIMED_COUNT) {
        CalcRecTime();
    }
    InitRecordPanel();
    InitPanelGraph();
}

void StartTimedRecording() {
    // Record() returns only after the recording has ended or the operator has declined it, so the
    // buttons stay dimmed throughout and are restored either way.
    panels::SetButtonsDimmed(1);
    InitPanelGraph();
    Record();
    panels::SetButtonsDimmed(0);
}

void Stop() {
    // Only lowers the flag. The timed loop still finishes its current cycle, and the triggered
    // loop goes on to collect the frames still on their way.
    link::transfer.poll = 0;
}

void RecordOneFrame() {
    const int panel = program::panelHandles.recpanel;
    // Stays dimmed until RecordManually() returns, which includes its messages about a failed
    // write or old values.
    ui::SetCtrlAttribute(panel, uir::RECP::ButtonManualRecord, ui::attr::Dimmed, 1);
    RecordManually();
    ui::SetCtrlAttribute(panel, uir::RECP::ButtonManualRecord, ui::attr::Dimmed, 0);
}

void ShowRecorderGraphs() {
    const program::PanelHandles& h = program::panelHandles;
    SetGraphVisible();
    ui::DisplayPanel(h.graphpanel);
    ui::HidePanel(h.datapanel);
    ui::HidePanel(h.calibpanel3);
}

// Leaves poll alone, so closing the graphs does not end a running recording.
void CloseRecorderGraphs() {
    const program::PanelHandles& h = program::panelHandles;
    ui::DisplayPanel(h.datapanel);
    ui::HidePanel(h.graphpanel);
    ui::HidePanel(h.calibpanel3);
}

// Closing the recorder panel stops the sensor's automatic sending, and does nothing else.
int CBF_RECP(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_CLOSE) {
        link::StopAutoSend();
    }
    return 0;
}

// Both stop buttons share Stop because one flag ends either loop. Interval and count share
// CalcRecTime because a change to either alters the record time.
constexpr panels::CallbackBinding bindings[] = {
    {"CBF_ButtonRecorder", CommitCallback<OpenRecorder, InfoButtonRecorder>},
    {"CBF_EditSelectDataRec", CommitCallback<ChangeMode, InfoEditSelectDataRec>},
    {"CBF_EditInterval", CommitCallback<CalcRecTime, InfoEditInterval>},
    {"CBF_EditRecVal", CommitCallback<CalcRecTime, InfoEditRecVal>},
    {"CBF_DispRecordTime", HelpOnlyCallback<InfoDispRecordTime>},
    {"CBF_DispRecordedValues", HelpOnlyCallback<InfoDispRecordedValues>},
    {"CBF_DispRemaining", HelpOnlyCallback<InfoDispRemaining>},
    {"CBF_ButtonStartRecord", CommitCallback<StartTimedRecording, InfoButtonStartRecord>},
    {"CBF_ButtonStopRecord", CommitCallback<Stop, InfoButtonStopRecord>},
    {"CBF_ButtonStartTrigRec", CommitCallback<StartTriggeredRecording, InfoButtonStartRecord>},
    {"CBF_ButtonStopTrigRec", CommitCallback<Stop, InfoButtonStopRecord>},
    {"CBF_ButtonManualRecord", CommitCallback<RecordOneFrame, InfoButtonManualRecord>},
    {"CBF_ButtonSelRecFile", CommitCallback<SelRecFile, InfoButtonSelRecFile>},
    {"CBF_DispRecFile", HelpOnlyCallback<InfoDispRecFile>},
    {"CBF_RECP", CBF_RECP},
    {"CBF_ButtonShowGraph", CommitCallback<ShowRecorderGraphs, InfoButtonShowGraph>},
    {"CBF_ButtonGpClose", CommitCallback<CloseRecorderGraphs, InfoButtonGpClose>},
    {"CBF_EditSignal", CommitCallback<SetGraphVisible, InfoEditSignal>},
    {"CBF_PanelGraphGraph", HelpOnlyCallback<InfoPanelGraphGraph>},
    {"CBF_GRAPHP", panels::IgnoreEvents},
};

} // namespace

void RegisterRecorderCallbacks() {
    // The graph export registers its own callbacks, which are therefore absent from the table.
    RegisterGraphExportCallbacks();
    for (const panels::CallbackBinding& b : bindings) {
        ui::RegisterCallback(QString::fromLatin1(b.name), b.function);
    }
}

} // namespace recorder
