#include "panels/scopedisplay.h"

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/ui/userint.h"
#include "link/linkstate.h"
#include "panels/scopeband.h"
#include "params/sensorparameters.h"

#include <iterator>

namespace panels {

namespace {

constexpr int gfGood = 0x00FF00;
constexpr int gfBad = 0xFF0000;
constexpr int noVector = 255;

// The strip chart of each SOURCE value.
constexpr int sourceCharts[] = {uir::DATAP::GraphNorm, uir::DATAP::GraphInt, uir::DATAP::GraphGF,
                                uir::DATAP::GraphRaw1};

} // namespace

void SetPanelData() {
    const app::PanelHandles& h = app::panelHandles;
    const params::MeasuredData& d = params::measuredData;
    const int scope = h.datapanel;
    ui::SetCtrlVal(scope, uir::DATAP::BarChRef, static_cast<unsigned>(d.dataChRef));
    ui::SetCtrlVal(scope, uir::DATAP::BarChDir, static_cast<unsigned>(d.dataChDir));
    ui::SetCtrlVal(scope, uir::DATAP::BarChDif, static_cast<unsigned>(d.dataChDif));
    ui::SetCtrlVal(scope, uir::DATAP::DispChRef, static_cast<unsigned>(d.dataChRef));
    ui::SetCtrlVal(scope, uir::DATAP::DispChDir, static_cast<unsigned>(d.dataChDir));
    ui::SetCtrlVal(scope, uir::DATAP::DispChDif, static_cast<unsigned>(d.dataChDif));
    ui::SetCtrlVal(scope, uir::DATAP::DispNorm, static_cast<unsigned>(d.dataNorm));
    ui::SetCtrlVal(scope, uir::DATAP::DispINT, static_cast<unsigned>(d.dataInt));
    ui::SetCtrlVal(scope, uir::DATAP::DispGF, d.dataGfDouble);
    ui::SetCtrlVal(h.gfpanel, uir::GFPANEL::DispGFBig, d.dataGfDouble);
    ui::SetCtrlVal(h.calibpanel2, uir::CALIBP2::DispGfRaw, d.dataGfRawDouble);
    ui::SetCtrlVal(scope, uir::DATAP::DispVec, static_cast<unsigned>(d.dataVec));
    ui::SetCtrlVal(h.vecpanel, uir::VECPANEL::DispVecBig, static_cast<unsigned>(d.dataVec));
    ui::SetCtrlVal(scope, uir::DATAP::DispTemp, static_cast<unsigned>(d.dataTemp));
    ui::SetCtrlVal(scope, uir::DATAP::DispPP, d.dataPPDouble);
    ui::SetCtrlVal(scope, uir::DATAP::LedTrig, static_cast<unsigned>(d.dataTrigger));
    ui::SetCtrlAttribute(h.gfpanel, uir::GFPANEL::DispGFBig, ui::attr::TextBgColor,
                         d.dataVec == noVector ? gfBad : gfGood);
}

void ShowGraph() {
    const app::PanelHandles& h = app::panelHandles;
    const params::MeasuredData& d = params::measuredData;
    int source = 0;
    ui::GetCtrlVal(h.datapanel, uir::DATAP::SelectSource, &source);
    if (source < 0 || source > 3) {
        return;
    }
    // The band comes from the teach-table row as it stands on the panel, so a row the
    // operator is editing shows at once.
    int rowNo = 0;
    ui::GetCtrlVal(h.ttpanel, uir::TTP::EditNo, &rowNo);
    double row[4] = {};
    for (int column = 1; column <= 4; ++column) {
        ui::GetTableCellVal(h.ttpanel, uir::TTP::TeachTable, ui::MakePoint(column, rowNo + 1),
                            &row[column - 1]);
    }
    const Band band = ScopeBand(source, row);
    double sample[3] = {};
    switch (source) {
    case 0:
        sample[0] = d.dataNorm;
        break;
    case 1:
        sample[0] = d.dataInt;
        break;
    case 2:
        sample[0] = d.dataGfDouble;
        break;
    default:
        sample[0] = d.dataChRef;
        sample[1] = d.dataChDir;
        sample[2] = d.dataChDif;
        break;
    }
    if (source != 3) {
        sample[1] = band.upper;
        sample[2] = band.lower;
    }
    ui::PlotStripChart(h.datapanel, sourceCharts[source], sample, 3);
}

void HideProfileChart() {
    ui::SetCtrlAttribute(app::panelHandles.datapanel, uir::DATAP::GraphProfile, ui::attr::Visible,
                         0);
}

void ShowProfileChart() {
    ui::SetCtrlAttribute(app::panelHandles.datapanel, uir::DATAP::GraphProfile, ui::attr::Visible,
                         1);
}

void ShowProfile() {
    const int scope = app::panelHandles.datapanel;
    ui::SetCtrlVal(scope, uir::DATAP::DispPP, params::measuredData.dataPPDouble);
    ui::SetAxisScalingMode(scope, uir::DATAP::GraphProfile, ui::Axis::LeftY, ui::ScaleMode::Manual,
                           0.0, 200.0);
    ui::SetCtrlAttribute(scope, uir::DATAP::GraphProfile, ui::attr::PointsPerScreen, 151);
    const auto& profile = link::transfer.profileBuf;
    ui::PlotStripChart(scope, uir::DATAP::GraphProfile, profile,
                       static_cast<int>(std::size(profile)));
}

} // namespace panels
