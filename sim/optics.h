#pragma once

#include "sim/memory.h"

#include <cstdint>

// The arithmetic of the measurement, as pure functions of their inputs.
namespace sim {

// What lies under the sensor. Both parts are on one scale: 100 gives the direct channel
// of the gloss-100 reference, which is 5 counts per unit of power.
struct Target {
    double gloss = 100.0; // specular part, seen by CH_DIR
    double diffuse = 6.0; // diffuse part, seen by CH_DIF
};

inline constexpr int CHANNEL_MAX = 4095;     // 12-bit converters
inline constexpr double DIR_PER_POWER = 5.0; // CH_DIR counts per power unit at gloss 100
inline constexpr double REF_PER_POWER = 4.0; // CH_REF counts per power unit, any target

struct Channels {
    uint16_t chRef = 0;
    uint16_t chDir = 0;
    uint16_t chDif = 0;
};

// Channels at a power for a target, plus the given noise in counts per channel (already
// drawn). Each channel is truncated toward zero and held within 0 .. 4095.
Channels ComputeChannels(int power, const Target& target, double noiseRef = 0, double noiseDir = 0,
                         double noiseDif = 0);

// NORM = CH_DIR * 1000 / (CH_DIR + CH_DIF), integer; 0 when both are 0.
uint16_t ComputeNorm(const Channels& c);
// INT = (CH_DIR + CH_DIF) / 2, integer.
uint16_t ComputeInt(const Channels& c);

// Raw GF in tenths: 1000 * (CH_DIR / CH_REF) / (calibDir / calibRef), truncated, held
// within 0 .. 65535. 0 when CH_REF or a factor is 0 (an uncalibrated or dark sensor).
uint16_t ComputeRawGf(const Channels& c, uint16_t calibDir, uint16_t calibRef);

// Corrected GF in tenths from raw GF tenths through a reduced table, interpolating
// linearly between the two neighbouring entries (integer, truncated toward zero). Raw
// values beyond the last entry (2000.0) take the last entry.
uint16_t ApplyTable(const TableWords& table, uint16_t rawTenths);

// GF in tenths as the bias mode asks: off = raw, OCAL and FCAL through their tables;
// any other bias value = raw.
uint16_t BiasedGf(const SensorMemory& ram, uint16_t rawTenths);

// The measured values the vector recognition looks at.
struct Evaluated {
    uint16_t norm = 0;
    uint16_t intensity = 0;
    uint16_t gf = 0; // tenths
    uint16_t pp = 0; // tenths
};

// Number of the first teach row (0 .. maxno-1) that the values fit, or 255. INT below
// intlim gives 255. evalmode 0: |NORM - row NORM| <= N TOL and |INT - row INT| <= I TOL,
// whole numbers. evalmode 1: |GF - row GF| <= GF TOL in tenths, and in the trigger modes
// SELF and EXT3 also PP <= PP TOL. Any other evalmode gives 255.
uint16_t RecognizeVector(const SensorMemory& ram, const Evaluated& values);

} // namespace sim
