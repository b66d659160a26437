/*
 * Holds the program-wide chart buffers and scope state and shifts new values in at the end.
 */
#include "panels/chartbuffers.h"

#include "panels/valuestate.h"

#include <cstring>

namespace panels {

ChartBuffers chartBuffers;
ScopeState scopeState;

void ResetScopeState() {
    chartBuffers = ChartBuffers{};
    scopeState = ScopeState{};
    ResetValueState();
}

void RollSample(double (&buffer)[chartValues], double first, double second, double third) {
    // Source and target overlap, hence memmove: 297 doubles move from index 3 to 0 and free
    // 297-299.
    std::memmove(buffer, buffer + chartTraces, (chartValues - chartTraces) * sizeof(double));
    buffer[chartValues - 3] = first;
    buffer[chartValues - 2] = second;
    buffer[chartValues - 1] = third;
}

void RollTrend(double (&trend)[trendLength], double value) {
    std::memmove(trend, trend + 1, (trendLength - 1) * sizeof(double));
    trend[trendLength - 1] = value;
}

} // namespace panels
