#pragma once

// The interface panel's view of the link diagnostics (link/diagnostics.h): the counters
// block and the report copied to the clipboard. Library pelko_linkpanel.

#include <QString>
#include <QTimer>

inline namespace pelko {
namespace link {

// Writes the counters into their block on the interface panel.
void ShowLinkCounters();

// Puts the link report on the clipboard and tells the operator so.
void CopyLinkReport();

// Keeps the counters block current while the program runs: looks twice a second and
// writes only when the text changed, so an idle line costs nothing but the look.
class LinkCountersView {
public:
    LinkCountersView();

private:
    void Refresh();

    QTimer timer;
    QString shown;
};

} // namespace link
} // namespace pelko
