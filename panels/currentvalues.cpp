#include "panels/currentvalues.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "panels/chartbuffers.h"
#include "panels/parthistory.h"
#include "ui/userint.h"

namespace panels {

namespace {

using H = program::PanelHandles;

struct ValueControl {
    int H::*panel;
    int control;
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
    {&H::datapanel, uir::DATAP::GraphNorm},
    {&H::datapanel, uir::DATAP::GraphInt},
    {&H::datapanel, uir::DATAP::GraphGF},
    {&H::datapanel, uir::DATAP::GraphRaw1},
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

QString GfCaption(uint16_t vec) {
    return vec == noVector ? QStringLiteral("NO VECTOR") : QStringLiteral("VECTOR %1").arg(vec);
}

QString VecCaption(uint16_t vec) {
    return vec == noVector ? QStringLiteral("NO VECTOR")
                           : QStringLiteral("TEACH TABLE ROW %1").arg(vec);
}

void MarkValuesNotCurrent() {
    scopeState.valuesNotCurrent = true;
    scopeState.captionVec = -1; // the next frame writes its captions again
    for (const ValueControl& c : valueControls) {
        SetFaded(c, true);
    }
    SetPartFiguresFaded(true);
    const QString text = QString::fromLatin1(captionNotCurrent);
    SetCaptions(text, text, captionAlarmColour);
}

void MarkValuesCurrent() {
    if (!scopeState.valuesNotCurrent) {
        return; // nothing to undo: the common case, frame after frame
    }
    scopeState.valuesNotCurrent = false;
    for (const ValueControl& c : valueControls) {
        SetFaded(c, false);
    }
    ShowPartFigures(partHistory.count > 0);
    ui::SetCtrlAttribute(program::panelHandles.gfpanel, uir::GFPANEL::DispGFBigCaption,
                         ui::attr::TextColor, captionColour);
    ui::SetCtrlAttribute(program::panelHandles.vecpanel, uir::VECPANEL::DispVecBigCaption,
                         ui::attr::TextColor, captionColour);
}

void ShowPartFigures(bool partsHeld) {
    SetPartFiguresFaded(!partsHeld || scopeState.valuesNotCurrent);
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
