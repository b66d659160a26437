// docs/timeout.png: the main window once the sensor fell silent during GO: the last frame
// still on show but faded, TIMEOUT in red in both status displays, the connection settings
// up; beside it the big GF display saying its value is not current.

#include "tests/app/screenshotscene.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "sim/sensor.h"
#include "ui/userint.h"

#include <QWidget>

namespace screenshot {

namespace {

class Timeout : public LiveRunScene {
protected:
    void BeforeGo() override {
        link::linkState.times.replyLimit = 0.5;
        ui::DisplayPanel(program::panelHandles.gfpanel);
    }

    bool AfterFill(QPixmap& shot) override {
        const program::PanelHandles& h = program::panelHandles;
        if (!silenced_) {
            // The chart has filled with this run: the sensor now stops answering.
            silenced_ = true;
            Sensor().SetSilentAfterFrames(0);
            return false;
        }
        QString status;
        ui::GetCtrlVal(h.datapanel, uir::DATAP::DispStatus, &status);
        // The link counters are refreshed twice a second: the picture waits for them to
        // count the time-out the status tells.
        QString counters;
        ui::GetCtrlVal(h.interfacepanel, uir::INTERFACEP::DispLinkCounters, &counters);
        if (status != QLatin1String("TIMEOUT") || counters.contains(QLatin1String("TIMEOUTS 0"))) {
            return false;
        }
        shot = SideBySide({h.mainpanel, h.gfpanel});
        return true;
    }

private:
    bool silenced_ = false;
};

} // namespace

std::unique_ptr<Scene> TimeoutScene() {
    return std::make_unique<Timeout>();
}

} // namespace screenshot
