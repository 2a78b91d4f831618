// Quotients of doubles rounded to float, and their square roots, as the
// variances write them: out[j] = float(a[j] / d), or float(sqrt(a[j] / d)),
// bit for bit what the double division (and square root) gives rounded to
// float, without a double division per element.
//
// A double division occupies the divider for about two cycles an element
// (beside the three of a square root). Only the float the quotient rounds
// to is kept, so t = a * (1/d), within 3 * 2^-53 of the double quotient q
// (two roundings against q's one), is as good wherever no point halfway
// between two floats lies between the result taken from it and the one
// taken from q; the root of t is within 3.5 * 2^-53 of the root of q.
// Either bound is under 8 units in the last place of the result. A double
// rounds to float by its low 29 bits, which are 2^28 at the halfway points,
// so a result whose low bits are at least kHalfwayMargin from 2^28 rounds as
// the exact one does. Results below the normal floats (where floats lie
// wider apart), roots of negative quotients and NaN are not taken from t:
// a block holding one, or a result near a halfway point (about one in
// sixteen million), is computed exactly.
//
// Inline, so that each vector form of its callers' loops takes it in.
//
// Thread-safety: pure functions.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace rounded_quotients {

constexpr uint64_t kLowBits = (uint64_t{1} << 29) - 1;
constexpr uint64_t kHalfwayMargin = 16;
// (low bits + margin) mod 2^29 lies in [2^28, 2^28 + 2 * margin) for the
// uncertain results: these share their bits from the fifth up.
constexpr int kWindowShift = 5;
static_assert(uint64_t{1} << kWindowShift == 2 * kHalfwayMargin);
constexpr uint64_t kUncertainWindow = (uint64_t{1} << 28) >> kWindowShift;
// Results at or above the smallest normal float (or zeros): the rounding
// above holds there.
constexpr double kRootLowest = 0x1p-252;
constexpr double kQuotientLowest = 0x1p-126;

inline uint64_t NearHalfway(double result) {
    const uint64_t low = (std::bit_cast<uint64_t>(result) + kHalfwayMargin) & kLowBits;
    return (low >> kWindowShift) == kUncertainWindow;
}

// The results from t; false when one of them is not certain. (The tests
// are combined without branches, so that the loops vectorise.)
inline bool FromProducts(const double* a, int m, double inverse, bool root, float* out) {
    uint64_t uncertain = 0;
    if (root) {
        for (int j = 0; j < m; ++j) {
            const double t = a[j] * inverse;
            const double r = std::sqrt(t);
            const uint64_t outside = !(t >= kRootLowest);
            uncertain |= (outside & (a[j] != 0)) | NearHalfway(r);
            out[j] = static_cast<float>(r);
        }
    } else {
        for (int j = 0; j < m; ++j) {
            const double t = a[j] * inverse;
            const uint64_t outside = !(std::fabs(t) >= kQuotientLowest);
            uncertain |= (outside & (a[j] != 0)) | NearHalfway(t);
            out[j] = static_cast<float>(t);
        }
    }
    return uncertain == 0;
}

inline void Exactly(const double* a, int m, double divisor, bool root, float* out) {
    if (root) {
        for (int j = 0; j < m; ++j) out[j] = static_cast<float>(std::sqrt(a[j] / divisor));
    } else {
        for (int j = 0; j < m; ++j) out[j] = static_cast<float>(a[j] / divisor);
    }
}

}  // namespace rounded_quotients

// `inverse` is 1 / divisor as the caller computed it once.
inline void RoundQuotients(const double* numerators, int m, double divisor, double inverse, bool root, float* out) {
    if (!std::isnormal(inverse) || !rounded_quotients::FromProducts(numerators, m, inverse, root, out))
        rounded_quotients::Exactly(numerators, m, divisor, root, out);
}
