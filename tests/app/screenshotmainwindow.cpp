// docs/main-window.png: a set in GF evaluation, the GF chart switched to auto-zoom, the
// live loop running until the chart holds 100 frames of this run.

#include "tests/app/screenshotscene.h"

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "ui/callbacks.h"
#include "ui/userint.h"
#include "link/linkstate.h"
#include "panels/chartbuffers.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "sim/sensor.h"

#include <QWidget>

namespace screenshot {

namespace {

class MainWindow : public Scene {
public:
    void Prepare(sim::Sensor& sensor) override {
        // Row 0 taught on the gloss-100 reference target (GF 100.0, GF TOL 5.0, in
        // tenths), so the scope shows the GF chart with its tolerance band and the
        // recognised vector.
        sim::SensorMemory& ram = sensor.Model().ram;
        ram.para[sim::PARA_EVALMODE] = 1;
        ram.teach[0] = 1000;
        ram.teach[1] = 50;
        ram.teach[2] = 0;
        ram.teach[3] = 0;
        ram.para[sim::PARA_MAXNO] = 1;
    }

    bool Step(QPixmap& shot) override {
        const app::PanelHandles& h = app::panelHandles;
        if (!pressed_) {
            if (Connected()) {
                pressed_ = true;
                // The operator's double click on the chart: auto-zoom on the band.
                const ui::Callback chart = ui::FindCallback(QStringLiteral("CBF_GraphGF"));
                chart(h.datapanel, uir::DATAP::GraphGF, ui::EVENT_LEFT_DOUBLE_CLICK, nullptr, 0, 0);
                CommitLater("CBF_ButtonGo", h.mainpanel, uir::MAINP::ButtonGo);
            }
            return false;
        }
        // The oldest sample of the chart's buffer is one of this run: the zeros the
        // buffers start with have scrolled out.
        if (panels::chartBuffers.gfbuf[0] == 0.0) {
            return false;
        }
        shot = ui::PanelWidget(h.mainpanel)->grab();
        link::transfer.poll = 0;
        return true;
    }

private:
    bool pressed_ = false;
};

} // namespace

std::unique_ptr<Scene> MainWindowScene() {
    return std::make_unique<MainWindow>();
}

} // namespace screenshot
