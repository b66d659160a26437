// docs/timeout.png: the main window once the sensor fell silent during GO: the last frame
// still on show but faded, TIMEOUT in red in both status displays, the connection settings
// up; beside it the big GF display saying its value is not current.

#include "tests/app/screenshotscene.h"

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "link/linkstate.h"
#include "sim/sensor.h"
#include "ui/userint.h"

#include <QWidget>

namespace screenshot {

namespace {

class Timeout : public Scene {
public:
    void Prepare(sim::Sensor& sensor) override {
        sensor_ = &sensor;
        TeachGlossReference(sensor);
    }

    bool Step(QPixmap& shot) override {
        const app::PanelHandles& h = app::panelHandles;
        if (!pressed_) {
            if (Connected()) {
                pressed_ = true;
                link::linkState.times.replyLimit = 0.5;
                ui::DisplayPanel(h.gfpanel);
                CommitLater("CBF_ButtonGo", h.mainpanel, uir::MAINP::ButtonGo);
            }
            return false;
        }
        if (!silenced_) {
            // The chart has filled with this run: the sensor now stops answering.
            if (!ChartFilledWithThisRun()) {
                return false;
            }
            silenced_ = true;
            sensor_->SetSilentAfterFrames(0);
            return false;
        }
        QString status;
        ui::GetCtrlVal(h.datapanel, uir::DATAP::DispStatus, &status);
        if (status != QLatin1String("TIMEOUT")) {
            return false;
        }
        shot = SideBySide({h.mainpanel, h.gfpanel});
        return true;
    }

private:
    sim::Sensor* sensor_ = nullptr;
    bool pressed_ = false;
    bool silenced_ = false;
};

} // namespace

std::unique_ptr<Scene> TimeoutScene() {
    return std::make_unique<Timeout>();
}

} // namespace screenshot
