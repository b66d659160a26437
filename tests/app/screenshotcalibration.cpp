// docs/calibration-history.png: the calibration history after a reference calibration on
// the gloss-100 target and a table sent for another system, the table's record chosen;
// and its certificate, saved beside the picture as a PDF (scripts/screenshot.sh turns its
// first page into docs/certificate.png).

#include "tests/app/screenshotscene.h"

#include "calibration/calibhistory.h"
#include "calibration/calibstate.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "sim/sensor.h"
#include "ui/scriptedpopups.h"
#include "ui/userint.h"

#include <QFileInfo>

#include <tuple>
#include <QWidget>

namespace screenshot {

namespace {

namespace C1 = uir::CALIBP1;
namespace C2 = uir::CALIBP2;

int Records() {
    return static_cast<int>(
        calibration::ReadHistory(calibration::HistoryPath(program::programPaths.proj_dir)).records.size());
}

class CalibrationHistory : public Scene {
public:
    explicit CalibrationHistory(const QString& output)
        : certificate(QFileInfo(output).absolutePath() + QLatin1Char('/') +
                      QFileInfo(output).completeBaseName() + QStringLiteral(".pdf")) {}

    void Prepare(sim::Sensor& sensor) override {
        // GF evaluation brings up CALIBRATE; the reference target lies under the sensor.
        sensor.Model().ram.para[sim::PARA_EVALMODE] = 1;
    }

    // The stage moves on before a step acts: an exchange it starts waits in the event loop,
    // where the grab timer ticks again.
    bool Step(QPixmap& shot) override {
        const program::PanelHandles& h = program::panelHandles;
        switch (stage) {
        case Stage::Connecting:
            if (!Connected()) {
                return false;
            }
            // The settling times of the search shortened for the picture: it shows the
            // records, not the waiting.
            stage = Stage::Referencing;
            calibration::calibrationState.times = {0.3, 0.05, 0.3};
            Commit("CBF_ButtonCalibrate", h.mainpanel, uir::MAINP::ButtonCalibrate);
            ui::SetCtrlVal(h.calibpanel1, C1::EditRefValue, 99.2);
            ui::SetCtrlVal(h.calibpanel1, C1::EditRefTile, QStringLiteral("TILE-0815"));
            ui::SetCtrlVal(h.calibpanel1, C1::EditRefDue, QStringLiteral("2027-03-31"));
            Commit("CBF_EditRefDue", h.calibpanel1, C1::EditRefDue);
            CommitLater("CBF_ButtonStartCalib", h.calibpanel1, C1::ButtonStartCalib);
            return false;
        case Stage::Referencing:
            if (Records() < 1) {
                return false;
            }
            stage = Stage::Sending;
            Commit("CBF_ButtonCalibToOtherSystem", h.calibpanel1, C1::ButtonCalibToOtherSystem);
            for (const auto& [row, raw, other] : {std::tuple{2, 95.0, 98.5}, std::tuple{3, 480.0, 455.0},
                                                  std::tuple{4, 1210.0, 1176.0}}) {
                ui::SetTableCellVal(h.calibpanel2, C2::GridMeasuredValues, ui::MakePoint(1, row), raw);
                ui::SetTableCellVal(h.calibpanel2, C2::GridMeasuredValues, ui::MakePoint(2, row), other);
            }
            CommitLater("CBF_ButtonSendCalibData", h.calibpanel3, uir::CALIBP3::ButtonSendCalibData);
            return false;
        case Stage::Sending:
            if (Records() < 2) {
                return false;
            }
            stage = Stage::Done;
            Commit("CBF_ButtonCalibHistory", h.calibpanel1, C1::ButtonCalibHistory);
            // The window as the operator finds it, before its note names where the
            // certificate went.
            shot = ui::PanelWidget(h.calibhistorypanel)->grab();
            if (auto* popups = dynamic_cast<ui::ScriptedPopups*>(&ui::Popups())) {
                popups->QueueFile(ui::FILE_SELECT_NEW, certificate);
            }
            Commit("CBF_ButtonSaveCertificate", h.calibhistorypanel, uir::CALIBHISTP::ButtonSaveCertificate);
            return true;
        case Stage::Done:
            break;
        }
        return false;
    }

private:
    enum class Stage { Connecting, Referencing, Sending, Done };
    Stage stage = Stage::Connecting;
    QString certificate;
};

} // namespace

std::unique_ptr<Scene> CalibrationHistoryScene(const QString& output) {
    return std::make_unique<CalibrationHistory>(output);
}

} // namespace screenshot
