/*
 * Winsock calls on the descriptor cast back to SOCKET; a negative one is skipped.
 */
#include "dashboard/socketclose.h"

#include <winsock2.h>

namespace dashboard {

void HalfClose(qintptr socketDescriptor) {
    if (socketDescriptor >= 0) {
        ::shutdown(static_cast<SOCKET>(socketDescriptor), SD_SEND);
    }
}

void ResetOnClose(qintptr socketDescriptor) {
    if (socketDescriptor >= 0) {
        // l_onoff 1 with l_linger 0 makes closesocket abort without waiting.
        const linger now{1, 0};
        ::setsockopt(static_cast<SOCKET>(socketDescriptor), SOL_SOCKET, SO_LINGER,
                     reinterpret_cast<const char*>(&now), sizeof now);
    }
}

} // namespace dashboard
