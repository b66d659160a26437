/*
 * Words a report of a finished transfer and puts it on the main panel. ShowTransferLine supplies
 * the current time, TransferLineText composes the sentence, and an empty result tells the caller
 * to leave the panel alone. The composing step takes the time as an argument and touches no
 * control, so its result depends on its arguments only.
 */
#include "panels/transferline.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "link/linkstate.h"
#include "ui/userint.h"

namespace panels {

namespace {

constexpr int doneColour = 0x5A6B7D;
constexpr int failedColour = 0xD00000;

// Every target but EEPROM comes out as RAM, so DATFILE must be branched off before this is called.
QString MemoryName(uint16_t target) {
    return target == link::EEPROM ? QStringLiteral("EEPROM") : QStringLiteral("RAM");
}

} // namespace

QString TransferLineText(bool send, uint16_t target, TransferOutcome outcome,
                         const QString& fileName, QTime at) {
    if (outcome == TransferOutcome::Cancelled) {
        return {};
    }
    const bool done = outcome == TransferOutcome::Done;
    QString what;
    if (target == link::DATFILE) {
        what =
            send ? (done ? QStringLiteral("Saved to %1") : QStringLiteral("Not saved to %1"))
                 : (done ? QStringLiteral("Loaded from %1") : QStringLiteral("Not loaded from %1"));
        what = what.arg(fileName);
    } else {
        what = send
                   ? (done ? QStringLiteral("Sent to %1") : QStringLiteral("SEND to %1 failed"))
                   : (done ? QStringLiteral("Read from %1") : QStringLiteral("GET from %1 failed"));
        what = what.arg(MemoryName(target));
    }
    return what + u' ' + at.toString(QStringLiteral("HH:mm:ss"));
}

void ShowTransferLine(bool send, uint16_t target, TransferOutcome outcome,
                      const QString& fileName) {
    const QString text = TransferLineText(send, target, outcome, fileName, QTime::currentTime());
    if (text.isEmpty()) {
        return;
    }
    const int main = program::panelHandles.mainpanel;
    ui::SetCtrlVal(main, uir::MAINP::DispLastTransfer, text);
    // Set with each new text, since the control would otherwise keep the failure red after a later
    // success.
    ui::SetCtrlAttribute(main, uir::MAINP::DispLastTransfer, ui::attr::TextColor,
                         outcome == TransferOutcome::Done ? doneColour : failedColour);
}

} // namespace panels
