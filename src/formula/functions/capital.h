// Share capital and the chip-ageing factor, shared by the cost-distribution
// functions, the chip indicators and the financial functions.
//
// Thread-safety: none; runs inside a calculation on the main thread.
#pragma once

#include <cstdint>
#include <vector>

class CCalcContext;

// One capital record per bar: total shares, then circulating shares.
struct CapitalPair {
    float total;
    float circulating;
};

// Asks the host for one capital record per bar of the context (data kind
// 103, the bars' dates as yyyymmdd passed along). False, with `pairs` all
// zero, when there is no callback or the first record does not hold two
// non-zero values; a host that answers fewer records leaves the rest zero.
bool RequestCapital(CCalcContext& ctx, std::vector<CapitalPair>& pairs);

// The share of chips that stays with its holders when `volume` of
// `capital` changes hands: 1 - volume / capital, never below 0. A bar that
// trades more than the whole float replaces every chip rather than turning
// the distribution negative.
inline double ChipKeepFactor(double volume, double capital) {
    const double keep = 1.0 - volume / capital;
    return keep > 0.0 ? keep : 0.0;
}

// Warrants: market 0 codes beginning "03" or "08", market 1 codes beginning
// "58".
bool IsWarrantCode(const char* code, int setcode);
