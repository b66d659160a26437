// The monitor's figures describe parts only, driven as the operator drives them against the
// simulated sensor: what the live loop showed before START, the zeros RESET puts into the
// history and the parts before a RESET count for nothing; with fewer parts than TREND
// VALUES the figures and the chart cover the parts there are.

#include "tests/monitor/monitorfixture.h"

#include <numeric>

namespace {

using namespace monitortest;
namespace MP = uir::MONITORP;

struct PartsCase {
    const char* name;
    bool liveRunFirst;          // GO shows frames at GF 50 until STOP, before the monitor
    std::vector<double> before; // parts shown before RESET is pressed during monitoring
    std::vector<double> after;  // parts after it (all parts when there is no RESET)
    int n;                      // TREND VALUES
    double bad;                 // BAD [%] over the last n parts of `after`; their mean is good
};

void PrintTo(const PartsCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorParts : public MonitorTest, public testing::WithParamInterface<PartsCase> {
protected:
    // The sensor sends exactly these parts, one frame each, while the monitor runs.
    void InjectParts(const std::vector<double>& gf) {
        QByteArray frames;
        for (double v : gf) {
            QByteArray f = AutoSentFrame(sim::DATA_GF, static_cast<uint16_t>(std::lround(v * 10)));
            PutWord(f, sim::DATA_PP, 12); // PP 1.2
            frames += f;
        }
        sensor->InjectBytes(frames);
    }

    // GO with the sensor's GF held at 50.0 until the scope has shown a screenful, then STOP.
    void LiveRunAtGf50() {
        sensor->PinDataWord(sim::DATA_GF, 500);
        const WhileBusy duringLoop([&] {
            if (FilledTrendValues() < 30) {
                return false;
            }
            Click(h().mainpanel, uir::MAINP::ButtonStop);
            return true;
        });
        Click(h().mainpanel, uir::MAINP::ButtonGo);
        Flush();
        sensor->ClearPins();
        ASSERT_EQ(panels::chartBuffers.trendBufGF[999], 50.0);
    }
};

TEST_P(MonitorParts, FiguresAndChartDescribeThePartsSinceResetOnly) {
    const PartsCase& c = GetParam();
    Connect();
    SetTeachRow(100.0, 5.0, 2.0);
    if (c.liveRunFirst) {
        ASSERT_NO_FATAL_FAILURE(LiveRunAtGf50());
    }
    sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_SELF; // no parts of its own
    OpenMonitor();
    SetTrendValues(c.n);

    int stage = c.before.empty() ? 2 : 0;
    std::vector<int> fadedWhileMonitoring;
    QString partsWhileMonitoring;
    const WhileBusy duringMonitoring([&] {
        if (!sensor->AutoSending()) {
            return false;
        }
        const auto shown = static_cast<size_t>(panels::partHistory.total);
        switch (stage) {
        case 0:
            InjectParts(c.before);
            stage = 1;
            return false;
        case 1:
            if (shown < c.before.size()) {
                return false;
            }
            Click(M(), MP::ButtonMonitorReset);
            stage = 2;
            return false;
        case 2:
            InjectParts(c.after);
            stage = 3;
            return false;
        default:
            if (shown < c.after.size()) {
                return false;
            }
            for (int figure : {MP::DispGfTrend, MP::DispBad, MP::GraphMonitor}) {
                fadedWhileMonitoring.push_back(Attribute(M(), figure, ui::attr::Faded));
            }
            partsWhileMonitoring = Text(M(), MP::MonitorParts);
            Click(M(), MP::ButtonStopMonitor);
            return true;
        }
    });
    Click(M(), MP::ButtonStartMonitor);
    Flush();

    const auto shown = std::min<size_t>(c.after.size(), static_cast<size_t>(c.n));
    const std::vector<double> window(c.after.end() - static_cast<ptrdiff_t>(shown), c.after.end());
    const double mean = std::accumulate(window.begin(), window.end(), 0.0) / window.size();
    EXPECT_EQ(Trace(), QList<double>(window.begin(), window.end()));
    EXPECT_EQ(PointsPerScreen(), c.n);
    EXPECT_NEAR(Value(MP::DispGfTrend), mean, 1e-9);
    EXPECT_NEAR(Value(MP::DispBad), c.bad, 1e-9);
    EXPECT_EQ(Background(MP::DispGfTrend), monitor::goodColour);
    EXPECT_DOUBLE_EQ(Value(MP::DispMonitorGf), c.after.back());
    EXPECT_DOUBLE_EQ(Value(MP::DispMonitorPP), 1.2);
    // The chart's range follows the parts, not a zero or a live value of GF 50.
    const auto [lo, hi] = YRange();
    EXPECT_DOUBLE_EQ(lo, *std::min_element(window.begin(), window.end()) - 1.0);
    EXPECT_DOUBLE_EQ(hi, *std::max_element(window.begin(), window.end()) + 1.0);
    // A measurement while monitoring, and still after STOP: facts about the parts held.
    EXPECT_EQ(fadedWhileMonitoring, std::vector<int>({0, 0, 0}));
    for (int figure : {MP::DispGfTrend, MP::DispBad, MP::GraphMonitor}) {
        EXPECT_EQ(Attribute(M(), figure, ui::attr::Faded), 0) << figure;
    }
    EXPECT_TRUE(Text(M(), MP::MonitorState).startsWith("STOPPED - LAST VALUES "))
        << Text(M(), MP::MonitorState).toStdString();
    const QString parts =
        shown == c.after.size()
            ? QStringLiteral("%1 PARTS SINCE RESET").arg(c.after.size())
            : QStringLiteral("LAST %1 OF %2 PARTS SINCE RESET").arg(shown).arg(c.after.size());
    EXPECT_TRUE(partsWhileMonitoring.startsWith(parts + ", LAST AT "))
        << partsWhileMonitoring.toStdString();
    EXPECT_EQ(Text(M(), MP::MonitorParts), partsWhileMonitoring);
}

const PartsCase partsCases[] = {
    {"StartAfterALiveRun", true, {}, {100.0, 100.0, 101.0, 99.5}, 100, 0.0},
    {"ResetDuringMonitoring", false, {80.0, 80.0, 80.0}, {100.0, 102.0, 98.0}, 100, 0.0},
    {"ResetAfterALiveRun", true, {80.0, 80.0}, {100.0, 106.0}, 100, 50.0},
    {"FewerPartsThanN", false, {}, {100.0, 101.0, 112.0}, 10, 100.0 / 3.0},
    {"MorePartsThanN", false, {}, {80.0, 100.0, 101.0}, 2, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Cases, MonitorParts, testing::ValuesIn(partsCases),
                         [](const testing::TestParamInfo<PartsCase>& info) {
                             return std::string(info.param.name);
                         });

// Until the first part after RESET the figures describe nothing and say so: faded, the
// chart empty, whatever the live loop showed meanwhile.
TEST_F(MonitorTest, BeforeTheFirstPartTheFiguresAreFadedAndTheChartEmpty) {
    Connect();
    SetTeachRow(100.0, 5.0, 2.0);
    sensor->PinDataWord(sim::DATA_GF, 500);
    const WhileBusy duringLoop([&] {
        if (FilledTrendValues() < 20) {
            return false;
        }
        Click(h().mainpanel, uir::MAINP::ButtonStop);
        return true;
    });
    Click(h().mainpanel, uir::MAINP::ButtonGo);
    Flush();

    OpenMonitor();
    EXPECT_TRUE(Trace().isEmpty());
    EXPECT_EQ(Text(M(), MP::MonitorParts), QStringLiteral("NO PARTS SINCE RESET"));
    for (int figure : {MP::DispMonitorGf, MP::DispMonitorPP, MP::DispGfTrend, MP::DispStdDev,
                       MP::DispBad, MP::GraphMonitor}) {
        EXPECT_EQ(Attribute(M(), figure, ui::attr::Faded), 1) << figure;
    }
    EXPECT_NE(Value(MP::DispMonitorGf), 50.0);
}

} // namespace
