#include "panels/scopedisplay.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "panels/chartbuffers.h"
#include "panels/currentvalues.h"
#include "panels/scopeband.h"
#include "panels/scopescale.h"
#include "params/sensorparameters.h"
#include "ui/userint.h"

#include <iterator>

namespace panels {

namespace {

constexpr int gfGood = 0x00FF00;
constexpr int gfBad = 0xFF0000;
constexpr int noVector = 255;

// 100 samples from the buffer and one point left from the draw before.
constexpr int chartPointsPerScreen = chartSamples + 1;

// The strip chart and buffer of each SOURCE value.
struct SourceChart {
    int chart;
    double (ChartBuffers::*buffer)[chartValues];
};
constexpr SourceChart sourceCharts[] = {
    {uir::DATAP::GraphNorm, &ChartBuffers::normbuf},
    {uir::DATAP::GraphInt, &ChartBuffers::intbuf},
    {uir::DATAP::GraphGF, &ChartBuffers::gfbuf},
    {uir::DATAP::GraphRaw1, &ChartBuffers::rawbuf},
};

// Visibility by SOURCE: each group of controls with its state for NORM, INT, GF, RAW.
// CH_DIR is shown in every view; what is not listed keeps its visibility.
struct VisibleBySource {
    int controls[2];
    bool shown[4];
};
constexpr VisibleBySource visibility[] = {
    {{uir::DATAP::DispNorm, uir::DATAP::DispINT}, {true, true, false, false}},
    {{uir::DATAP::DispGF, 0}, {false, false, true, false}},
    {{uir::DATAP::DispChRef, uir::DATAP::BarChRef}, {false, false, true, true}},
    {{uir::DATAP::DispChDif, uir::DATAP::BarChDif}, {true, true, false, true}},
    {{uir::DATAP::GraphNorm, 0}, {true, false, false, false}},
    {{uir::DATAP::GraphInt, 0}, {false, true, false, false}},
    {{uir::DATAP::GraphGF, 0}, {false, false, true, false}},
    {{uir::DATAP::GraphRaw1, 0}, {false, false, false, true}},
};

bool IsSource(int source) {
    return source >= SOURCE_NORM && source <= SOURCE_RAW;
}

// The tolerance band of the chosen SOURCE from the teach-table row in No., as the cells
// stand on the panel (an edited row shows at once).
Band BandOfChosenRow(int source) {
    const program::PanelHandles& h = program::panelHandles;
    int rowNo = 0;
    ui::GetCtrlVal(h.ttpanel, uir::TTP::EditNo, &rowNo);
    double row[4] = {};
    if (IsSource(source) && source != SOURCE_RAW) {
        const int first = source == SOURCE_INT ? 3 : 1;
        for (int column = first; column <= first + 1; ++column) {
            ui::GetTableCellVal(h.ttpanel, uir::TTP::TeachTable, ui::MakePoint(column, rowNo + 1),
                                &row[column - 1]);
        }
    }
    return ScopeBand(source, row);
}

// A channel at its limit is overdriven: its display and bar turn orange, and the live
// state line names it. Only a change of the channels at their limit is written: a channel
// reaching it keeps its display's and bar's own colours to get them back when it leaves.
void MarkChannelLimits(int scope, const params::MeasuredData& d) {
    const struct {
        int display, bar;
        uint16_t value;
    } channels[] = {{uir::DATAP::DispChRef, uir::DATAP::BarChRef, d.dataChRef},
                    {uir::DATAP::DispChDir, uir::DATAP::BarChDir, d.dataChDir},
                    {uir::DATAP::DispChDif, uir::DATAP::BarChDif, d.dataChDif}};
    int atLimit = 0;
    for (size_t k = 0; k < std::size(channels); ++k) {
        atLimit |= channels[k].value >= params::channelLimit ? 1 << k : 0;
    }
    ScopeState& st = scopeState;
    if (atLimit == st.channelsAtLimit) {
        return; // the common case, frame after frame
    }
    for (size_t k = 0; k < std::size(channels); ++k) {
        const int bit = 1 << k;
        if ((atLimit & bit) == (st.channelsAtLimit & bit)) {
            continue;
        }
        const auto& c = channels[k];
        int(&own)[2] = st.channelColours[k];
        if (atLimit & bit) {
            ui::GetCtrlAttribute(scope, c.display, ui::attr::TextBgColor, &own[0]);
            ui::GetCtrlAttribute(scope, c.bar, ui::attr::TextBgColor, &own[1]);
            ui::SetCtrlAttribute(scope, c.display, ui::attr::TextBgColor, channelAtLimitColour);
            ui::SetCtrlAttribute(scope, c.bar, ui::attr::TextBgColor, channelAtLimitColour);
        } else {
            ui::SetCtrlAttribute(scope, c.display, ui::attr::TextBgColor, own[0]);
            ui::SetCtrlAttribute(scope, c.bar, ui::attr::TextBgColor, own[1]);
        }
    }
    st.channelsAtLimit = atLimit;
    MarkChannelsAtLimit(params::ChannelsAtLimit(d));
}

void WriteDisplays() {
    const program::PanelHandles& h = program::panelHandles;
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
    MarkChannelLimits(scope, d);
    // Read from a distance the colour alone does not say why it is red or green. Written
    // only when the vector changes: the texts are made anew each time.
    if (scopeState.captionVec != d.dataVec) {
        scopeState.captionVec = d.dataVec;
        ui::SetCtrlVal(h.gfpanel, uir::GFPANEL::DispGFBigCaption, GfCaption(d.dataVec));
        ui::SetCtrlVal(h.vecpanel, uir::VECPANEL::DispVecBigCaption, VecCaption(d.dataVec));
    }
}

} // namespace

int ReadSource() {
    int source = -1;
    ui::GetCtrlVal(program::panelHandles.datapanel, uir::DATAP::SelectSource, &source);
    scopeState.source = static_cast<uint16_t>(source);
    return source;
}

void SetPanelData() {
    WriteDisplays();
    MarkValuesCurrent();
    const int source = ReadSource();
    const Band band = BandOfChosenRow(source);
    // Only the chosen signal carries its band; the others receive zeros for this frame.
    const Band none;
    const Band& norm = source == SOURCE_NORM ? band : none;
    const Band& intensity = source == SOURCE_INT ? band : none;
    const Band& gf = source == SOURCE_GF ? band : none;
    const params::MeasuredData& d = params::measuredData;
    ChartBuffers& b = chartBuffers;
    RollSample(b.rawbuf, d.dataChRef, d.dataChDir, d.dataChDif);
    RollSample(b.normbuf, d.dataNorm, norm.upper, norm.lower);
    RollSample(b.intbuf, d.dataInt, intensity.upper, intensity.lower);
    RollSample(b.gfbuf, d.dataGfDouble, gf.upper, gf.lower);
    RollTrend(b.trendBufGF, d.dataGfDouble);
}

void ShowGraph() {
    const int source = ReadSource();
    if (!IsSource(source)) {
        return;
    }
    const SourceChart& c = sourceCharts[source];
    const double* values = chartBuffers.*c.buffer;
    const YRange y = ChartYRange(chartScales[source], scopeState.scale == 1, values, chartValues);
    const int scope = program::panelHandles.datapanel;
    ui::SetAxisScalingMode(scope, c.chart, ui::Axis::LeftY, ui::ScaleMode::Manual, y.min, y.max);
    ui::SetCtrlAttribute(scope, c.chart, ui::attr::PointsPerScreen, chartPointsPerScreen);
    ui::PlotStripChart(scope, c.chart, values, chartValues);
}

void DispVis() {
    const int source = ReadSource();
    if (!IsSource(source)) {
        return;
    }
    const int scope = program::panelHandles.datapanel;
    for (const VisibleBySource& v : visibility) {
        for (int control : v.controls) {
            if (control != 0) {
                ui::SetCtrlAttribute(scope, control, ui::attr::Visible, v.shown[source] ? 1 : 0);
            }
        }
    }
}

} // namespace panels
