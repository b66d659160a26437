// docs/exported-chart.png: the scope's GF chart during GO, saved with its PNG... button at
// 1200 x 600 as the operator takes it away.

#include "tests/app/screenshotscene.h"

#include "link/linkstate.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/callbacks.h"
#include "ui/scriptedpopups.h"
#include "ui/userint.h"

namespace screenshot {

namespace {

class ExportedChart : public LiveRunScene {
public:
    explicit ExportedChart(const QString& output_) : output(output_) {}

protected:
    void BeforeGo() override { AutoZoomGfChart(); }

    bool AfterFill(QPixmap& shot) override {
        link::transfer.poll = 0;
        if (auto* popups = dynamic_cast<ui::ScriptedPopups*>(&ui::Popups())) {
            popups->QueuePrompt(1, QStringLiteral("1200 x 600"));
            popups->QueueFile(ui::FILE_SELECT_NEW, output);
        }
        Commit("CBF_ButtonChartPng", program::panelHandles.datapanel, uir::DATAP::ButtonChartPng);
        shot = QPixmap(output); // the picture as the button saved it
        return !shot.isNull();
    }

private:
    QString output;
};

} // namespace

std::unique_ptr<Scene> ExportedChartScene(const QString& output) {
    return std::make_unique<ExportedChart>(output);
}

} // namespace screenshot
