#include "panels/profiledisplay.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/userint.h"
#include "link/linkstate.h"
#include "panels/chartbuffers.h"
#include "panels/scopescale.h"
#include "params/sensorparameters.h"

#include <algorithm>
#include <iterator>

namespace panels {

namespace {

constexpr YRange profileFixed{0.0, 200.0};

void SetProfileVisible(int visible) {
    ui::SetCtrlAttribute(program::panelHandles.datapanel, uir::DATAP::GraphProfile,
                         ui::attr::Visible, visible);
}

} // namespace

void HideProfileChart() {
    SetProfileVisible(0);
}

void ShowProfileChart() {
    SetProfileVisible(1);
}

void ShowProfile() {
    const int scope = program::panelHandles.datapanel;
    const int chart = uir::DATAP::GraphProfile;
    const link::TransferState& t = link::transfer;
    constexpr int capacity = static_cast<int>(std::size(t.profileBuf));
    ui::SetCtrlVal(scope, uir::DATAP::DispPP, params::measuredData.dataPPDouble);
    // Points per screen one or two above the points appended: the chart shows the whole
    // profile from its left edge after what is left of the drawing before.
    YRange y = profileFixed;
    int points = capacity;
    int perScreen = capacity + 1;
    if (scopeState.scaleprof == 1) {
        y = ProfileYRange(t.minprof, t.maxprof);
        points = std::min<int>(t.anzprof, capacity);
        perScreen = points + 2;
    }
    ui::SetAxisScalingMode(scope, chart, ui::Axis::LeftY, ui::ScaleMode::Manual, y.min, y.max);
    ui::SetCtrlAttribute(scope, chart, ui::attr::PointsPerScreen, perScreen);
    ui::PlotStripChart(scope, chart, t.profileBuf, points);
}

} // namespace panels
