/*
 * Computes a band as value plus and minus tolerance, clipped by source.
 */
#include "panels/scopeband.h"

#include <algorithm>
#include <cmath>

namespace panels {

Band ScopeBand(int source, const double row[4]) {
    switch (source) {
    case 0:
        // 990.5 with tolerance 20.7 gives 1011 and 969 after truncation, and the upper end is then
        // cut to 1000.
        return {std::min(std::trunc(row[0] + row[1]), 1000.0),
                std::max(std::trunc(row[0] - row[1]), 0.0)};
    case 1:
        return {std::min(std::trunc(row[2] + row[3]), 4095.0),
                std::max(std::trunc(row[2] - row[3]), 0.0)};
    case 2:
        return {row[0] + row[1], std::max(row[0] - row[1], 0.0)};
    default:
        return {};
    }
}

} // namespace panels
