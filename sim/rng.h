#pragma once

#include <cstdint>

namespace sim {

// Small seeded generator (splitmix64) of our own, so that a run with a given seed gives
// the same numbers on every machine and standard library; std distributions do not.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) : state_(seed) {}

    void Seed(uint64_t seed) { state_ = seed; }
    uint64_t Next();
    // Uniform in [0, 1) from the top 53 bits.
    double Uniform();
    // Roughly normal with mean 0 and deviation 1: the sum of four uniforms, rescaled.
    // Bounded to about +-3.5, which keeps a noisy channel from jumping absurdly.
    double Gauss();

private:
    uint64_t state_;
};

// A seed for a sub-stream (one passing part, one profile) derived from a base seed.
uint64_t MixSeed(uint64_t seed, uint64_t stream);

} // namespace sim
