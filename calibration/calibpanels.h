#pragma once

// What the calibration sequences hand to the panels. The program installs the panels'
// implementation when it registers the calibration callbacks; tests install a recorder,
// so that the sequences run against a sensor without a display. The default does nothing.

#include <QString>

#include <cstdint>

namespace calibration {

class CalibPanels {
public:
    virtual ~CalibPanels() = default;
    // The parameter variables onto the parameter panel, the panels adapted to them.
    virtual void SetPanelValues() {}
    // A measurement's CH_DIR and CH_REF into the scope's displays of these channels and
    // their bars.
    virtual void ShowChannels(uint16_t chDir, uint16_t chRef) {
        (void)chDir;
        (void)chRef;
    }
    // The power under test on the calibration panel and the parameter panel.
    virtual void ShowPower(uint16_t power) { (void)power; }
    // Where the power search stands (calibration panel).
    virtual void ShowSearchProgress(const QString& text) { (void)text; }
    // Where the table transfer stands (graph panel).
    virtual void ShowTransferProgress(const QString& text) { (void)text; }
    // The name the operator gave this sensor (SENSOR ID), for the calibration's record.
    virtual QString SensorName() { return {}; }
};

// Installs the panels (not owned); nullptr installs the do-nothing default.
void SetCalibPanels(CalibPanels* panels);
CalibPanels& Panels();

} // namespace calibration
