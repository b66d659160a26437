// The monitor panel without the sensor's sending: the figures and colours of the trend,
// the reset, the way in and out, the big displays and the help texts.

#include "tests/monitor/monitorfixture.h"

namespace {

using namespace monitortest;
namespace MP = uir::MONITORP;
using H = program::PanelHandles;

constexpr int green = 0x00FF00;
constexpr int red = 0xFF0000;

class MonitorPanel : public MonitorTest {};

struct TrendCase {
    const char* name;
    std::vector<double> values; // the newest n values, oldest first
    double gf, pp;              // the latest frame's GF and PP
    double mean, stdDev, bad;
    int gfColour, ppColour, meanColour;
    double yMin, yMax;
};

// Teach row 1: S = 100, T = 5, P = 2.
TEST_F(MonitorPanel, ShowMonitorDataDrawsTheFiguresOfTheLastNValues) {
    const TrendCase cases[] = {
        {"ten parts, one bad",
         {100, 101, 99, 100, 120, 100, 100, 98, 102, 100},
         100.0,
         1.5,
         102.0,
         std::sqrt(370.0 / 9.0),
         10.0,
         green,
         green,
         green,
         97.0,
         121.0},
        {"none good", {10, 20, 30}, 30.0, 2.0, 20.0, 10.0, 100.0, red, green, red, 9.0, 31.0},
        {"all zeros", std::vector<double>(4, 0.0), 0.0, 0.0, 0.0, 0.0, 100.0, red, green, red, 0.0,
         1.0},
        {"band edges +0.001 good, +0.002 bad",
         {105.001, 105.002},
         105.002,
         2.1,
         105.0015,
         0.001 / std::sqrt(2.0),
         50.0,
         red,
         red,
         red,
         104.001,
         106.002},
        {"n = 2, lower edge",
         {94.999, 100.0},
         94.999,
         0.0,
         97.4995,
         5.001 / std::sqrt(2.0),
         0.0,
         green,
         green,
         green,
         93.999,
         101.0},
    };
    SetTeachRow(100.0, 5.0, 2.0);
    for (const TrendCase& c : cases) {
        SCOPED_TRACE(c.name);
        panels::ResetScopeState();
        // Values before the window must not count.
        SetNewest(std::vector<double>(500, 1.0));
        SetNewest(c.values);
        const int n = static_cast<int>(c.values.size());
        SetTrendValues(n);
        params::measuredData.dataGfDouble = c.gf;
        params::measuredData.dataPPDouble = c.pp;

        monitor::ShowMonitorData();

        EXPECT_DOUBLE_EQ(Value(MP::DispMonitorGf), c.gf);
        EXPECT_DOUBLE_EQ(Value(MP::DispMonitorPP), c.pp);
        EXPECT_NEAR(Value(MP::DispGfTrend), c.mean, 1e-9);
        EXPECT_NEAR(Value(MP::DispStdDev), c.stdDev, 1e-9);
        EXPECT_NEAR(Value(MP::DispBad), c.bad, 1e-9);
        EXPECT_EQ(Background(MP::DispMonitorGf), c.gfColour);
        EXPECT_EQ(Background(MP::DispMonitorPP), c.ppColour);
        EXPECT_EQ(Background(MP::DispGfTrend), c.meanColour);
        const auto [lo, hi] = YRange();
        EXPECT_NEAR(lo, c.yMin, 1e-9);
        EXPECT_NEAR(hi, c.yMax, 1e-9);
        EXPECT_EQ(PointsPerScreen(), n);
        EXPECT_EQ(Trace(), QList<double>(c.values.begin(), c.values.end()));
    }
}

// Edits of the teach row and of n count at the next evaluation.
TEST_F(MonitorPanel, TeachRowAndTrendLengthAreReadAtEachEvaluation) {
    SetNewest({50, 50, 100, 100});
    SetTeachRow(100.0, 5.0, 2.0);
    SetTrendValues(4);
    monitor::ShowMonitorData();
    EXPECT_DOUBLE_EQ(Value(MP::DispBad), 50.0);

    SetTeachRow(50.0, 1.0, 2.0);
    SetTrendValues(2);
    monitor::ShowMonitorData();
    EXPECT_DOUBLE_EQ(Value(MP::DispBad), 100.0);
    EXPECT_EQ(Trace(), QList<double>({100, 100}));

    // The operator's new n redraws the stopped monitor at once.
    QWidget* edit = ui::ControlWidget(M(), MP::EditTrendValues);
    ASSERT_NE(edit, nullptr);
    OpenMonitor();
    SetTrendValues(3);
    ui::SetActiveCtrl(M(), MP::EditTrendValues);
    QTest::keyClick(edit->focusWidget() ? edit->focusWidget() : edit, Qt::Key_Return);
    Flush();
    EXPECT_EQ(PointsPerScreen(), 3);
    EXPECT_EQ(Trace(), QList<double>({50, 100, 100}));
}

// The colours carry their legend, with the limits of the teach row as they stand now: on
// opening, and at each evaluation after an edit of the row.
TEST_F(MonitorPanel, TheLegendNamesTheLimitsTheColoursMean) {
    const auto legend = [&] {
        QString text;
        ui::GetCtrlVal(M(), MP::MonitorLegend, &text);
        return text;
    };
    SetTeachRow(100.0, 2.0, 3.0);
    OpenMonitor();
    EXPECT_TRUE(legend().contains("98.0 ... 102.0  (100.0 +/- 2.0)")) << legend().toStdString();
    EXPECT_TRUE(legend().contains("PP  up to 3.0")) << legend().toStdString();
    EXPECT_TRUE(legend().contains("big GF display is green when a vector"))
        << legend().toStdString();

    SetTeachRow(85.5, 1.5, 2.5);
    SetNewest({85.0, 86.0});
    SetTrendValues(2);
    monitor::ShowMonitorData();
    EXPECT_TRUE(legend().contains("84.0 ... 87.0  (85.5 +/- 1.5)")) << legend().toStdString();
    EXPECT_TRUE(legend().contains("PP  up to 2.5")) << legend().toStdString();
}

TEST_F(MonitorPanel, ResetShowsNZerosOnZeroToTwoHundred) {
    SetTeachRow(100.0, 5.0, 2.0);
    SetNewest(std::vector<double>(1000, 250.0));
    SetTrendValues(25);
    params::measuredData.dataGfDouble = 250.0;
    params::measuredData.dataPPDouble = 9.0;
    monitor::ShowMonitorData();
    ASSERT_DOUBLE_EQ(Value(MP::DispBad), 100.0);
    ASSERT_EQ(Background(MP::DispMonitorGf), red);

    OpenMonitor();
    Click(M(), MP::ButtonMonitorReset);
    Flush();

    for (double v : panels::chartBuffers.trendBufGF) {
        ASSERT_EQ(v, 0.0);
    }
    EXPECT_EQ(Trace(), QList<double>(25, 0.0));
    EXPECT_EQ(PointsPerScreen(), 25);
    EXPECT_EQ(YRange(), std::make_pair(0.0, 200.0));
    for (int display : {MP::DispMonitorGf, MP::DispMonitorPP, MP::DispGfTrend, MP::DispStdDev}) {
        EXPECT_EQ(Value(display), 0.0) << display;
    }
    for (int display : {MP::DispMonitorGf, MP::DispMonitorPP, MP::DispGfTrend}) {
        EXPECT_EQ(Background(display), green) << display;
    }
    EXPECT_DOUBLE_EQ(Value(MP::DispBad), 100.0); // keeps its value
}

// MONITOR ends a running live loop and takes the place of the main panel.
TEST_F(MonitorPanel, OpeningReplacesTheMainPanelAndEndsTheLiveLoop) {
    link::transfer.poll = 1;
    OpenMonitor();
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_TRUE(ui::IsPanelVisible(M()));
    EXPECT_FALSE(ui::IsPanelVisible(h().mainpanel));
}

// With nothing running, the close box and BACK both stop the sensor's automatic sending
// once and bring the main panel back.
TEST_F(MonitorPanel, LeavingStopsAutomaticSendingOnceAndShowsTheMainPanel) {
    Connect();
    const std::function<void()> ways[] = {
        [this] { ui::PanelWidget(M())->close(); },
        [this] { Click(M(), MP::ButtonMonitorClose); },
    };
    for (const auto& leave : ways) {
        OpenMonitor();
        sensor->Log().Clear();
        link::transfer.poll = 1;
        leave();
        Flush();
        EXPECT_EQ(link::transfer.poll, 0);
        WaitForRequests(1);
        EXPECT_EQ(Requests(), (QList<std::pair<int, int>>{{link::ORD_AUTOSEND, 0}}));
        EXPECT_FALSE(ui::IsPanelVisible(M()));
        EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    }
}

// START without a line to the sensor ends at once: the main window comes back with the
// time-out in its status line and the connection settings open.
TEST_F(MonitorPanel, StartWithoutALineShowsTheTimeOutInTheMainWindow) {
    OpenMonitor();
    Click(M(), MP::ButtonStartMonitor);
    Flush();
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_FALSE(monitor::monitorState.running);
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_TRUE(ui::IsPanelVisible(h().interfacepanel));
    EXPECT_FALSE(ui::IsPanelVisible(M()));
    QString status;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::DispStatus, &status);
    EXPECT_EQ(status, QStringLiteral("TIMEOUT"));
    EXPECT_EQ(Dimmed(M(), MP::ButtonStartMonitor), 0);
}

