/*
 * Computes what the simulated sensor measures at a given time. The time decides whether a part or
 * the belt is in view; Evaluate turns the gloss seen into channels, gloss factors, trigger and
 * vector using the settings in ram, and ApplyPins overwrites pinned words last. With noise on,
 * polled frames draw from the shared rng_, so their values depend on the order of calls. What
 * belongs to one part comes from generators seeded by seed and part index, so it can be recomputed
 * at any time with the same result under the same settings.
 */
#include "sim/model.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr double TWO_PI = 6.283185307179586;

// Separate noise streams per purpose, so that a part's profile does not depend on how
// many polled frames were taken before it.
constexpr uint64_t STREAM_PART_GLOSS = 0x1000000000ULL;
constexpr uint64_t STREAM_PART_FRAME = 0x2000000000ULL;
constexpr uint64_t STREAM_PART_PROFILE = 0x3000000000ULL;

} // namespace

std::array<uint16_t, 11> DataWordArray(const DataWords& d) {
    return {d.chRef, d.chDir, d.chDif, d.norm, d.intensity, d.gf,
            d.vec,   d.temp,  d.gfRaw, d.pp,   d.trigger};
}

SensorModel::SensorModel() : ram(FactoryMemory()), eeprom(FactoryMemory()), rng_(1) {}

// seed_ is kept as well because the generators of the single parts are derived from it.
void SensorModel::SetSeed(uint64_t seed) {
    seed_ = seed;
    rng_.Seed(seed);
}

// Word numbers index pins_ directly; a number outside 2 to 12 is ignored.
void SensorModel::PinDataWord(int word, uint16_t value) {
    if (word >= DATA_CH_REF && word <= DATA_TRIGGER)
        pins_[size_t(word)] = value;
}

void SensorModel::UnpinDataWord(int word) {
    if (word >= 0 && word < int(pins_.size()))
        pins_[size_t(word)].reset();
}

void SensorModel::PinProfile(const Profile& profile) {
    profilePin_ = profile;
}

void SensorModel::ClearPins() {
    for (auto& pin : pins_)
        pin.reset();
    profilePin_.reset();
}

double SensorModel::NoiseScale() const {
    // Averaging more scans quiets the channels: full noise up to 16 scans, then 1/sqrt.
    const double scans = std::max<double>(1.0, ram.para[PARA_AVERAGE]);
    // An average of 16 gives 1.0, 64 gives 0.5 and 400 gives 0.2.
    return std::min(1.0, 4.0 / std::sqrt(scans));
}

bool SensorModel::ProfileMode() const {
    const int trigger = ram.para[PARA_TRIGGER];
    return trigger == TRIG_SELF || trigger == TRIG_EXT3;
}

qint64 SensorModel::PartPeriodNs() const {
    // The floor keeps a zero or negative rate from reaching the division; the slowest belt brings
    // a part every 1000 s.
    const double rate = conveyor.partsPerSecond > 0.001 ? conveyor.partsPerSecond : 0.001;
    return std::max<qint64>(1000, qint64(std::llround(1e9 / rate)));
}

qint64 SensorModel::PartLengthNs() const {
    // The period is at least 1000 ns, so the bounds never cross, which std::clamp requires.
    return std::clamp<qint64>(qint64(conveyor.partLengthMs) * 1000000, 1000, PartPeriodNs());
}

// Part n enters at n periods. With a period of 1000 ms and a length of 300 ms, 1200 ms is in view
// and 1300 ms no longer is; LastPartIndexNs counts the part as passed from that same instant.
bool SensorModel::PartInViewNs(qint64 nowNs) const {
    if (!conveyor.enabled || nowNs < 0)
        return false;
    return nowNs % PartPeriodNs() < PartLengthNs();
}

qint64 SensorModel::LastPartIndexNs(qint64 nowNs) const {
    const qint64 length = PartLengthNs();
    if (!conveyor.enabled || nowNs < length)
        return -1;
    return (nowNs - length) / PartPeriodNs();
}

qint64 SensorModel::PartEndNs(qint64 partIndex) const {
    return partIndex * PartPeriodNs() + PartLengthNs();
}

Target SensorModel::PartTarget(qint64 partIndex) const {
    Target t = target;
    if (noise) {
        // A fresh generator on each call gives a part the same gloss in MeasureNs, MeasurePart and
        // PartProfile.
        Rng r(MixSeed(seed_, STREAM_PART_GLOSS + uint64_t(partIndex)));
        t.gloss = std::max(0.0, t.gloss + conveyor.spread * r.Gauss());
    }
    return t;
}

DataWords SensorModel::Evaluate(const Target& seen, bool partSeen, uint16_t pp, Rng& rng) const {
    const int power = std::min<int>(ram.para[PARA_POWER], 1000);
    double nRef = 0, nDir = 0, nDif = 0;
    int tempOffset = 0;
    if (noise) {
        const double sigma = noiseCounts * NoiseScale();
        nRef = sigma * rng.Gauss();
        nDir = sigma * rng.Gauss();
        nDif = sigma * rng.Gauss();
        // Mostly 0: a draw must reach 1.25 deviations to move the temperature by a degree.
        tempOffset = int(std::lround(0.4 * rng.Gauss()));
    }
    const Channels c = ComputeChannels(power, seen, nRef, nDir, nDif);
    DataWords d;
    d.chRef = c.chRef;
    d.chDir = c.chDir;
    d.chDif = c.chDif;
    d.norm = ComputeNorm(c);
    d.intensity = ComputeInt(c);
    d.gfRaw = ComputeRawGf(c, ram.calibDir, ram.calibRef);
    d.gf = BiasedGf(ram, d.gfRaw);
    d.pp = ProfileMode() ? pp : 0;
    d.temp = uint16_t(std::max(0, baseTemperature + tempOffset));
    const int trigger = ram.para[PARA_TRIGGER];
    // The self trigger compares the direct channel with its threshold, whether or not a part is in
    // view; the external modes follow the part, and continuous mode leaves 0.
    if (trigger == TRIG_SELF)
        d.trigger = d.chDir >= ram.para[PARA_STTRSH] ? 1 : 0;
    else if (trigger != TRIG_CONT)
        d.trigger = partSeen ? 1 : 0;
    // Comes last because recognition reads the finished norm, intensity, gf and pp.
    d.vec = RecognizeVector(ram, Evaluated{d.norm, d.intensity, d.gf, d.pp});
    return d;
}

