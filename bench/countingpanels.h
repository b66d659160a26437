#pragma once

// Counts the frames the live loop hands to the panels and the time-outs it reports, and
// passes everything on to the panels given (none: nothing is shown).

#include "link/linkpanels.h"

namespace bench {

class CountingPanels final : public link::LinkPanels {
public:
    explicit CountingPanels(link::LinkPanels* shown = nullptr) : to(shown ? shown : &none) {}

    int frames = 0;
    int timeouts = 0;

    void ShowStatus(const QString& text) override {
        timeouts += text == QLatin1String("TIMEOUT") ? 1 : 0;
        to->ShowStatus(text);
    }
    void ShowInterfaceStatus(const QString& text) override { to->ShowInterfaceStatus(text); }
    void ShowChildPanel(int n) override { to->ShowChildPanel(n); }
    void GetPanelValues() override { to->GetPanelValues(); }
    void ShowReceivedSet() override { to->ShowReceivedSet(); }
    void SetPanelData() override {
        ++frames;
        to->SetPanelData();
    }
    void ShowGraph() override { to->ShowGraph(); }
    void HideProfileChart() override { to->HideProfileChart(); }
    void ShowProfileChart() override { to->ShowProfileChart(); }
    void ShowProfile() override { to->ShowProfile(); }
    void LineCheckPassed() override { to->LineCheckPassed(); }
    void SetWaitCursor(bool on) override { to->SetWaitCursor(on); }

private:
    link::LinkPanels none;
    link::LinkPanels* to;
};

} // namespace bench
