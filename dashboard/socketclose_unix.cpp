/*
 * POSIX calls on a socket's descriptor; -1, Qt's value for none, does nothing.
 */
#include "dashboard/socketclose.h"

#include <sys/socket.h>

namespace dashboard {

void HalfClose(qintptr socketDescriptor) {
    if (socketDescriptor >= 0) {
        ::shutdown(static_cast<int>(socketDescriptor), SHUT_WR);
    }
}

void ResetOnClose(qintptr socketDescriptor) {
    if (socketDescriptor >= 0) {
        // Lingering on, for zero seconds: this pair makes close discard unsent data.
        const linger now{1, 0};
        ::setsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
}

} // namespace dashboard
