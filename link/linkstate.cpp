#include "linkstate.h"

namespace link {

LinkState linkState;
FrameBuffers frameBuffers;
TransferState transfer;

void ResetLinkState() {
    linkState = LinkState{};
    frameBuffers = FrameBuffers{};
    transfer = TransferState{};
}

} // namespace link
