// What the screenshot scenes share: knowing the program is connected, pressing its
// controls, and grabbing panels.

#include "tests/app/screenshotscene.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "panels/chartbuffers.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "sim/sensor.h"
#include "ui/callbacks.h"
#include "ui/userint.h"

#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace screenshot {

void TeachGlossReference(sim::Sensor& sensor) {
    sim::SensorMemory& ram = sensor.Model().ram;
    ram.para[sim::PARA_EVALMODE] = 1;
    ram.teach[0] = 1000;
    ram.teach[1] = 50;
    ram.teach[2] = 0;
    ram.teach[3] = 0;
    ram.para[sim::PARA_MAXNO] = 1;
}

// Looks at index 0 alone, the last place the starting zeros leave as values scroll through. A
// value of exactly 0.0 there counts as not filled.
bool ChartFilledWithThisRun() {
    return panels::chartBuffers.gfbuf[0] != 0.0;
}

// Both tests are needed: without a sensor GO becomes usable too, but the status then reads
// TIMEOUT. The starting values, dimmed and empty, make a control that cannot be read yet count as
// not connected.
bool Connected() {
    const program::PanelHandles& h = program::panelHandles;
    int dimmed = 1;
    QString status;
    ui::GetCtrlAttribute(h.mainpanel, uir::MAINP::ButtonGo, ui::attr::Dimmed, &dimmed);
    ui::GetCtrlVal(h.datapanel, uir::DATAP::DispStatus, &status);
    return dimmed == 0 && status.startsWith(QLatin1String("PELKO"));
}

void LiveRunScene::Prepare(sim::Sensor& sensor) {
    sensor_ = &sensor;
    TeachGlossReference(sensor);
}

bool LiveRunScene::Step(QPixmap& shot) {
    if (!pressed_) {
        if (Connected()) {
            // Set before anything is pressed, so no later tick can press GO a second time.
            pressed_ = true;
            BeforeGo();
            CommitLater("CBF_ButtonGo", program::panelHandles.mainpanel, uir::MAINP::ButtonGo);
        }
        return false;
    }
    // Once filled, a scene may stop the sensor: the chart keeps what it had.
    filled_ = filled_ || ChartFilledWithThisRun();
    // AfterFill is first called in the very tick that finds the chart full, then at each tick
    // until it returns true.
    return filled_ && AfterFill(shot);
}

void AutoZoomGfChart() {
    const ui::Callback chart = ui::FindCallback(QStringLiteral("CBF_GraphGF"));
    chart(program::panelHandles.datapanel, uir::DATAP::GraphGF, ui::EVENT_LEFT_DOUBLE_CLICK,
          nullptr, 0, 0);
}

// Calls the callback directly and returns only when it does, so a callback that runs a loop holds
// up the calling Step.
void Commit(const char* callback, int panel, int control) {
    const ui::Callback f = ui::FindCallback(QString::fromLatin1(callback));
    f(panel, control, ui::EVENT_COMMIT, nullptr, 0, 0);
}

void CommitLater(const char* callback, int panel, int control) {
    // The zero timer fires once control is back in the event loop. Only the pointer to the name is
    // captured, so the text must outlive the call, as a literal does.
    QTimer::singleShot(0, [callback, panel, control] { Commit(callback, panel, control); });
}

QPixmap SideBySide(std::initializer_list<int> panels) {
    constexpr int gap = 8;
    std::vector<QPixmap> parts;
    int width = 0;
    int height = 0;
    for (int panel : panels) {
        parts.push_back(ui::PanelWidget(panel)->grab());
        // The gap counts only from the second panel on: widths 300 and 200 give 300 + 8 + 200 =
        // 508, with the second drawn at x = 308.
        width += parts.back().width() + (parts.size() > 1 ? gap : 0);
        height = std::max(height, parts.back().height());
    }
    QPixmap shot(width, height);
    // A new pixmap's content is undefined; the fill covers the gaps and the space below shorter
    // panels.
    shot.fill(QPalette().color(QPalette::Window));
    QPainter painter(&shot);
    int x = 0;
    for (const QPixmap& part : parts) {
        painter.drawPixmap(x, 0, part);
        x += part.width() + gap;
    }
    return shot;
}

} // namespace screenshot
