#include "calibration/programcalibpanels.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "panels/currentvalues.h"
#include "panels/parapanelmodes.h"
#include "ui/userint.h"

namespace calibration {

// The panels adapt to the calibration's settings as to a received set, so that what is
// dimmed or shown always follows the values on view.
void ProgramCalibPanels::SetPanelValues() {
    panels::ShowChangedSet();
}

void ProgramCalibPanels::ShowChannels(uint16_t chDir, uint16_t chRef) {
    panels::ShowChannelPair(chDir, chRef);
}

void ProgramCalibPanels::ShowPower(uint16_t power) {
    ui::SetCtrlVal(program::panelHandles.calibpanel1, uir::CALIBP1::SlideRefPower,
                   static_cast<unsigned>(power));
    ui::SetCtrlVal(program::panelHandles.parapanel, uir::PARAP::SlidePower,
                   static_cast<unsigned>(power));
}

void ProgramCalibPanels::ShowSearchProgress(const QString& text) {
    ui::SetCtrlVal(program::panelHandles.calibpanel1, uir::CALIBP1::DispCalibProgress, text);
}

void ProgramCalibPanels::ShowTransferProgress(const QString& text) {
    ui::SetCtrlVal(program::panelHandles.calibpanel3, uir::CALIBP3::DispTransferProgress, text);
}

QString ProgramCalibPanels::SensorName() {
    QString name;
    ui::GetCtrlVal(program::panelHandles.interfacepanel, uir::INTERFACEP::EditID, &name);
    return name.trimmed();
}

} // namespace calibration
