#pragma once

// The status texts that say the sensor is not reached: the time-out reaction's, and the
// one shown while a lost line is retried. The panels make them stand out.

#include "link/reconnect.h"

#include <QString>

inline namespace pelko {
namespace link {

inline constexpr char timeoutText[] = "TIMEOUT";

inline bool IsLinkFaultStatus(const QString& text) {
    return text == QLatin1String(timeoutText) || text == QLatin1String(reconnectingText);
}

} // namespace link
} // namespace pelko
