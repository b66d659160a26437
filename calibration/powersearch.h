#pragma once

// The rule of the reference calibration's power search: ten steps of a bisection that
// bring the brighter of CH_REF and CH_DIR close to 3750 counts on the gloss-100 target.

#include <cstdint>

namespace calibration {

// Parameters sent during the search (besides the power under test).
constexpr uint16_t searchPmod = 0;        // STAT: the power stays where it is put
constexpr uint16_t searchAverage = 4096;
constexpr uint16_t searchEvalmode = 1;    // GF
constexpr uint16_t searchTrigger = 0;     // CONT
constexpr uint16_t finalAverage = 32768;  // 0x8000 for the final measurement
// Parameters sent when entering the calibration to another system.
constexpr uint16_t comparisonPmod = 1;

constexpr uint16_t searchStartPower = 512;
constexpr uint16_t searchStartStep = 512;
constexpr int searchSteps = 10;
constexpr uint16_t searchTarget = 3750; // counts of the brighter channel
constexpr uint16_t highestPower = 1000;
// Accepted result of the last step, inclusive.
constexpr uint16_t acceptedLow = 2501;
constexpr uint16_t acceptedHigh = 3899;

struct SearchPoint {
    uint16_t power = searchStartPower;
    uint16_t step = searchStartStep;
};

// CH_REF when it reads more than CH_DIR, else CH_DIR.
uint16_t BrighterChannel(uint16_t chRef, uint16_t chDir);

// One step: above the target the power goes down by half the step width, at or below it
// up (integer halves: 256, 128, ... 1, 0), at most highestPower; the width halves.
SearchPoint NextSearchPoint(SearchPoint point, uint16_t brighter);

// Whether the brighter value of the last step lies in 2501 .. 3899.
bool SearchResultAccepted(uint16_t brighter);

} // namespace calibration
