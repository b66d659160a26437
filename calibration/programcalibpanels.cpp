#include "calibration/programcalibpanels.h"

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "ui/userint.h"
#include "panels/paneltransfer.h"

namespace calibration {

void ProgramCalibPanels::SetPanelValues() {
    panels::SetPanelValues();
}

void ProgramCalibPanels::ShowChannels(uint16_t chDir, uint16_t chRef) {
    const int scope = app::panelHandles.datapanel;
    ui::SetCtrlVal(scope, uir::DATAP::DispChDir, static_cast<unsigned>(chDir));
    ui::SetCtrlVal(scope, uir::DATAP::DispChRef, static_cast<unsigned>(chRef));
}

void ProgramCalibPanels::ShowPower(uint16_t power) {
    ui::SetCtrlVal(app::panelHandles.calibpanel1, uir::CALIBP1::SlideRefPower,
                   static_cast<unsigned>(power));
    ui::SetCtrlVal(app::panelHandles.parapanel, uir::PARAP::SlidePower,
                   static_cast<unsigned>(power));
}

void ProgramCalibPanels::ShowSearchProgress(const QString& text) {
    ui::SetCtrlVal(app::panelHandles.calibpanel1, uir::CALIBP1::DispCalibProgress, text);
}

void ProgramCalibPanels::ShowTransferProgress(const QString& text) {
    ui::SetCtrlVal(app::panelHandles.calibpanel3, uir::CALIBP3::DispTransferProgress, text);
}

} // namespace calibration
