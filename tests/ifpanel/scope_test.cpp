// The scope from end to end over TCP and a pseudo-terminal, against a sensor whose set is
// in GF evaluation: start-up shows the GF chart and display, and GO draws the chart of the SOURCE
// the operator chose, with the band of the teach-table row in No.

#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "tests/ifpanel/startedprogram.h"
#include "ui/eventwait.h"
#include "ui/userint.h"

namespace {

using namespace iftest;
namespace D = uir::DATAP;

class ScopeOverLine : public StartedProgramTest, public ::testing::WithParamInterface<SimLine> {
protected:
    void StartWithGfSet() {
        ASSERT_NO_FATAL_FAILURE(StartSensorWithSettings(GetParam()));
        sim::SensorMemory& ram = sensor->Model().ram;
        ram.para[sim::PARA_EVALMODE] = 1;
        ram.teach[0] = 900; // row 0: GF 90.0, GF TOL 5.0, in tenths
        ram.teach[1] = 50;
        StartProgram();
    }

    static QList<double> Trace(int chart, int trace) {
        QList<double> points;
        ui::GetStripChartTrace(program::panelHandles.datapanel, chart, trace, &points);
        return points;
    }
};

TEST_P(ScopeOverLine, GoDrawsTheChartOfTheChosenSource) {
    StartWithGfSet();
    const int scope = program::panelHandles.datapanel;
    sensor->PinDataWord(sim::DATA_GF, 873);
    sensor->PinDataWord(sim::DATA_NORM, 640);
    sensor->PinDataWord(sim::DATA_CH_REF, 1500);
    sensor->PinDataWord(sim::DATA_CH_DIR, 2500);
    sensor->PinDataWord(sim::DATA_CH_DIF, 500);
    struct Case {
        int source, chart;
        double signal, upper, lower; // the newest point of each trace
    };
    const Case cases[] = {
        {3, D::GraphRaw1, 1500, 2500, 500},
        {0, D::GraphNorm, 640, 95, 85}, // the row's cells read as NORM and N TOL
        {2, D::GraphGF, 87.3, 95.0, 85.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Choose(scope, D::SelectSource, c.source);
        for (int chart : {D::GraphNorm, D::GraphInt, D::GraphGF, D::GraphRaw1}) {
            EXPECT_EQ(Visible(scope, chart), chart == c.chart) << "chart " << chart;
        }
        RunLiveFrames(3);
        EXPECT_EQ(Trace(c.chart, 0).last(), c.signal);
        EXPECT_EQ(Trace(c.chart, 1).last(), c.upper);
        EXPECT_EQ(Trace(c.chart, 2).last(), c.lower);
    }
}

TEST_P(ScopeOverLine, GfSetAtStartShowsTheGfChartAndDisplay) {
    StartWithGfSet();
    const int scope = program::panelHandles.datapanel;
    EXPECT_EQ(Value(scope, D::SelectSource), 2);
    EXPECT_TRUE(Visible(scope, D::GraphGF));
    EXPECT_TRUE(Visible(scope, D::DispGF));
    for (int hidden : {D::GraphNorm, D::GraphInt, D::GraphRaw1, D::DispNorm, D::DispINT}) {
        EXPECT_FALSE(Visible(scope, hidden)) << "control " << hidden;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ScopeOverLine, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

} // namespace
