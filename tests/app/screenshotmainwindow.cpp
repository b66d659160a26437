// docs/main-window.png: a set in GF evaluation, the GF chart switched to auto-zoom, the
// live loop running until the chart holds 100 frames of this run.

#include "tests/app/screenshotscene.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "ui/callbacks.h"
#include "ui/userint.h"

#include <QWidget>

namespace screenshot {

namespace {

class MainWindow : public LiveRunScene {
protected:
    void BeforeGo() override { AutoZoomGfChart(); }

    bool AfterFill(QPixmap& shot) override {
        shot = ui::PanelWidget(program::panelHandles.mainpanel)->grab();
        link::transfer.poll = 0;
        return true;
    }
};

} // namespace

std::unique_ptr<Scene> MainWindowScene() {
    return std::make_unique<MainWindow>();
}

} // namespace screenshot
