#pragma once

// The scope's rolling chart buffers, the gloss-factor history and the scope's selection
// and scaling state: program-wide, zero at start, never cleared while the program runs
// (a new live run starts drawing with the samples of the one before).

#include <cstdint>

namespace panels {

constexpr int chartSamples = 100;                       // samples per chart buffer
constexpr int chartTraces = 3;                          // traces per sample, interleaved
constexpr int chartValues = chartSamples * chartTraces; // 300
constexpr int trendLength = 1000;                       // gloss-factor history

// Sample k (0 oldest, 99 newest) of a chart buffer lies at 3k, 3k+1, 3k+2:
//   rawbuf   CH_REF, CH_DIR, CH_DIF
//   normbuf  NORM, upper band, lower band
//   intbuf   INT, upper band, lower band
//   gfbuf    GF, upper band, lower band
// Every buffer rolls with every frame whatever SOURCE shows, so the band entries of the
// signals not shown receive zeros. trendBufGF holds the gloss factor of the last 1000
// frames, newest at index 999; the gloss monitor reads it.
struct ChartBuffers {
    double rawbuf[chartValues] = {};
    double normbuf[chartValues] = {};
    double intbuf[chartValues] = {};
    double gfbuf[chartValues] = {};
    double trendBufGF[trendLength] = {};
};

extern ChartBuffers chartBuffers;

// SOURCE values of the scope.
enum : uint16_t { SOURCE_NORM = 0, SOURCE_INT = 1, SOURCE_GF = 2, SOURCE_RAW = 3 };

// The scope's selection and scaling.
struct ScopeState {
    uint16_t source = SOURCE_NORM; // copy of the SOURCE selector, read anew at every use
    int16_t scale = 0;             // scope charts: 0 fixed Y range, 1 auto-zoom
    int16_t scaleprof = 0;         // profile chart: 0 fixed scale, 1 auto-zoom
    // The vector number the big displays' captions were last written for; -1 for none.
    int captionVec = -1;
    // The channels of the last frame at their limit, one bit each (CH_REF 1, CH_DIR 2,
    // CH_DIF 4), and each channel's display and bar colours from before it reached it.
    int channelsAtLimit = 0;
    int channelColours[3][2] = {};
};

extern ScopeState scopeState;

// Puts the buffers and the scope state back to their start values.
void ResetScopeState();

// Moves every value of buffer three places toward index 0 (dropping the oldest sample)
// and writes the new sample at 297-299. In place; nothing is allocated.
void RollSample(double (&buffer)[chartValues], double first, double second, double third);

// Moves the history one place toward index 0 and writes value at index 999.
void RollTrend(double (&trend)[trendLength], double value);

} // namespace panels
