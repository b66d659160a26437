#include "panels/currentvalues.h"

#include "link/failurewords.h"
#include "link/linkstate.h"
#include "panels/chartbuffers.h"
#include "panels/parthistory.h"
#include "panels/valuestate.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/timer.h"
#include "ui/userint.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

namespace panels {

namespace {

using H = program::PanelHandles;

struct ValueControl {
    int H::*panel;
    int control;
    bool chart = false; // a history of frames rather than the last one
};

// Everything that shows the last frame's values as they come.
constexpr ValueControl valueControls[] = {
    {&H::datapanel, uir::DATAP::DispChRef},
    {&H::datapanel, uir::DATAP::DispChDir},
    {&H::datapanel, uir::DATAP::DispChDif},
    {&H::datapanel, uir::DATAP::BarChRef},
    {&H::datapanel, uir::DATAP::BarChDir},
    {&H::datapanel, uir::DATAP::BarChDif},
    {&H::datapanel, uir::DATAP::DispNorm},
    {&H::datapanel, uir::DATAP::DispINT},
    {&H::datapanel, uir::DATAP::DispGF},
    {&H::datapanel, uir::DATAP::DispVec},
    {&H::datapanel, uir::DATAP::DispTemp},
    {&H::datapanel, uir::DATAP::DispPP},
    {&H::datapanel, uir::DATAP::LedTrig},
    {&H::datapanel, uir::DATAP::GraphNorm, true},
    {&H::datapanel, uir::DATAP::GraphInt, true},
    {&H::datapanel, uir::DATAP::GraphGF, true},
    {&H::datapanel, uir::DATAP::GraphRaw1, true},
    {&H::gfpanel, uir::GFPANEL::DispGFBig},
    {&H::vecpanel, uir::VECPANEL::DispVecBig},
    {&H::calibpanel2, uir::CALIBP2::DispGfRaw},
    {&H::graphpanel, uir::GRAPHP::DispGpChRef},
    {&H::graphpanel, uir::GRAPHP::DispGpChDir},
    {&H::graphpanel, uir::GRAPHP::DispGpChDif},
    {&H::graphpanel, uir::GRAPHP::DispGpNorm},
    {&H::graphpanel, uir::GRAPHP::DispGpInt},
    {&H::graphpanel, uir::GRAPHP::DispGpGf},
    {&H::graphpanel, uir::GRAPHP::DispGpTemp},
    {&H::graphpanel, uir::GRAPHP::DispGpPp},
};

// The monitor's displays and chart, which describe the parts since RESET rather than the
// last frame.
constexpr int partFigures[] = {
    uir::MONITORP::DispMonitorGf, uir::MONITORP::DispMonitorPP, uir::MONITORP::DispGfTrend,
    uir::MONITORP::DispStdDev,    uir::MONITORP::DispBad,       uir::MONITORP::GraphMonitor,
    uir::MONITORP::DispCp,        uir::MONITORP::DispCpk};

void SetPartFiguresFaded(bool faded) {
    for (int control : partFigures) {
        ui::SetCtrlAttribute(program::panelHandles.monitorpanel, control, ui::attr::Faded,
                             faded ? 1 : 0);
    }
}

// The vector number that means none was recognised; both captions test for it.
constexpr int noVector = 255;
constexpr int captionColour = 0x1F3A5F;
constexpr int captionAlarmColour = 0xD00000;

void SetFaded(const ValueControl& c, bool faded) {
    ui::SetCtrlAttribute(program::panelHandles.*c.panel, c.control, ui::attr::Faded, faded ? 1 : 0);
}

void SetCaptions(const QString& gf, const QString& vec, int colour) {
    const H& h = program::panelHandles;
    ui::SetCtrlVal(h.gfpanel, uir::GFPANEL::DispGFBigCaption, gf);
    ui::SetCtrlVal(h.vecpanel, uir::VECPANEL::DispVecBigCaption, vec);
    ui::SetCtrlAttribute(h.gfpanel, uir::GFPANEL::DispGFBigCaption, ui::attr::TextColor, colour);
    ui::SetCtrlAttribute(h.vecpanel, uir::VECPANEL::DispVecBigCaption, ui::attr::TextColor, colour);
}

} // namespace

// Vector 7 gives "VECTOR 7" and 255 gives "NO VECTOR".
QString GfCaption(uint16_t vec) {
    return vec == noVector ? QStringLiteral("NO VECTOR") : QStringLiteral("VECTOR %1").arg(vec);
}

QString VecCaption(uint16_t vec) {
    return vec == noVector ? QStringLiteral("NO VECTOR")
                           : QStringLiteral("TEACH TABLE ROW %1").arg(vec);
}

namespace {

// Drawn as usual only while live. A chart is a history of frames: after STOP it still
// shows what came, in its colours; faded only before the first frame and while the values
// are not current.
void ShowFades() {
    const ValuesShown shown = valueState.shown;
    for (const ValueControl& c : valueControls) {
        SetFaded(c, c.chart ? shown == ValuesShown::None || shown == ValuesShown::NotCurrent
                            : shown != ValuesShown::Live);
    }
}

// The state line on the scope and on the monitor, and the big displays' captions outside
// the live state.
void ShowStateLine() {
    const H& h = program::panelHandles;
    const ValueState& v = valueState;
    const QString text = ValueStateText(v);
    for (const auto& [panel, control] : {std::pair{h.datapanel, uir::DATAP::DispValueState},
                                         std::pair{h.monitorpanel, uir::MONITORP::MonitorState}}) {
        ui::SetCtrlVal(panel, control, text);
        ui::SetCtrlAttribute(panel, control, ui::attr::TextBgColor, ValueStateBackground(v.shown));
        ui::SetCtrlAttribute(panel, control, ui::attr::TextColor, ValueStateInk(v.shown));
    }
    if (v.shown != ValuesShown::Live) {
        scopeState.captionVec = -1; // the next live frame writes its captions again
        const QString caption = ValueStateCaption(v);
        SetCaptions(caption, caption,
                    v.shown == ValuesShown::NotCurrent ? captionAlarmColour : captionColour);
    }
}

// The values on show are no longer live: faded, the trigger lamp out (it showed the
// trigger of the last frame, not the sensor's state now).
void LeaveLive(ValuesShown next) {
    const bool wasLive = valueState.shown == ValuesShown::Live;
    valueState.shown = next;
    ShowFades();
    if (wasLive) {
        TriggerLampOut();
    }
    ShowPartFigures(partHistory.count > 0);
    ShowStateLine();
}

// The wall-clock time of the last frame, from the monotonic time taken with it.
QDateTime LastFrameTime() {
    const double ago = std::max(0.0, ui::Timer() - valueState.lastFrameAt);
    return QDateTime::currentDateTime().addMSecs(-static_cast<qint64>(ago * 1000.0));
}

} // namespace

void ShowValueState() {
    ShowFades();
    ShowPartFigures(partHistory.count > 0);
    ShowStateLine();
}

void MarkValuesNotCurrent() {
    ValueState& v = valueState;
    if (v.shown != ValuesShown::NotCurrent) {
        v.since = QDateTime::currentDateTime();
    }
    if (v.lastFrameAt >= 0.0) {
        v.lastFrame = LastFrameTime();
    }
    v.reason = link::LinkFailureInWords();
    LeaveLive(ValuesShown::NotCurrent);
}

void MarkValuesCurrent() {
    ValueState& v = valueState;
    v.lastFrameAt = ui::Timer();
    if (link::transfer.poll == 1) {
        if (v.shown == ValuesShown::Live) {
            return; // nothing to change: the common case, frame after frame
        }
        v.shown = ValuesShown::Live;
        ShowFades();
        ui::SetCtrlAttribute(program::panelHandles.gfpanel, uir::GFPANEL::DispGFBigCaption,
                             ui::attr::TextColor, captionColour);
        ui::SetCtrlAttribute(program::panelHandles.vecpanel, uir::VECPANEL::DispVecBigCaption,
                             ui::attr::TextColor, captionColour);
        ShowPartFigures(partHistory.count > 0);
        ShowStateLine();
        return;
    }
    // One frame outside a loop (the profile's, the last of a recording's tail): current
    // now, but nothing follows it; its trigger state is already past.
    v.lastFrame = QDateTime::currentDateTime();
    TriggerLampOut();
    LeaveLive(ValuesShown::Stopped);
}

void MarkValuesStopped() {
    ValueState& v = valueState;
    if (v.shown != ValuesShown::Live) {
        return; // not current stays so, and none stays none
    }
    v.lastFrame = LastFrameTime();
    LeaveLive(ValuesShown::Stopped);
}

void MarkChannelsAtLimit(const QString& channels) {
    ValueState& v = valueState;
    if (v.atLimit != channels) {
        v.atLimit = channels;
        if (v.shown == ValuesShown::Live) {
            ShowStateLine();
        }
    }
}

void ShowPartFigures(bool partsHeld) {
    // The figures are facts about the parts held: they stay as they are after STOP.
    SetPartFiguresFaded(!partsHeld || valueState.shown == ValuesShown::NotCurrent);
}

void TriggerLampOut() {
    ui::SetCtrlVal(program::panelHandles.datapanel, uir::DATAP::LedTrig, 0);
}

void ShowChannelPair(uint16_t chDir, uint16_t chRef) {
    const int scope = program::panelHandles.datapanel;
    const struct {
        int control;
        uint16_t value;
    } shown[] = {{uir::DATAP::DispChDir, chDir},
                 {uir::DATAP::BarChDir, chDir},
                 {uir::DATAP::DispChRef, chRef},
                 {uir::DATAP::BarChRef, chRef}};
    for (const auto& s : shown) {
        ui::SetCtrlVal(scope, s.control, static_cast<unsigned>(s.value));
        ui::SetCtrlAttribute(scope, s.control, ui::attr::Faded, 0);
    }
}

} // namespace panels
