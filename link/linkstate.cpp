/*
 * Defines the three shared link records and resets them together with the diagnostics and
 * reconnection state kept elsewhere.
 */
#include "linkstate.h"

#include "link/diagnostics.h"
#include "link/reconnect.h"

inline namespace pelko {
namespace link {

LinkState linkState;
FrameBuffers frameBuffers;
TransferState transfer;

void ResetLinkState() {
    linkState = LinkState{};
    frameBuffers = FrameBuffers{};
    transfer = TransferState{};
    ResetDiagnostics();
    ResetReconnect();
}

} // namespace link
} // namespace pelko
