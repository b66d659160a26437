/*
 * Holds the program's single recorder state and graph set, and returns both to their start values.
 */
#include "recorder/recorderstate.h"

namespace recorder {

RecorderState recorderState;
RecorderGraphs recorderGraphs;

void ResetRecorderState() {
    recorderState = RecorderState{};
    for (GraphTrace& trace : recorderGraphs.traces) {
        trace.Clear();
    }
    recorderGraphs.graphcnt = 0;
}

} // namespace recorder
