#pragma once

// The recorder's program-wide records: the settings and counters of a recording and the
// courses of the signals on the recorder graphs. The record file's name is
// program::programPaths.recFileName, the run flag link::transfer.poll, the wait time
// link::linkState.tdiff.

#include "recorder/graphtrace.h"

#include <QString>

#include <cstdint>

namespace recorder {

struct RecorderState {
    uint16_t zeitint = 0;  // interval of the timed modes, whole seconds
    uint16_t anzwerte = 0; // lines of a fixed-count recording
    uint16_t otcrec = 0;   // lines written so far in the fixed-count and manual modes
    uint16_t reczeit = 0;  // days, hours, minutes, seconds of CalcRecTime in turn
    double recstart = 0.0; // Timer value at the start of the current timed cycle
    // Why the last line could not be written; empty while every line went into the file.
    // A recording that met a failure ends and does not claim to have saved the file.
    QString fileError;
};

// The signals of the recorder graphs, in the order of the SIGNAL ring: the seven of the
// measured values, and PP, which every record line holds too.
enum : int {
    SIGNAL_CH_REF,
    SIGNAL_CH_DIR,
    SIGNAL_CH_DIF,
    SIGNAL_NORM,
    SIGNAL_INT,
    SIGNAL_GF,
    SIGNAL_TEMP,
    SIGNAL_PP,
    SIGNAL_COUNT
};

struct RecorderGraphs {
    uint64_t graphcnt = 0; // frames plotted since the last reset: the x of the next point
    GraphTrace traces[SIGNAL_COUNT];
};

extern RecorderState recorderState;
extern RecorderGraphs recorderGraphs;

// Both records back to their start values.
void ResetRecorderState();

} // namespace recorder
