/*
 * Keeps the latest parts in fixed arrays with the newest in the last slot. AddPart shifts
 * everything down by one, and the readers take their answer from the end, limited by count.
 */
#include "panels/parthistory.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace panels {

PartHistory partHistory;

void ResetPartHistory() {
    partHistory = PartHistory{};
}

namespace {
// The ranges overlap, hence memmove; it copies raw bytes, so T must be trivially copyable.
template <typename T> void Roll(T (&values)[partHistoryLength], T value) {
    std::memmove(values, values + 1, (partHistoryLength - 1) * sizeof(T));
    values[partHistoryLength - 1] = value;
}
} // namespace

void AddPart(double gf, double pp) {
    PartHistory& h = partHistory;
    Roll(h.gf, gf);
    Roll(h.pp, pp);
    Roll(h.arrivedMs, static_cast<int64_t>(QDateTime::currentMSecsSinceEpoch()));
    // Stops at the array length while total goes on: after 1001 parts count is 1000 and total
    // 1001.
    h.count = std::min(h.count + 1, partHistoryLength);
    ++h.total;
}

std::span<const double> LastPartGlossFactors(int n) {
    // With 3 parts held, n = 50 gives 3 values and a negative n an empty span.
    const int shown = std::clamp(n, 0, partHistory.count);
    return std::span<const double>(partHistory.gf).last(static_cast<size_t>(shown));
}

std::span<const int64_t> LastPartTimes(int n) {
    const int shown = std::clamp(n, 0, partHistory.count);
    return std::span<const int64_t>(partHistory.arrivedMs).last(static_cast<size_t>(shown));
}

QDateTime NewestPartTime() {
    return partHistory.count == 0
               ? QDateTime()
               : QDateTime::fromMSecsSinceEpoch(partHistory.arrivedMs[partHistoryLength - 1]);
}

bool NewestPart(double* gf, double* pp) {
    if (partHistory.count == 0) {
        return false;
    }
    *gf = partHistory.gf[partHistoryLength - 1];
    *pp = partHistory.pp[partHistoryLength - 1];
    return true;
}

} // namespace panels