void SensorModel::ApplyPins(DataWords& d) const {
    auto pin = [this](int word, uint16_t& value) {
        if (pins_[size_t(word)])
            value = *pins_[size_t(word)];
    };
    pin(DATA_CH_REF, d.chRef);
    pin(DATA_CH_DIR, d.chDir);
    pin(DATA_CH_DIF, d.chDif);
    pin(DATA_NORM, d.norm);
    pin(DATA_INT, d.intensity);
    pin(DATA_GF, d.gf);
    pin(DATA_VEC, d.vec);
    pin(DATA_TEMP, d.temp);
    pin(DATA_GF_RAW, d.gfRaw);
    pin(DATA_PP, d.pp);
    pin(DATA_TRIGGER, d.trigger);
}

DataWords SensorModel::MeasureNs(qint64 nowNs) {
    const bool inView = PartInViewNs(nowNs);
    Target seen = target;
    if (conveyor.enabled)
        seen = inView ? PartTarget(nowNs / PartPeriodNs()) : conveyor.belt;
    // PP comes from the last part that has fully passed, not from the one in view.
    const Profile last = LastProfileNs(nowNs);
    const uint16_t pp = last.count > 0 ? uint16_t(last.max - last.min) : 0;
    DataWords d = Evaluate(seen, inView, pp, rng_);
    ApplyPins(d);
    return d;
}

DataWords SensorModel::MeasurePart(qint64 partIndex, const std::optional<PartValues>& values) {
    Rng r(MixSeed(seed_, STREAM_PART_FRAME + uint64_t(partIndex)));
    const Profile profile = profilePin_ ? *profilePin_ : PartProfile(partIndex);
    const uint16_t pp = profile.count > 0 ? uint16_t(profile.max - profile.min) : 0;
    DataWords d = Evaluate(PartTarget(partIndex), true, pp, r);
    // The vector is recognised again because Evaluate used the part's own GF and PP. A PP given
    // outside the profile modes is ignored.
    if (values) {
        d.gf = values->gf;
        if (values->pp && ProfileMode())
            d.pp = *values->pp;
        d.vec = RecognizeVector(ram, Evaluated{d.norm, d.intensity, d.gf, d.pp});
    }
    ApplyPins(d);
    return d;
}

Profile SensorModel::LastProfileNs(qint64 nowNs) const {
    if (profilePin_)
        return *profilePin_;
    if (!ProfileMode())
        return {};
    const qint64 last = LastPartIndexNs(nowNs);
    if (last < 0)
        return {};
    return PartProfile(last);
}

Profile SensorModel::PartProfile(qint64 partIndex) const {
    Profile prof;
    if (!ProfileMode())
        return prof;
    const int beg = std::min<int>(ram.para[PARA_PROFILBEG], 100);
    const int end = std::min<int>(ram.para[PARA_PROFILEND], 100);
    // An empty window leaves count at 0, which the callers turn into a PP of 0.
    if (end <= beg)
        return prof;
    // One point per scan over the window of the time the part is really in view; a short
    // window holds fewer than 150, but a part seen at all leaves the scan that saw it.
    const qint64 windowNs = PartLengthNs() * (end - beg) / 100;
    // At 1 ms per scan, a 300 ms part with the window 10 to 90 has 240 scans, capped at 150
    // points; a 100 ms part has 80.
    const qint64 scans = windowNs / (qint64(std::max(1, conveyor.scanMs)) * 1000000);
    const int count = int(std::clamp<qint64>(scans, 1, PROFILE_POINTS));
    if (count == 0)
        return prof;
    const Target part = PartTarget(partIndex);
    Rng r(MixSeed(seed_, STREAM_PART_PROFILE + uint64_t(partIndex)));
    const double phase = noise ? r.Uniform() : 0.0;
    const int power = std::min<int>(ram.para[PARA_POWER], 1000);
    // Starts at the highest value so that the first point sets the minimum.
    prof.min = 65535;
    for (int i = 0; i < count; ++i) {
        const double u = (beg + (end - beg) * (i + 0.5) / count) / 100.0;
        Target here = part;
        here.gloss += conveyor.waviness * std::sin(TWO_PI * (1.5 * u + phase));
        if (noise)
            here.gloss += 0.2 * r.Gauss();
        here.gloss = std::max(0.0, here.gloss);
        const Channels c = ComputeChannels(power, here);
        const uint16_t gf = BiasedGf(ram, ComputeRawGf(c, ram.calibDir, ram.calibRef));
        prof.points[size_t(i)] = gf;
        prof.max = std::max(prof.max, gf);
        prof.min = std::min(prof.min, gf);
    }
    prof.count = uint16_t(count);
    return prof;
}

} // namespace sim
