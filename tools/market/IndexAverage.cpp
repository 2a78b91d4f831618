#include "market/IndexAverage.h"

#include <algorithm>

#include "market/Random.h"

namespace market {

namespace {

enum : std::uint64_t { kStreamEqualWeight = 601 };

constexpr double kOpening = 0.0008;  // the spread at the open, one standard deviation
constexpr double kPull = 1.0 / 90;   // the share of the spread given back each minute
constexpr double kStep = 0.0006;     // a minute's step, one standard deviation
constexpr double kBound = 0.012;

}  // namespace

std::vector<double> EqualWeightSpreads(std::uint64_t nSeed, int nSecurity, int nDate, std::size_t nMinutes) {
    std::vector<double> spreads;
    spreads.reserve(nMinutes);
    Rng rng(Key(nSeed, kStreamEqualWeight, static_cast<std::uint64_t>(nSecurity), static_cast<std::uint64_t>(nDate)));
    double dSpread = kOpening * rng.Normal();
    for (std::size_t i = 0; i < nMinutes; ++i) {
        if (i > 0) dSpread = dSpread * (1 - kPull) + kStep * rng.Normal();
        dSpread = std::clamp(dSpread, -kBound, kBound);
        spreads.push_back(dSpread);
    }
    return spreads;
}

}  // namespace market
