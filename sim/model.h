#pragma once

#include "sim/memory.h"
#include "sim/optics.h"
#include "sim/rng.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>

namespace sim {

inline constexpr int PROFILE_POINTS = 150;

// Parts travelling past the sensor on a belt. Between parts the sensor sees the belt.
struct Conveyor {
    bool enabled = false;
    double partsPerSecond = 1.0;
    int partLengthMs = 300; // time a part is in view
    Target belt{3.0, 30.0}; // dull, fairly bright background
    double waviness = 1.5;  // GF units of the gloss wave along a part
    double spread = 0.5;    // GF units of gloss variation from part to part (noise on)
    int scanMs = 1;         // time per profile point; a short window gives fewer
};

// GF and PP (tenths, as sent) that a test wants the next part's frame to carry.
struct PartValues {
    uint16_t gf = 0;
    std::optional<uint16_t> pp; // unset: the part's own PP
};

// Data reply words 2-12 (the order is the wire order).
struct DataWords {
    uint16_t chRef = 0;
    uint16_t chDir = 0;
    uint16_t chDif = 0;
    uint16_t norm = 0;
    uint16_t intensity = 0;
    uint16_t gf = 0; // tenths
    uint16_t vec = 255;
    uint16_t temp = 0;  // degrees Celsius
    uint16_t gfRaw = 0; // tenths
    uint16_t pp = 0;    // tenths
    uint16_t trigger = 0;
};

// Word numbers of DataWords in a data reply, for pinning.
enum DataWord : int {
    DATA_CH_REF = 2,
    DATA_CH_DIR,
    DATA_CH_DIF,
    DATA_NORM,
    DATA_INT,
    DATA_GF,
    DATA_VEC,
    DATA_TEMP,
    DATA_GF_RAW,
    DATA_PP,
    DATA_TRIGGER,
};

// The profile of the last piece: GF tenths along it, and what block 9 reports.
struct Profile {
    std::array<uint16_t, PROFILE_POINTS> points{};
    uint16_t max = 0;
    uint16_t min = 0;
    uint16_t count = 0;
};

// The sensor's measurement: RAM and EEPROM, the target, parts on a conveyor, noise and
// the values a test may pin. Time comes in as milliseconds since the sensor started, so
// the model itself holds no clock.
class SensorModel {
public:
    SensorModel();

    SensorMemory ram;
    SensorMemory eeprom;

    Target target; // the steady target, or each part on the conveyor
    Conveyor conveyor;
    bool noise = true;
    double noiseCounts = 6.0; // channel noise deviation at average <= 16
    int baseTemperature = 34; // degrees Celsius

    void SetSeed(uint64_t seed);
    uint64_t Seed() const { return seed_; }

    // Values a test wants to see exactly: a pinned data word is sent as pinned, whatever
    // the model computes; a pinned profile replaces the measured one.
    void PinDataWord(int word, uint16_t value);
    void UnpinDataWord(int word);
    void PinProfile(const Profile& profile);
    void UnpinProfile() { profilePin_.reset(); }
    bool ProfilePinned() const { return profilePin_.has_value(); }
    void ClearPins();

    // One polled measurement at the given time. Draws from the noise stream, so two
    // calls give different values when noise is on.
    DataWords Measure(qint64 nowMs) { return MeasureNs(nowMs * 1000000); }
    DataWords MeasureNs(qint64 nowNs);

    // The frame of a part that has just passed (automatic sending in triggered modes).
    // Values given replace the part's GF and PP, and the vector follows them.
    DataWords MeasurePart(qint64 partIndex, const std::optional<PartValues>& values = {});

    // Parts are timed in nanoseconds, so that any rate keeps its exact period (320 parts
    // a second are 3.125 ms apart, not 3 ms). The ms forms are for readers in whole ms.
    // Whether a part is under the sensor at the given time.
    bool PartInView(qint64 nowMs) const { return PartInViewNs(nowMs * 1000000); }
    bool PartInViewNs(qint64 nowNs) const;
    // Index of the last part that has fully passed by then; -1 before the first.
    qint64 LastPartIndex(qint64 nowMs) const { return LastPartIndexNs(nowMs * 1000000); }
    qint64 LastPartIndexNs(qint64 nowNs) const;
    // Time the given part leaves the view.
    qint64 PartEndNs(qint64 partIndex) const;
    // Period between parts (at least 1 µs), and how long each is in view (at most the
    // period: faster parts follow each other without belt between).
    qint64 PartPeriodNs() const;
    qint64 PartLengthNs() const;

    // The profile of the last piece as the sensor keeps it. Only the trigger modes SELF
    // and EXT3 record one; otherwise it is empty.
    Profile LastProfile(qint64 nowMs) const { return LastProfileNs(nowMs * 1000000); }
    Profile LastProfileNs(qint64 nowNs) const;
    // The profile a given part leaves (deterministic per seed and part).
    Profile PartProfile(qint64 partIndex) const;

    // Whether the trigger mode records profiles and checks PP.
    bool ProfileMode() const;

private:
    DataWords Evaluate(const Target& seen, bool partSeen, uint16_t pp, Rng& rng) const;
    Target PartTarget(qint64 partIndex) const;
    void ApplyPins(DataWords& words) const;
    double NoiseScale() const;

    uint64_t seed_ = 1;
    Rng rng_;
    std::array<std::optional<uint16_t>, 13> pins_{};
    std::optional<Profile> profilePin_;
};

// Turns DataWords into words 2-12 of a frame and back, for the frame builder and tests.
std::array<uint16_t, 11> DataWordArray(const DataWords& d);

} // namespace sim
