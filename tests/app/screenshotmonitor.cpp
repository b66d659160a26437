// docs/monitor.png: the monitor panel while parts pass a sensor that evaluates on its
// own trigger: control limits set from the first hundred parts, then the line drifts, and
// the rules ring the parts that show it.

#include "tests/app/screenshotscene.h"

#include "monitor/controlchart.h"
#include "panels/chartbuffers.h"
#include "panels/parthistory.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "sim/sensor.h"
#include "spc/controllimits.h"
#include "ui/userint.h"

#include <QDateTime>
#include <QWidget>

#include <cmath>

namespace screenshot {

namespace {

namespace MP = uir::MONITORP;

constexpr int baselineParts = 100;
constexpr int driftParts = 60;
constexpr int parts = baselineParts + driftParts + 20;

// Values of the trend that are not the zeros it starts with.
int TrendValues() {
    int n = 0;
    for (double v : panels::chartBuffers.trendBufGF) {
        n += v != 0.0 ? 1 : 0;
    }
    return n;
}

class Monitor : public Scene {
public:
    void Prepare(sim::Sensor& sensor) override {
        sensor_ = &sensor;
        // Row 0 taught on the gloss-100 reference target: GF 100.0, GF TOL 5.0, PP TOL
        // 10.0 (tenths). A self-triggered set in GF evaluation brings up the MONITOR button.
        sim::SensorMemory& ram = sensor.Model().ram;
        ram.para[sim::PARA_EVALMODE] = 1;
        ram.para[sim::PARA_TRIGGER] = sim::TRIG_SELF;
        ram.teach[0] = 1000;
        ram.teach[1] = 50;
        ram.teach[2] = 100;
        ram.para[sim::PARA_MAXNO] = 1;
        sim::Conveyor belt;
        belt.enabled = true;
        belt.partsPerSecond = 100.0;
        belt.partLengthMs = 5;
        sensor.SetConveyor(belt);
    }

    bool Step(QPixmap& shot) override {
        const program::PanelHandles& h = program::panelHandles;
        if (!started_) {
            if (!Connected()) {
                return false;
            }
            started_ = true;
            Commit("CBF_ButtonMonitor", h.mainpanel, uir::MAINP::ButtonMonitor);
            CommitLater("CBF_ButtonStartMonitor", h.monitorpanel, MP::ButtonStartMonitor);
            return false;
        }
        if (!limitsSet_ && panels::partHistory.total >= baselineParts) {
            // SET LIMITS on the first hundred parts, then a slow rise of the line.
            limitsSet_ = true;
            const auto baseline =
                spc::LimitsFromBaseline(panels::LastPartGlossFactors(baselineParts));
            if (baseline.limits) {
                monitor::SetControlLimits(*baseline.limits, QDateTime::currentDateTimeUtc());
                QList<sim::PartValues> drift;
                for (int k = 0; k < driftParts; ++k) {
                    const double gf = baseline.limits->centre + 0.05 * k + 0.3 * std::sin(k * 2.1);
                    drift.append({static_cast<uint16_t>(std::lround(gf * 10.0)), std::nullopt});
                }
                sensor_->AppendNextParts(drift);
            }
        }
        if (TrendValues() < parts) {
            return false;
        }
        shot = ui::PanelWidget(h.monitorpanel)->grab();
        Commit("CBF_ButtonStopMonitor", h.monitorpanel, MP::ButtonStopMonitor);
        return true;
    }

private:
    bool started_ = false;
    bool limitsSet_ = false;
    sim::Sensor* sensor_ = nullptr;
};

} // namespace

std::unique_ptr<Scene> MonitorScene() {
    return std::make_unique<Monitor>();
}

} // namespace screenshot