TEST_F(MonitorPanel, BigDisplayButtonsOpenTheBigDisplays) {
    OpenMonitor();
    Click(M(), MP::ButtonMonitorGfBig);
    Flush();
    EXPECT_TRUE(ui::IsPanelVisible(h().gfpanel));
    EXPECT_FALSE(ui::IsPanelVisible(h().vecpanel));
    Click(M(), MP::ButtonMonitorVecBig);
    Flush();
    EXPECT_TRUE(ui::IsPanelVisible(h().vecpanel));
    EXPECT_TRUE(ui::IsPanelVisible(M())); // the monitor stays
}

struct HelpCase {
    int H::*panel;
    int control;
    const char* text;
};

TEST_F(MonitorPanel, RightClickShowsTheHelpTextAndDoesNothingElse) {
    const HelpCase cases[] = {
        {&H::mainpanel, uir::MAINP::ButtonMonitor,
         " Open a panel to monitor datas, \n when TRIGGER = SELF, EXT1, EXT2 or EXT3."},
        {&H::monitorpanel, MP::EditTrendValues, " Select the number of last scans to be shown."},
        {&H::monitorpanel, MP::GraphMonitor, " Displays the Trend of the gloss factor."},
        {&H::monitorpanel, MP::DispGfTrend,
         " Displays the mean gloss factor of the values, \n which are shown in the graph."},
        {&H::monitorpanel, MP::DispStdDev,
         " Displays the standard deviation from the mean value GF TREND, \n which are shown in "
         "the graph."},
        {&H::monitorpanel, MP::DispBad,
         " Displays in percent, how much parts within the graph, were bad."},
        {&H::monitorpanel, MP::ButtonStartMonitor, " Start monitoring of the gloss factor."},
        {&H::monitorpanel, MP::ButtonStopMonitor, " Stop monitoring of the gloss factor."},
        {&H::monitorpanel, MP::ButtonMonitorReset, " Reset the trend graph and displays."},
        {&H::monitorpanel, MP::ButtonMonitorGfBig,
         " Open a big display, which shows the gloss factor."},
        {&H::monitorpanel, MP::ButtonMonitorVecBig,
         " Open a big display, which shows the detected vector number."},
        {&H::monitorpanel, MP::ButtonMonitorClose,
         " Stop monitoring and go back to the main window."},
    };
    Connect();
    SetNewest({7.0});
    ui::SetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 1);
    ui::DisplayPanel(M());
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.text);
        link::transfer.poll = 1;
        RightClickShowsHelp(popups, h().*c.panel, c.control, c.text);
        EXPECT_EQ(link::transfer.poll, 1);
    }
    EXPECT_TRUE(ui::IsPanelVisible(M()));
    EXPECT_TRUE(ui::IsPanelVisible(h().mainpanel));
    EXPECT_EQ(panels::chartBuffers.trendBufGF[999], 7.0);
    EXPECT_TRUE(Requests().isEmpty());
}

} // namespace
