/*
 * Computes a simulated gloss measurement without state of its own. Power and target give three
 * converter counts; from these come NORM, INT and a raw GF scaled by the calibration factors. The
 * raw GF may then be corrected through a table in the sensor's memory, and the finished values are
 * compared with the teach rows there. GF stays in tenths throughout.
 */
#include "sim/optics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

uint16_t Channel(double counts) {
    if (!(counts > 0.0)) // also catches NaN
        return 0;
    return uint16_t(std::min(std::trunc(counts), double(CHANNEL_MAX)));
}

} // namespace

Channels ComputeChannels(int power, const Target& target, double noiseRef, double noiseDir,
                         double noiseDif) {
    // Products taken in integer-friendly order so that, with gloss 100, CH_DIR is exactly
    // 5 * power (no 4.9999 from 0.05 * 100).
    const double p = double(power);
    Channels c;
    c.chRef = Channel(REF_PER_POWER * p + noiseRef);
    c.chDir = Channel(DIR_PER_POWER * p * target.gloss / 100.0 + noiseDir);
    c.chDif = Channel(DIR_PER_POWER * p * target.diffuse / 100.0 + noiseDif);
    return c;
}

uint16_t ComputeNorm(const Channels& c) {
    const uint32_t sum = uint32_t(c.chDir) + c.chDif;
    if (sum == 0)
        return 0;
    // The zero test above guards this division. Power 100 on the default target without noise
    // gives 500 and 30 counts, so 500000 / 530 = 943.
    return uint16_t(uint32_t(c.chDir) * 1000u / sum);
}

uint16_t ComputeInt(const Channels& c) {
    return uint16_t((uint32_t(c.chDir) + c.chDif) / 2u);
}

uint16_t ComputeRawGf(const Channels& c, uint16_t calibDir, uint16_t calibRef) {
    if (c.chRef == 0 || calibDir == 0 || calibRef == 0)
        return 0;
    // 1000 * dir * calibRef / (ref * calibDir), in 64 bits: at most 1000 * 4095 * 65535.
    const uint64_t num = 1000ull * c.chDir * calibRef;
    // Nonzero because of the test above. With 500 and 400 counts and factors 500 and 400 the
    // result is 1000, that is 100.0.
    const uint64_t den = uint64_t(c.chRef) * calibDir;
    return uint16_t(std::min<uint64_t>(num / den, 65535u));
}

uint16_t ApplyTable(const TableWords& table, uint16_t rawTenths) {
    const int raw = rawTenths;
    const int last = TableEntryRaw(TABLE_ENTRIES - 1);
    if (raw >= last)
        return table[TABLE_ENTRIES - 1];
    // Takes entries as 4 tenths apart below 2000 and 36 apart above, so it must agree with
    // TableEntryRaw: raw 2050 gives 500 + 50 / 36 = 501.
    int entry = raw < 2000 ? raw / 4 : 500 + (raw - 2000) / 36;
    const int x0 = TableEntryRaw(entry);
    const int x1 = TableEntryRaw(entry + 1);
    const int y0 = table[size_t(entry)];
    const int y1 = table[size_t(entry + 1)];
    // A falling pair 100, 97 a quarter of the way along gives 100 + (-3 / 4) = 100.
    const int y = y0 + (y1 - y0) * (raw - x0) / (x1 - x0); // truncates toward zero
    return uint16_t(std::clamp(y, 0, 65535));
}

uint16_t BiasedGf(const SensorMemory& ram, uint16_t rawTenths) {
    switch (ram.para[PARA_BIAS]) {
    case BIAS_OCAL:
        return ApplyTable(ram.tableOther, rawTenths);
    case BIAS_FCAL:
        return ApplyTable(ram.tableFactory, rawTenths);
    default:
        return rawTenths;
    }
}

uint16_t RecognizeVector(const SensorMemory& ram, const Evaluated& v) {
    constexpr uint16_t NONE = 255;
    if (v.intensity < ram.para[PARA_INTLIM])
        return NONE;
    const int rows = std::min<int>(ram.para[PARA_MAXNO], ROW_COUNT);
    const int evalmode = ram.para[PARA_EVALMODE];
    const int trigger = ram.para[PARA_TRIGGER];
    const bool checkPp = trigger == TRIG_SELF || trigger == TRIG_EXT3;
    // Rows are tried in order, so the lowest matching number wins when tolerances overlap.
    for (int r = 0; r < rows; ++r) {
        const auto* row = &ram.teach[size_t(4 * r)];
        if (evalmode == 0) {
            if (std::abs(int(v.norm) - int(row[0])) <= row[1] &&
                std::abs(int(v.intensity) - int(row[2])) <= row[3])
                return uint16_t(r);
        } else if (evalmode == 1) {
            if (std::abs(int(v.gf) - int(row[0])) <= row[1] && (!checkPp || v.pp <= row[2]))
                return uint16_t(r);
        } else {
            return NONE;
        }
    }
    return NONE;
}

} // namespace sim
