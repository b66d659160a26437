#pragma once

#include <QString>

inline namespace pelko {
namespace link {

// What the sensor exchanges hand to the operator panels. The program installs the
// panels' implementation at start; tests install a recorder, so that every exchange runs
// and is checked without a display. Each method stands for the panel operation of the
// same name; the default does nothing.
class LinkPanels {
public:
    virtual ~LinkPanels() = default;
    // Writes text into both status displays (scope panel and interface panel).
    virtual void ShowStatus(const QString& text) { (void)text; }
    // Writes text into the status line of the interface panel only (the baud-rate change
    // reports its steps there).
    virtual void ShowInterfaceStatus(const QString& text) { (void)text; }
    // The panel switch of the main window (1 = interface panel, with the accept and
    // baud-rate-change buttons dimmed).
    virtual void ShowChildPanel(int n) { (void)n; }
    // Parameter panel and teach table into the parameter variables.
    virtual void GetPanelValues() {}
    // After a set was received: external-teach control, InitExteach, SetPanelValues, InitEval.
    virtual void ShowReceivedSet() {}
    // A decoded data frame into the displays and chart buffers.
    virtual void SetPanelData() {}
    // The values on show are no longer current: the exchange that should have brought the
    // next frame failed, or the line went. They stay on show, marked, until the next frame.
    virtual void ValuesNotCurrent() {}
    // Redraws the scope chart of the chosen signal.
    virtual void ShowGraph() {}
    virtual void HideProfileChart() {}
    virtual void ShowProfileChart() {}
    // Draws the profile of the last piece.
    virtual void ShowProfile() {}
    // The line check passed: the accept and baud-rate-change buttons become usable.
    virtual void LineCheckPassed() {}
    virtual void SetWaitCursor(bool on) { (void)on; }
    // Dims (1) or undims (0) the operator's exchange buttons, for an exchange the link
    // starts by itself (a reconnection attempt).
    virtual void SetButtonsDimmed(int d) { (void)d; }
    // An exchange the operator started is under way (its buttons are dimmed).
    virtual bool ExchangeUnderWay() const { return false; }
};

// Installs the panels (not owned); nullptr installs the do-nothing default.
void SetLinkPanels(LinkPanels* panels);
LinkPanels& Panels();

} // namespace link
} // namespace pelko
