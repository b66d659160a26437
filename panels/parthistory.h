#pragma once

// The parts that passed the sensor: the gloss factor and PP of every frame the sensor sent
// by itself for a part it was triggered on (monitoring, a triggered recording), since the
// last RESET of the gloss monitor. The monitor's figures and chart describe these parts
// and nothing else: the values of the live loop are not parts, and RESET leaves none.

#include <QDateTime>
#include <QtGlobal>

#include <cstdint>
#include <span>

namespace panels {

constexpr int partHistoryLength = 1000; // the monitor's longest trend

// Newest part last. gf[partHistoryLength - count ...] are the parts held, oldest first;
// the entries before them mean nothing.
struct PartHistory {
    double gf[partHistoryLength] = {};
    double pp[partHistoryLength] = {};
    // When each part's frame arrived, milliseconds since 1970 (UTC), for the time span a
    // report names.
    int64_t arrivedMs[partHistoryLength] = {};
    int count = 0;       // parts held, at most partHistoryLength
    uint64_t total = 0;  // parts since the last reset, those no longer held included
};

extern PartHistory partHistory;

// Puts the history back to no parts (RESET, and every test's start).
void ResetPartHistory();

// One part: its frame's GF and PP (in GF units, the sensor's tenths divided by 10), come
// now.
void AddPart(double gf, double pp);

// The gloss factors of the newest parts, at most n of them, oldest first.
std::span<const double> LastPartGlossFactors(int n);
// When the newest parts arrived, at most n of them, oldest first (ms since 1970, UTC).
std::span<const int64_t> LastPartTimes(int n);

// When the newest part came (a sensor fallen silent shows here); invalid while there is
// none.
QDateTime NewestPartTime();

// The newest part's GF and PP; false while there is none.
bool NewestPart(double* gf, double* pp);

} // namespace panels
