#pragma once

// The program's panels with the monitor's state reset, the monitor on show, and the
// simulated sensor reached over an in-process line, real TCP on loopback or a real
// pseudo-terminal.

#include "tests/programlinefixture.h"

#include "link/frame.h"
#include "monitor/monitoring.h"
#include "monitor/monitorpanel.h"
#include "panels/chartbuffers.h"
#include "panels/parthistory.h"
#include "sim/memory.h"
#include "sim/model.h"

#include <vector>

namespace monitortest {

using namespace programtest;

class MonitorTest : public ProgramLineTest {
protected:
    void SetUp() override {
        ProgramLineTest::SetUp();
        monitor::ResetMonitorState();
        panels::ResetScopeState();
        panels::ResetPartHistory();
    }
    void TearDown() override {
        ProgramLineTest::TearDown();
        monitor::ResetMonitorState();
        panels::ResetScopeState();
    }

    int M() const { return h().monitorpanel; }

    // Parts pass the sensor, which evaluates on its own trigger and sends one frame each.
    void PartsPass(double perSecond, int lengthMs = 5) {
        sensor->Model().ram.para[sim::PARA_TRIGGER] = sim::TRIG_SELF;
        sim::Conveyor c;
        c.enabled = true;
        c.partsPerSecond = perSecond;
        c.partLengthMs = lengthMs;
        sensor->SetConveyor(c);
    }

    // The monitor on show in place of the main panel, with its button usable.
    void OpenMonitor() {
        ui::SetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 1);
        Click(h().mainpanel, uir::MAINP::ButtonMonitor);
        Flush();
        ASSERT_TRUE(ui::IsPanelVisible(M()));
    }

    void SetTeachRow(double setPoint, double tolerance, double ppTolerance) {
        const int tt = h().ttpanel;
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(1, 1), setPoint);
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(2, 1), tolerance);
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(3, 1), ppTolerance);
    }

    // The newest values of the history: the last of them at index 999.
    static void SetNewest(const std::vector<double>& values) {
        double* trend = panels::chartBuffers.trendBufGF;
        std::copy(values.begin(), values.end(), trend + panels::trendLength - values.size());
    }

    // Parts that passed, oldest first, after those already held; each with the same PP.
    static void AddParts(const std::vector<double>& gf, double pp = 0.0) {
        for (double v : gf) {
            panels::AddPart(v, pp);
        }
    }

    void SetTrendValues(int n) { ui::SetCtrlVal(M(), uir::MONITORP::EditTrendValues, n); }

    double Value(int control) const {
        double v = -1.0;
        ui::GetCtrlVal(M(), control, &v);
        return v;
    }
    int Background(int control) const {
        int c = -1;
        ui::GetCtrlAttribute(M(), control, ui::attr::TextBgColor, &c);
        return c;
    }
    QList<double> Trace() const {
        QList<double> points;
        ui::GetStripChartTrace(M(), uir::MONITORP::GraphMonitor, 0, &points);
        return points;
    }
    std::pair<double, double> YRange() const {
        ui::ScaleMode mode = ui::ScaleMode::AutoScale;
        double lo = -1.0;
        double hi = -1.0;
        ui::GetAxisScalingMode(M(), uir::MONITORP::GraphMonitor, ui::Axis::LeftY, &mode, &lo, &hi);
        EXPECT_EQ(mode, ui::ScaleMode::Manual);
        return {lo, hi};
    }
    int PointsPerScreen() const {
        int n = -1;
        ui::GetCtrlAttribute(M(), uir::MONITORP::GraphMonitor, ui::attr::PointsPerScreen, &n);
        return n;
    }

    // The gloss factors of the frames the sensor sent by itself, in order.
    QList<double> SentGlossFactors() const {
        const QByteArray stream = SentStream();
        QList<double> gf;
        for (qsizetype at = 0; at + 36 <= stream.size(); at += 36) {
            const QByteArray frame = stream.mid(at, 36);
            if (Word(frame, 0) == link::ECHO_HEAD) {
                gf.append(Word(frame, 7) / 10.0);
            }
        }
        return gf;
    }

    // Values of the history that are not the zeros a reset left.
    static int FilledTrendValues() {
        int n = 0;
        for (double v : panels::chartBuffers.trendBufGF) {
            n += v != 0.0 ? 1 : 0;
        }
        return n;
    }
};

} // namespace monitortest
