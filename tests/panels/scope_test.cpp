// The scope on the program's real panels: what each SOURCE shows, the band a frame
// carries into the chart buffers, the big displays, and the chart clicks that switch
// between the fixed range and auto-zoom.

#include "tests/programfixture.h"

#include "panels/chartbuffers.h"
#include "panels/scopedisplay.h"

#include <QComboBox>

namespace {

using namespace programtest;
using panels::chartBuffers;
namespace D = uir::DATAP;

class Scope : public ProgramTest {
protected:
    // The operator picks a SOURCE with the arrow keys on the selector.
    static void ChooseSource(int source) { Choose(h().datapanel, D::SelectSource, source); }

    static bool Visible(int control) {
        int v = -1;
        ui::GetCtrlAttribute(h().datapanel, control, ui::attr::Visible, &v);
        return v == 1;
    }

    static void DoubleClick(int panel, int control) {
        QWidget* target = Field(panel, control);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->rect().center());
    }

    static void SetRow(int no, std::array<double, 4> cells) {
        ui::SetCtrlVal(h().ttpanel, uir::TTP::EditNo, no);
        for (int c = 0; c < 4; ++c) {
            ui::SetTableCellVal(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(c + 1, no + 1),
                                cells[c]);
        }
    }

    static std::pair<double, double> YAxis(int chart) {
        ui::ScaleMode mode{};
        double lo = -1, hi = -1;
        ui::GetAxisScalingMode(h().datapanel, chart, ui::Axis::LeftY, &mode, &lo, &hi);
        return {lo, hi};
    }

    // The last sample of a chart buffer.
    static std::array<double, 3> Newest(const double (&buffer)[panels::chartValues]) {
        return {buffer[297], buffer[298], buffer[299]};
    }
};

