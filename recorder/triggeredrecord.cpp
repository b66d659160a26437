// The triggered recording: the sensor sends a data frame by itself for every part (or
// continuously), and every frame it sends becomes a line.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/autosend.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "panels/currentvalues.h"
#include "panels/panelswitch.h"
#include "panels/parthistory.h"
#include "panels/scopedisplay.h"
#include "params/conversions.h"
#include "params/sensorparameters.h"
#include "recorder/graphpanel.h"
#include "recorder/recorderhelp.h"
#include "recorder/recorderstate.h"
#include "recorder/recordpanel.h"
#include "recorder/tofile.h"
#include "ui/popups.h"
#include "ui/userint.h"

namespace recorder {

namespace {

namespace R = uir::RECP;

// The frame in szReadBuf into the values, the graphs, the scope and the file: every
// frame, also in a burst, so the scope's buffers and the gloss-factor history hold what
// the file holds. Only the painting is paced to the screen. On a trigger the sensor sends
// one frame per part, and each is a part of the gloss monitor's. False when the line could
// not be written.
bool RecordReceivedFrame(double& frameCount, bool parts) {
    link::GetRxBufData();
    if (params::wordBuffers.databuf[0] != link::ECHO_HEAD) {
        return true; // not a data frame: dropped
    }
    params::CopyDatatoVars();
    SetPanelGraphData();
    panels::SetPanelData();
    if (parts) {
        panels::AddPart(params::measuredData.dataGfDouble, params::measuredData.dataPPDouble);
    }
    panels::ShowGraph();
    if (!ToFile()) {
        return false;
    }
    frameCount += 1.0;
    ui::SetCtrlVal(RecPanel(), R::DispFrameCount, frameCount);
    return true;
}

} // namespace

void StartTriggeredRecording() {
    const QString attention = QString::fromLatin1(attentionTitle);
    if (!ui::ConfirmPopup(attention, RightFileQuestion())) {
        return;
    }
    panels::SetButtonsDimmed(1);
    ui::MessagePopup(attention, QString::fromLatin1(fileNotOpenWarningTriggered));
    ui::SetCtrlAttribute(RecPanel(), R::ButtonStartTrigRec, ui::attr::CmdButtonColor,
                         panels::runningStartColour);
    TriggeredRecord();
    panels::MarkValuesStopped();
    panels::TriggerLampOut();
    if (recorderState.fileError.isEmpty()) {
        ui::MessagePopup(QString::fromLatin1(infoTitle), QString::fromLatin1(fileSavedText));
    }
    ui::SetCtrlAttribute(RecPanel(), R::ButtonStartTrigRec, ui::attr::CmdButtonColor,
                         panels::idleStartColour);
    panels::SetButtonsDimmed(0);
}

void TriggeredRecord() {
    uint16_t& poll = link::transfer.poll;
    recorderState.fileError.clear();
    // With TRIGGER CONT the sensor sends all the time: those frames are no parts.
    int trigger = 0;
    ui::GetCtrlVal(program::panelHandles.parapanel, uir::PARAP::EditTrigger, &trigger);
    const bool parts = trigger != 0;
    link::StartAutoSend();
    double frameCount = 0.0;
    poll = 1;
    while (poll == 1) {
        link::WaitAutoSendFrame();
        if (link::linkState.bytesToRead != 0) {
            continue; // stopped, or the line was lost
        }
        if (!RecordReceivedFrame(frameCount, parts)) {
            poll = 0;
            link::StopAutoSend();
            return;
        }
    }
    // Every frame the sensor sent before it heard the stop belongs to the recording,
    // also those still on their way when the stop control was pressed.
    link::EndAutoSend();
    while (link::WaitAutoSendTail()) {
        if (!RecordReceivedFrame(frameCount, parts)) {
            return;
        }
    }
}

} // namespace recorder
