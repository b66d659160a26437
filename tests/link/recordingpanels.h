#pragma once

#include "link/linkpanels.h"

#include <QString>
#include <QStringList>

#include <functional>

// Stands in for the operator panels: records every hand-over from the link in order, as
// "ShowStatus:TIMEOUT", "ShowChildPanel:1", "SetPanelData" and so on, and installs itself
// for its lifetime.
class RecordingPanels final : public link::LinkPanels {
public:
    RecordingPanels() { link::SetLinkPanels(this); }
    ~RecordingPanels() override { link::SetLinkPanels(nullptr); }

    QStringList calls;
    // Runs after each SetPanelData (a test may press "Stop" from there).
    std::function<void()> onPanelData;

    void ShowStatus(const QString& text) override { calls << "ShowStatus:" + text; }
    void ShowInterfaceStatus(const QString& text) override {
        calls << "ShowInterfaceStatus:" + text;
    }
    void ShowChildPanel(int n) override { calls << "ShowChildPanel:" + QString::number(n); }
    void GetPanelValues() override { calls << "GetPanelValues"; }
    void ShowReceivedSet() override { calls << "ShowReceivedSet"; }
    void SetPanelData() override {
        calls << "SetPanelData";
        if (onPanelData) {
            onPanelData();
        }
    }
    void ShowGraph() override { calls << "ShowGraph"; }
    void HideProfileChart() override { calls << "HideProfileChart"; }
    void ShowProfileChart() override { calls << "ShowProfileChart"; }
    void ShowProfile() override { calls << "ShowProfile"; }
    void LineCheckPassed() override { calls << "LineCheckPassed"; }
    void SetWaitCursor(bool on) override { calls << QString("SetWaitCursor:%1").arg(on); }

    int Count(const QString& call) const { return static_cast<int>(calls.count(call)); }
    // The status texts shown, in order.
    QStringList Statuses() const {
        QStringList texts;
        for (const QString& c : calls) {
            if (c.startsWith("ShowStatus:")) {
                texts << c.mid(11);
            }
        }
        return texts;
    }
};
