// docs/big-gf.png: the big GF display and the big vector display during GO, each saying
// beneath its digits what its colour or number means.

#include "tests/app/screenshotscene.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "ui/userint.h"

namespace screenshot {

namespace {

class BigDisplays : public LiveRunScene {
protected:
    void BeforeGo() override {
        ui::DisplayPanel(program::panelHandles.gfpanel);
        ui::DisplayPanel(program::panelHandles.vecpanel);
    }

    bool AfterFill(QPixmap& shot) override {
        shot = SideBySide({program::panelHandles.gfpanel, program::panelHandles.vecpanel});
        link::transfer.poll = 0;
        return true;
    }
};

} // namespace

std::unique_ptr<Scene> BigDisplayScene() {
    return std::make_unique<BigDisplays>();
}

} // namespace screenshot
