#include "recorder/recordpanel.h"

#include "panels/valuestate.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "recorder/graphpanel.h"
#include "recorder/recorderhelp.h"
#include "recorder/recorderstate.h"
#include "recorder/recordtime.h"
#include "recorder/tofile.h"
#include "ui/popups.h"
#include "ui/userint.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace recorder {

namespace {

namespace R = uir::RECP;

// Which modes show a control: bit m set = shown in mode m.
struct ModeControl {
    int control;
    unsigned modes;
};

constexpr unsigned In(int a) {
    return 1u << a;
}

// A control that depends on the mode needs a row here, since InitRecordPanel leaves controls
// without one as they are. EditInterval has bits 0 and 1, so its mask is 3: mode 1 gives 3 & 2,
// which is not zero, and shows it, while mode 2 gives 3 & 4 = 0 and hides it.
constexpr ModeControl modeControls[] = {
    {R::EditInterval, In(MODE_TIMED_COUNT) | In(MODE_TIMED_UNTIL_STOP)},
    {R::EditRecVal, In(MODE_TIMED_COUNT)},
    {R::DispRecordTimeDays, In(MODE_TIMED_COUNT)},
    {R::DispRecordTimeHours, In(MODE_TIMED_COUNT)},
    {R::DispRecordTimeMinutes, In(MODE_TIMED_COUNT)},
    {R::DispRecordTimeSeconds, In(MODE_TIMED_COUNT)},
    {R::DispRecordTimeFrame, In(MODE_TIMED_COUNT)},
    {R::DispRecordedValues, In(MODE_TIMED_COUNT) | In(MODE_MANUAL)},
    {R::DispRemaining, In(MODE_TIMED_COUNT)},
    {R::DispFrameCount, In(MODE_TIMED_UNTIL_STOP) | In(MODE_TRIGGERED)},
    {R::ButtonStartRecord, In(MODE_TIMED_COUNT) | In(MODE_TIMED_UNTIL_STOP)},
    {R::ButtonStopRecord, In(MODE_TIMED_COUNT) | In(MODE_TIMED_UNTIL_STOP)},
    {R::ButtonStartTrigRec, In(MODE_TRIGGERED)},
    {R::ButtonStopTrigRec, In(MODE_TRIGGERED)},
    {R::ButtonManualRecord, In(MODE_MANUAL)},
};

} // namespace

int RecPanel() {
    return program::panelHandles.recpanel;
}

int RecordMode() {
    int mode = 0;
    ui::GetCtrlVal(RecPanel(), R::EditSelectDataRec, &mode);
    return mode;
}

void InitRecordPanel() {
    const int mode = RecordMode();
    // This check must come before In(mode), because a shift by a negative or too large amount is
    // undefined.
    if (mode < MODE_TIMED_COUNT || mode > MODE_TRIGGERED) {
        return;
    }
    for (const ModeControl& c : modeControls) {
        ui::SetCtrlAttribute(RecPanel(), c.control, ui::attr::Visible,
                             (c.modes & In(mode)) ? 1 : 0);
    }
}

// An interval of 10 and a count of 9000 make 90000 seconds, shown as 1 day, 1 hour, 0 minutes, 0
// seconds. The recorded display is set to 0 here, but otcrec itself is left alone; RecordFrame
// clears it before calling this.
void CalcRecTime() {
    RecorderState& r = recorderState;
    ui::GetCtrlVal(RecPanel(), R::EditInterval, &r.zeitint);
    ui::GetCtrlVal(RecPanel(), R::EditRecVal, &r.anzwerte);
    ui::SetCtrlVal(RecPanel(), R::DispRecordedValues, 0);
    ui::SetCtrlVal(RecPanel(), R::DispRemaining, static_cast<unsigned>(r.anzwerte));
    const RecordTime t = SplitRecordTime(RecordSeconds(r.zeitint, r.anzwerte));
    const std::pair<int, int32_t> parts[] = {{R::DispRecordTimeDays, t.days},
                                             {R::DispRecordTimeHours, t.hours},
                                             {R::DispRecordTimeMinutes, t.minutes},
                                             {R::DispRecordTimeSeconds, t.seconds}};
    for (const auto& [display, value] : parts) {
        // The cast loses nothing: the total is capped at INT32_MAX, which is at most 24855 days,
        // and the other parts stay below 60. After the loop reczeit holds the seconds.
        r.reczeit = static_cast<uint16_t>(value);
        ui::SetCtrlVal(RecPanel(), display, static_cast<unsigned>(r.reczeit));
    }
}

void SelRecFile() {
    QString& recFileName = program::programPaths.recFileName;
    ui::FileSelectRequest request;
    request.defaultDirectory = QFileInfo(recFileName).absolutePath();
    request.defaultName = QStringLiteral("RecordFile.dat");
    request.filter = QStringLiteral("*.dat");
    request.title = QStringLiteral("FILENAME!");
    // The file is to be written: a save dialog, its filter saying what the files are
    // (the title is the program's call for a name, not a kind of file).
    request.filterName = QStringLiteral("Record files");
    request.buttonLabel = QStringLiteral("Save");
    request.forWriting = true;
    QString chosen;
    const int result = ui::FileSelectPopup(request, &chosen);
    const QString attention = QString::fromLatin1(attentionTitle);
    if (result == ui::FILE_SELECT_EXISTING) {
        if (!ui::ConfirmPopup(attention, QString::fromLatin1(fileExistsQuestion))) {
            return; // the previous file stays in force
        }
        ui::MessagePopup(attention, QString::fromLatin1(fileNotOpenWarning));
    } else if (result != ui::FILE_SELECT_NEW || chosen.isEmpty()) {
        // Cancelled: the previous file stays named, and nothing is started.
        ui::MessagePopup(attention, QString::fromLatin1(noFileNameText));
        return;
    }
    // The chosen file starts afresh with its header (an existing one is replaced). Only a
    // file that has been started takes over: one that could not be keeps the previous
    // file in force and on view, so no later line goes astray.
    if (!StartRecordFile(chosen)) {
        return;
    }
    recFileName = chosen;
    ui::ResetTextBox(RecPanel(), R::DispRecFile, recFileName);
}

QString RightFileQuestion() {
    return QString::fromLatin1(rightFileQuestion) + QStringLiteral("\n\n") +
           QDir::toNativeSeparators(program::programPaths.recFileName);
}

void RecordManually() {
    SetPanelGraphData();
    if (!ToFile()) {
        return;
    }
    ++recorderState.otcrec;
    ui::SetCtrlVal(RecPanel(), R::DispRecordedValues, static_cast<unsigned>(recorderState.otcrec));
    // The line takes the values last received, whenever that was: an old frame is not
    // recorded without a word.
    const QString stale =
        panels::StaleValuesNotice(panels::valueState, QDateTime::currentDateTime());
    if (!stale.isEmpty()) {
        ui::MessagePopup(QString::fromLatin1(attentionTitle), stale);
    }
}

} // namespace recorder
