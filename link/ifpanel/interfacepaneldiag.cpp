/*
 * Turns the link's shared records into text for two places: the counters block on the interface
 * panel, which a timer keeps current, and a report for the clipboard. Both read the records at the
 * moment of the call, so only the last text shown is stored here.
 */
#include "link/ifpanel/interfacepaneldiag.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/popups.h"
#include "ui/userint.h"
#include "link/diagnostics.h"
#include "link/linkstate.h"
#include "link/serialports.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>

inline namespace pelko {
namespace link {

namespace {
constexpr int refreshMs = 500;
} // namespace

void ShowLinkCounters() {
    ui::SetCtrlVal(program::panelHandles.interfacepanel, uir::INTERFACEP::DispLinkCounters,
                   CountersText(diagnostics));
}

void CopyLinkReport() {
    const LinkState& s = linkState;
    // Over TCP (comprotocol 1) no serial device is in use, so the path stays empty.
    const QString device = s.comprotocol == 1 ? QString() : SerialDevicePath(s.comport);
    const QString report =
        DiagnosticsReport(s, transfer, diagnostics, device, QDateTime::currentDateTime());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"),
                         QStringLiteral("The clipboard cannot be reached."));
        return;
    }
    clipboard->setText(report);
    ui::MessagePopup(QStringLiteral("INFO!"),
                     QStringLiteral("The link report is on the clipboard."));
}

LinkCountersView::LinkCountersView() {
    timer.setInterval(refreshMs);
    // The timer is a member, so it ends with the object and cannot call back into a destroyed
    // view.
    QObject::connect(&timer, &QTimer::timeout, [this] { Refresh(); });
    timer.start();
    Refresh();
}

void LinkCountersView::Refresh() {
    // Returning before shown changes lets the first tick with a loaded panel still write the text.
    if (program::panelHandles.interfacepanel <= 0) {
        return;
    }
    const QString text = CountersText(diagnostics);
    if (text != shown) {
        shown = text;
        ShowLinkCounters();
    }
}

} // namespace link
} // namespace pelko
