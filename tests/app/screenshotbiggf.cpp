// docs/big-gf.png: the big GF display and the big vector display during GO, each saying
// beneath its digits what its colour or number means.

#include "tests/app/screenshotscene.h"

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "link/linkstate.h"
#include "ui/userint.h"

namespace screenshot {

namespace {

class BigDisplays : public Scene {
public:
    void Prepare(sim::Sensor& sensor) override { TeachGlossReference(sensor); }

    bool Step(QPixmap& shot) override {
        const app::PanelHandles& h = app::panelHandles;
        if (!pressed_) {
            if (Connected()) {
                pressed_ = true;
                ui::DisplayPanel(h.gfpanel);
                ui::DisplayPanel(h.vecpanel);
                CommitLater("CBF_ButtonGo", h.mainpanel, uir::MAINP::ButtonGo);
            }
            return false;
        }
        if (!ChartFilledWithThisRun()) {
            return false; // a run long enough that the values have settled
        }
        shot = SideBySide({h.gfpanel, h.vecpanel});
        link::transfer.poll = 0;
        return true;
    }

private:
    bool pressed_ = false;
};

} // namespace

std::unique_ptr<Scene> BigDisplayScene() {
    return std::make_unique<BigDisplays>();
}

} // namespace screenshot
