#pragma once

#include "link/linkpanels.h"

namespace panels {

// Red for the status texts that say the sensor is not reached (TIMEOUT, RECONNECTING...).
inline constexpr int faultStatusColour = 0xD00000;

// What the sensor exchanges hand to the panels, carried out on the program's panels.
class ProgramLinkPanels final : public link::LinkPanels {
public:
    // Both status lines: the scope's and the interface panel's.
    void ShowStatus(const QString& text) override;
    void ShowInterfaceStatus(const QString& text) override;
    void ShowChildPanel(int n) override;
    void GetPanelValues() override;
    void ShowReceivedSet() override;
    void SetPanelData() override;
    void ValuesNotCurrent() override;
    void ShowGraph() override;
    void HideProfileChart() override;
    void ShowProfileChart() override;
    void ShowProfile() override;
    // The settings on the interface panel now have a proven line behind them.
    void LineCheckPassed() override;
    void SetWaitCursor(bool on) override;
    void SetButtonsDimmed(int d) override;
    bool ExchangeUnderWay() const override;
};

} // namespace panels
