#pragma once

// What the last SEND or GET did and when, in a quiet line beside the buttons: "Sent to RAM
// 14:03:07", "Read from EEPROM 14:05:12", "Saved to Parameter.ini 14:06:30", or what
// failed. The sensor gives no sign of a transfer that worked, so without the line the
// operator could not tell a finished SEND from one that never started.

#include <QString>
#include <QTime>

#include <cstdint>

namespace panels {

enum class TransferOutcome { Done, Failed, Cancelled };

// The line's text; send is SEND (else GET), target RAM, EEPROM or DATFILE, fileName the
// parameter file's name for DATFILE. Empty for a cancelled file dialog (nothing was done).
QString TransferLineText(bool send, uint16_t target, TransferOutcome outcome,
                         const QString& fileName, QTime at);

// Shows the outcome of the transfer just ended in the main panel's line (a failure in
// red); a cancelled one leaves the line as it was.
void ShowTransferLine(bool send, uint16_t target, TransferOutcome outcome, const QString& fileName);

} // namespace panels
