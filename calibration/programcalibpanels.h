#pragma once

#include "calibration/calibpanels.h"

namespace calibration {

// What the calibration sequences hand to the panels, carried out on the program's panels.
class ProgramCalibPanels final : public CalibPanels {
public:
    void SetPanelValues() override;
    void ShowChannels(uint16_t chDir, uint16_t chRef) override;
    void ShowPower(uint16_t power) override;
    void ShowSearchProgress(const QString& text) override;
    void ShowTransferProgress(const QString& text) override;
    QString SensorName() override;
};

} // namespace calibration
