#include "linkstate.h"

inline namespace pelko {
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
} // namespace pelko
