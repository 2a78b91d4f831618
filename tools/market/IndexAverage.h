// The second line of an index's or block's time-share chart: its members
// at one weight each, beside the index weighted by their sizes. The two
// part when the small members run ahead of the large ones or lag them; the
// simulation draws that spread as a walk of its own for each day, opening
// within a few hundredths of a per cent and drawn back towards the index
// as it wanders, so that it stays within some tenths of a per cent. A
// minute's equal-weighted value is its price times one plus the spread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace market {

// The spread of each of a day's first nMinutes minutes, the same each time
// for the same seed, security and day.
std::vector<double> EqualWeightSpreads(std::uint64_t nSeed, int nSecurity, int nDate, std::size_t nMinutes);

// The equal-weighted value at a price with a spread.
inline float EqualWeighted(float fPrice, double dSpread) { return static_cast<float>(fPrice * (1 + dSpread)); }

}  // namespace market
