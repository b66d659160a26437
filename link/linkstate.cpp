#include "linkstate.h"

#include "link/diagnostics.h"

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
}

} // namespace link
} // namespace pelko
