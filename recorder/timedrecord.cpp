// The timed recordings: one ORD_GETDATA request per interval, a line per cycle.

#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "panels/currentvalues.h"
#include "panels/panelswitch.h"
#include "panels/scopedisplay.h"
#include "params/conversions.h"
#include "program/paneldefs.h"
#include "recorder/graphpanel.h"
#include "recorder/recorderhelp.h"
#include "recorder/recorderstate.h"
#include "recorder/recordpanel.h"
#include "recorder/tofile.h"
#include "ui/eventwait.h"
#include "ui/popups.h"
#include "ui/timer.h"
#include "ui/userint.h"

namespace recorder {

namespace {

namespace R = uir::RECP;

// While a timed recording runs its settings are shown, not edited.
void LockSettings(bool locked) {
    const int mode = locked ? ui::MODE_INDICATOR : ui::MODE_NORMAL;
    ui::SetCtrlAttribute(RecPanel(), R::EditInterval, ui::attr::CtrlMode, mode);
    ui::SetCtrlAttribute(RecPanel(), R::EditRecVal, ui::attr::CtrlMode, mode);
    ui::SetCtrlAttribute(RecPanel(), R::ButtonStartRecord, ui::attr::CmdButtonColor,
                         locked ? panels::runningStartColour : panels::idleStartColour);
    // The start button is locked too: the loop waits in the event loop, where a second press could
    // otherwise start a recording inside the running one.
    ui::SetCtrlAttribute(RecPanel(), R::ButtonStartRecord, ui::attr::CtrlMode, mode);
}

} // namespace

// Declining returns before anything is locked; after that both success and failure reach the
// unlocking at the end. RecordFrame() clears fileError and ToFile() sets it, so a recording ended
// by the stop button still reports the file as saved.
void Record() {
    const QString attention = QString::fromLatin1(attentionTitle);
    if (!ui::ConfirmPopup(attention, RightFileQuestion())) {
        return;
    }
    ui::MessagePopup(attention, QString::fromLatin1(fileNotOpenWarning));
    LockSettings(true);
    RecordFrame();
    panels::MarkValuesStopped();
    if (recorderState.fileError.isEmpty()) {
        ui::MessagePopup(QString::fromLatin1(infoTitle), QString::fromLatin1(fileSavedText));
    }
    LockSettings(false);
}

void RecordFrame() {
    RecorderState& r = recorderState;
    uint16_t& poll = link::transfer.poll;
    poll = 1;
    r.otcrec = 0;
    r.fileError.clear();
    // Takes interval and count from the panel once, before the first cycle; SlowDown() and the end
    // test rely on them.
    CalcRecTime();
    double frameCount = 0.0;
    while (poll == 1) {
        // Taken before the request, so transfer and writing count towards the interval: with 2 s
        // set and 0.5 s of work, SlowDown() waits 1.5 s.
        r.recstart = ui::Timer();
        link::frameBuffers.order = link::ORD_GETDATA;
        link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
        link::GetDataFrame();
        if (link::linkState.bytesToRead != 0) {
            // The line of this cycle is still written, with the values last decoded.
            link::SetPopupTimeout();
        } else {
            // The order matters: the received bytes are unpacked first, then copied to the
            // measured values, which the displays and ToFile() use.
            link::GetRxBufData();
            params::CopyDatatoVars();
            SetPanelGraphData();
            panels::SetPanelData();
            panels::ShowGraph();
        }
        // Leaving here skips the counters, so they count only lines that are in the file.
        if (!ToFile()) {
            poll = 0;
            break;
        }
        const int mode = RecordMode();
        if (mode == MODE_TIMED_COUNT) {
            ++r.otcrec;
            ui::SetCtrlVal(RecPanel(), R::DispRecordedValues, static_cast<unsigned>(r.otcrec));
            ui::SetCtrlVal(RecPanel(), R::DispRemaining,
                           static_cast<unsigned>(static_cast<uint16_t>(r.anzwerte - r.otcrec)));
            // With poll cleared, the wait condition in SlowDown() is already met, so the last line
            // is not followed by a full interval.
            if (r.otcrec == r.anzwerte) {
                poll = 0;
            }
        } else if (mode == MODE_TIMED_UNTIL_STOP) {
            // A double, since an open-ended recording may pass the 65535 lines a 16-bit counter
            // can hold.
            frameCount += 1.0;
            ui::SetCtrlVal(RecPanel(), R::DispFrameCount, frameCount);
        }
        SlowDown();
    }
}

void SlowDown() {
    double& tdiff = link::linkState.tdiff;
    const double interval = static_cast<double>(recorderState.zeitint);
    const double recstart = recorderState.recstart;
    tdiff = ui::Timer() - recstart;
    // An overrun cycle is followed at once by the next, and missed intervals are not made up: with
    // 1 s set and a cycle of 3 s, one line is written, not three.
    if (interval <= tdiff) {
        return;
    }
    // Sleeps in the event loop until the interval is over or a stop control clears poll.
    ui::WaitUntil(
        [&] {
            tdiff = ui::Timer() - recstart;
            return link::transfer.poll == 0 || tdiff >= interval;
        },
        interval - tdiff);
}

} // namespace recorder