TEST_F(Scope, SourceShowsItsChartAndDisplays) {
    struct Case {
        int source;
        int chart;
        bool norm, gf, ref, dif;
    };
    const Case cases[] = {
        {panels::SOURCE_GF, D::GraphGF, false, true, true, false},
        {panels::SOURCE_RAW, D::GraphRaw1, false, false, true, true},
        {panels::SOURCE_INT, D::GraphInt, true, false, false, true},
        {panels::SOURCE_NORM, D::GraphNorm, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ui::SetCtrlAttribute(h().datapanel, D::GraphProfile, ui::attr::Visible, 1);
        ChooseSource(c.source);
        for (int chart : {D::GraphNorm, D::GraphInt, D::GraphGF, D::GraphRaw1}) {
            EXPECT_EQ(Visible(chart), chart == c.chart) << "chart " << chart;
        }
        EXPECT_FALSE(Visible(D::GraphProfile)); // a new SOURCE hides the profile
        EXPECT_EQ(Visible(D::DispNorm), c.norm);
        EXPECT_EQ(Visible(D::DispINT), c.norm);
        EXPECT_EQ(Visible(D::DispGF), c.gf);
        EXPECT_EQ(Visible(D::DispChRef), c.ref);
        EXPECT_EQ(Visible(D::BarChRef), c.ref);
        EXPECT_EQ(Visible(D::DispChDif), c.dif);
        EXPECT_EQ(Visible(D::BarChDif), c.dif);
        EXPECT_TRUE(Visible(D::DispChDir));
        EXPECT_TRUE(Visible(D::BarChDir));
    }
}

// Each frame carries the band of the chosen SOURCE from the row in No.; the other
// signals receive zeros in their band entries, and RAW gives zeros to all three.
TEST_F(Scope, FrameCarriesTheBandOfTheChosenSourceOnly) {
    SetRow(4, {980, 50, 4090, 20});
    params::MeasuredData& d = params::measuredData;
    d.dataNorm = 950;
    d.dataInt = 4000;
    d.dataGfDouble = 87.5;
    d.dataChRef = 11;
    d.dataChDir = 22;
    d.dataChDif = 33;
    struct Case {
        int source;
        std::array<double, 3> norm, intensity, gf;
    };
    const Case cases[] = {
        {panels::SOURCE_NORM, {950, 1000, 930}, {4000, 0, 0}, {87.5, 0, 0}},
        {panels::SOURCE_INT, {950, 0, 0}, {4000, 4095, 4070}, {87.5, 0, 0}},
        {panels::SOURCE_GF, {950, 0, 0}, {4000, 0, 0}, {87.5, 1030, 930}},
        {panels::SOURCE_RAW, {950, 0, 0}, {4000, 0, 0}, {87.5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ChooseSource(c.source);
        panels::SetPanelData();
        EXPECT_EQ(Newest(chartBuffers.normbuf), c.norm);
        EXPECT_EQ(Newest(chartBuffers.intbuf), c.intensity);
        EXPECT_EQ(Newest(chartBuffers.gfbuf), c.gf);
        EXPECT_EQ(Newest(chartBuffers.rawbuf), (std::array<double, 3>{11, 22, 33}));
        EXPECT_EQ(chartBuffers.trendBufGF[999], 87.5);
    }
    // Four frames went into every buffer, whatever was shown.
    EXPECT_EQ(chartBuffers.normbuf[300 - 12], 950);
    EXPECT_EQ(chartBuffers.normbuf[300 - 15], 0);
    EXPECT_EQ(chartBuffers.trendBufGF[996], 87.5);
    EXPECT_EQ(chartBuffers.trendBufGF[995], 0);

    // A row edited on the panel counts from the next frame on.
    ChooseSource(panels::SOURCE_NORM);
    SetRow(4, {20, 50, 0, 0});
    panels::SetPanelData();
    EXPECT_EQ(Newest(chartBuffers.normbuf), (std::array<double, 3>{950, 70, 0}));
}

// The band is named in the chart's legend only while the chart shows one: with an empty
// teach row its lines lie at zero and the legend leaves it out.
TEST_F(Scope, TheBandIsInTheLegendOnlyWhileTheChartShowsOne) {
    ChooseSource(panels::SOURCE_GF);
    params::measuredData.dataGfDouble = 87.5;
    const auto legend = [] {
        QStringList labels;
        ui::GetChartLegend(h().datapanel, D::GraphGF, &labels);
        return labels;
    };
    SetRow(0, {0, 0, 0, 0});
    panels::SetPanelData();
    panels::ShowGraph();
    EXPECT_EQ(legend(), QStringList({"GF"}));
    SetRow(0, {90.0, 5.0, 0, 0});
    panels::SetPanelData();
    panels::ShowGraph();
    EXPECT_EQ(legend(), QStringList({"GF", "BAND"}));
}

TEST_F(Scope, BigDisplaysFollowTheFrameAndTheirClicks) {
    params::MeasuredData& d = params::measuredData;
    int colour = 0;
    for (auto [vec, expected] : {std::pair{255, 0xFF0000}, {0, 0x00FF00}, {255, 0xFF0000}}) {
        d.dataVec = static_cast<uint16_t>(vec);
        d.dataGfDouble = 12.3;
        panels::SetPanelData();
        ui::GetCtrlAttribute(h().gfpanel, uir::GFPANEL::DispGFBig, ui::attr::TextBgColor, &colour);
        EXPECT_EQ(colour, expected) << "V-No " << vec;
        double big = 0;
        ui::GetCtrlVal(h().vecpanel, uir::VECPANEL::DispVecBig, &big);
        EXPECT_EQ(big, vec);
    }

    // Double clicks on the small displays open the big ones; a right click closes them.
    ChooseSource(panels::SOURCE_GF);
    EXPECT_FALSE(ui::IsPanelVisible(h().gfpanel));
    DoubleClick(h().datapanel, D::DispGF);
    DoubleClick(h().datapanel, D::DispVec);
    Flush();
    EXPECT_TRUE(ui::IsPanelVisible(h().gfpanel));
    EXPECT_TRUE(ui::IsPanelVisible(h().vecpanel));
    Click(h().gfpanel, uir::GFPANEL::DispGFBig, Qt::RightButton);
    Click(h().vecpanel, uir::VECPANEL::DispVecBig, Qt::RightButton);
    Flush();
    EXPECT_FALSE(ui::IsPanelVisible(h().gfpanel));
    EXPECT_FALSE(ui::IsPanelVisible(h().vecpanel));
    EXPECT_TRUE(popups.shown().isEmpty()); // no help text on the big displays
}

// A click on any scope chart gives all four their fixed ranges at the next frame, a
// double click auto-zoom.
// A channel at its limit (4095) is overdriven: its display and bar turn orange and the live
// state line names it; the next frame below the limit puts them back.
TEST_F(Scope, AChannelAtItsLimitIsMarkedOnItsDisplayAndBar) {
    ChooseSource(panels::SOURCE_RAW);
    link::transfer.poll = 1; // as in the live loop
    const struct {
        uint16_t ref, dir, dif;
        std::array<bool, 3> atLimit;
        const char* state;
    } frames[] = {
        {1200, 4095, 800, {false, true, false}, "LIVE - CH_DIR AT ITS LIMIT 4095"},
        {4095, 4095, 4095, {true, true, true}, "LIVE - CH_REF, CH_DIR, CH_DIF AT THEIR LIMIT 4095"},
        {1200, 4094, 800, {false, false, false}, "LIVE"},
    };
    const std::pair<int, int> channels[] = {
        {D::DispChRef, D::BarChRef}, {D::DispChDir, D::BarChDir}, {D::DispChDif, D::BarChDif}};
    // Each display's and bar's own colours, to come back when the channel leaves its limit.
    std::array<std::pair<int, int>, 3> own{};
    for (int k = 0; k < 3; ++k) {
        own[k] = {Attribute(h().datapanel, channels[k].first, ui::attr::TextBgColor),
                  Attribute(h().datapanel, channels[k].second, ui::attr::TextBgColor)};
    }
    for (const auto& f : frames) {
        SCOPED_TRACE(f.state);
        params::measuredData.dataChRef = f.ref;
        params::measuredData.dataChDir = f.dir;
        params::measuredData.dataChDif = f.dif;
        panels::SetPanelData();
        for (int k = 0; k < 3; ++k) {
            const auto [display, bar] = channels[k];
            const int shown = Attribute(h().datapanel, display, ui::attr::TextBgColor);
            const int fill = Attribute(h().datapanel, bar, ui::attr::TextBgColor);
            EXPECT_EQ(shown, f.atLimit[k] ? panels::channelAtLimitColour : own[k].first)
                << "display " << k;
            EXPECT_EQ(fill, f.atLimit[k] ? panels::channelAtLimitColour : own[k].second)
                << "bar " << k;
        }
        EXPECT_EQ(Text(h().datapanel, D::DispValueState), f.state);
    }
    link::transfer.poll = 0;
}

TEST_F(Scope, ChartClicksSwitchBetweenFixedRangeAndAutoZoom) {
    SetRow(0, {500, 120, 2000, 100});
    params::MeasuredData& d = params::measuredData;
    struct Case {
        int source, chart;
        std::pair<double, double> fixed, zoomed;
        double newest;
    };
    // 101 frames of NORM 400..600, INT 1950..2050, GF 0.2..1.0, channels 1000..1100, of
    // which the buffers keep the last 100.
    const Case cases[] = {
        {panels::SOURCE_NORM, D::GraphNorm, {0, 1000}, {365, 635}, 600},
        {panels::SOURCE_INT, D::GraphInt, {0, 4096}, {1875, 2125}, 2050},
        {panels::SOURCE_GF, D::GraphGF, {0, 200}, {0, 623}, 1.0},
        {panels::SOURCE_RAW, D::GraphRaw1, {0, 4096}, {976, 1125}, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ChooseSource(c.source);
        DoubleClick(h().datapanel, c.chart);
        Flush();
        for (int i = 0; i <= 100; ++i) {
            d.dataNorm = static_cast<uint16_t>(400 + 2 * i);
            d.dataInt = static_cast<uint16_t>(1950 + i);
            d.dataGfDouble = 0.2 + 0.008 * i;
            d.dataChRef = d.dataChDir = d.dataChDif = static_cast<uint16_t>(1000 + i);
            panels::SetPanelData();
            panels::ShowGraph();
        }
        EXPECT_EQ(YAxis(c.chart), c.zoomed);
        Click(h().datapanel, c.chart);
        Flush();
        EXPECT_EQ(YAxis(c.chart), c.zoomed); // takes effect with the next frame
        panels::ShowGraph();
        EXPECT_EQ(YAxis(c.chart), c.fixed);
        // The chart shows the buffer's 100 samples after one point of the draw before.
        QList<double> signal;
        ui::GetStripChartTrace(h().datapanel, c.chart, 0, &signal);
        ASSERT_EQ(signal.size(), 101);
        EXPECT_EQ(signal.last(), c.newest);
    }
}

TEST_F(Scope, ProfileChartClicksFitTheProfile) {
    link::TransferState& t = link::transfer;
    for (int i = 0; i < 150; ++i) {
        t.profileBuf[i] = i < 60 ? 50.0 + i : 0.0;
    }
    t.anzprof = 60;
    t.minprof = 523;
    t.maxprof = 1047;
    ui::SetCtrlAttribute(h().datapanel, D::GraphProfile, ui::attr::Visible, 1);
    int perScreen = 0;
    QList<double> points;

    DoubleClick(h().datapanel, D::GraphProfile);
    Flush();
    const auto [lo, hi] = YAxis(D::GraphProfile);
    EXPECT_NEAR(lo, 49.3, 1e-9);
    EXPECT_NEAR(hi, 107.7, 1e-9);
    ui::GetCtrlAttribute(h().datapanel, D::GraphProfile, ui::attr::PointsPerScreen, &perScreen);
    EXPECT_EQ(perScreen, 62);
    ui::GetStripChartTrace(h().datapanel, D::GraphProfile, 0, &points);
    EXPECT_EQ(points.last(), 109.0); // the 60th point ends the chart

    Click(h().datapanel, D::GraphProfile);
    Flush();
    EXPECT_EQ(YAxis(D::GraphProfile), (std::pair<double, double>{0, 200}));
    ui::GetCtrlAttribute(h().datapanel, D::GraphProfile, ui::attr::PointsPerScreen, &perScreen);
    EXPECT_EQ(perScreen, 151);
    ui::GetStripChartTrace(h().datapanel, D::GraphProfile, 0, &points);
    ASSERT_EQ(points.size(), 151);
    EXPECT_EQ(points.mid(1, 60).first(), 50.0);
    EXPECT_EQ(points.last(), 0.0);

    // A count above the buffer draws the whole buffer.
    t.anzprof = 400;
    DoubleClick(h().datapanel, D::GraphProfile);
    Flush();
    ui::GetCtrlAttribute(h().datapanel, D::GraphProfile, ui::attr::PointsPerScreen, &perScreen);
    EXPECT_EQ(perScreen, 152);
}

} // namespace
