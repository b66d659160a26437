#include "panels/parthistory.h"

#include <algorithm>
#include <cstring>

namespace panels {

PartHistory partHistory;

void ResetPartHistory() {
    partHistory = PartHistory{};
}

namespace {
void Roll(double (&values)[partHistoryLength], double value) {
    std::memmove(values, values + 1, (partHistoryLength - 1) * sizeof(double));
    values[partHistoryLength - 1] = value;
}
} // namespace

void AddPart(double gf, double pp) {
    PartHistory& h = partHistory;
    Roll(h.gf, gf);
    Roll(h.pp, pp);
    h.count = std::min(h.count + 1, partHistoryLength);
    ++h.total;
    h.newestAt = QDateTime::currentDateTime();
}

std::span<const double> LastPartGlossFactors(int n) {
    const int shown = std::clamp(n, 0, partHistory.count);
    return std::span<const double>(partHistory.gf).last(static_cast<size_t>(shown));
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
