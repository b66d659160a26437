/*
 * Every draw advances the one 64-bit state word, so Uniform takes one step, Gauss takes four, and
 * the order of calls decides which numbers come out.
 */
#include "sim/rng.h"

namespace sim {

uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Rng::Uniform() {
    return double(Next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::Gauss() {
    // Irwin-Hall with four terms has variance 4/12; scale to deviation 1.
    const double sum = Uniform() + Uniform() + Uniform() + Uniform();
    // The sum lies in [0, 4), so the result stays within about -3.46 to 3.46.
    return (sum - 2.0) * 1.7320508075688772;
}

uint64_t MixSeed(uint64_t seed, uint64_t stream) {
    Rng r(seed ^ (stream * 0xD1B54A32D192ED03ULL));
    return r.Next();
}

} // namespace sim
