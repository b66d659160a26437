#include "calibration/powersearch.h"

namespace calibration {

uint16_t BrighterChannel(uint16_t chRef, uint16_t chDir) {
    return chRef > chDir ? chRef : chDir;
}

SearchPoint NextSearchPoint(SearchPoint point, uint16_t brighter) {
    const int half = point.step / 2;
    int power = point.power;
    power += brighter > searchTarget ? -half : half;
    // From 512 the halves add up to 511 at most, so the power never falls below 1.
    if (power > highestPower) {
        power = highestPower;
    }
    return {static_cast<uint16_t>(power), static_cast<uint16_t>(point.step / 2)};
}

bool SearchResultAccepted(uint16_t brighter) {
    return brighter >= acceptedLow && brighter <= acceptedHigh;
}

} // namespace calibration
