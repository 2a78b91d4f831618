// Deterministic random numbers for the simulated market: every value is a
// pure function of the market's seed and the coordinates it belongs to (a
// security, a day, a minute, a stream), so any piece of the market can be
// computed on its own, in any order, and comes out the same each time.
//
// Plain inline functions and a small value type; safe from any thread.
#pragma once

#include <cmath>
#include <cstdint>

namespace market {

// SplitMix64's finaliser: a bijective scramble of 64 bits.
inline std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The key of a coordinate: the seed and up to four numbers, mixed in order.
inline std::uint64_t Key(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0,
                         std::uint64_t d = 0) {
    std::uint64_t k = Mix(seed ^ 0x6B69762D6D6B74ull);
    for (std::uint64_t v : {a, b, c, d}) k = Mix(k ^ v);
    return k;
}

// A stream of numbers from one key.
class Rng {
public:
    explicit Rng(std::uint64_t key) : state_(key) {}

    std::uint64_t Next() { return Mix(state_ += 0xD1B54A32D192ED03ull); }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform integer in [lo, hi].
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Standard normal (Box-Muller, one value per call).
    double Normal() {
        double u = Uniform();
        if (u < 1e-300) u = 1e-300;
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Uniform());
    }

private:
    std::uint64_t state_;
};

}  // namespace market
