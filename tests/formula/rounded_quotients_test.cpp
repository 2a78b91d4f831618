// Quotients rounded to float, and their roots: every result is the float
// that the double division (and square root) gives, bit for bit, for
// ordinary values, the values whose double result lies next to the point
// halfway between two floats (where an estimate rounds either way), and
// zeros, infinities, NaN, negative and extreme quotients.
#include "formula/rounded_quotients.h"

#include "formula/calc_series.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Built in the vector forms the library's loops take it in.
CALC_WIDE_LOOP void Round(const double* a, int m, double divisor, bool root, float* out) {
    RoundQuotients(a, m, divisor, 1 / divisor, root, out);
}

float Exact(double a, double divisor, bool root) {
    return root ? static_cast<float>(std::sqrt(a / divisor)) : static_cast<float>(a / divisor);
}

// Each value alone (the loops' last elements) and all of them at once (the
// vector body, an uncertain element sending the whole call the exact way).
void ExpectExact(const std::vector<double>& a, double divisor, bool root, const std::string& what) {
    std::vector<float> together(a.size());
    Round(a.data(), static_cast<int>(a.size()), divisor, root, together.data());
    for (size_t j = 0; j < a.size(); ++j) {
        const uint32_t expected = std::bit_cast<uint32_t>(Exact(a[j], divisor, root));
        float alone = 0;
        Round(&a[j], 1, divisor, root, &alone);
        ASSERT_EQ(std::bit_cast<uint32_t>(alone), expected)
            << what << ": " << a[j] << " / " << divisor << (root ? " root" : "") << " alone";
        ASSERT_EQ(std::bit_cast<uint32_t>(together[j]), expected)
            << what << ": " << a[j] << " / " << divisor << (root ? " root" : "") << " at " << j;
    }
}

// The divisors of the variances over windows of 2 to 1000 bars, and a few
// others: odd, a power of two, huge, tiny, zero and not a number.
std::vector<double> Divisors() {
    std::vector<double> divisors;
    for (double N : {2.0, 3.0, 5.0, 7.0, 10.0, 20.0, 26.0, 99.0, 250.0, 1000.0}) {
        divisors.push_back(N * (N - 1));
        divisors.push_back(N * N);
    }
    for (double d : {1.0, 3.0, 1024.0, 1e300, 1e-300, 0.0, -6.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        divisors.push_back(d);
    return divisors;
}

TEST(RoundedQuotients, OrdinaryAndSpecialValuesGiveTheDoubleResultsFloat) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(1, 2);
    std::uniform_int_distribution<int> exponent(-1080, 1030);
    std::vector<double> ordinary;
    std::vector<double> wide;
    for (int k = 0; k < 4000; ++k) {
        // Variance numerators of prices, and values across every exponent
        // (subnormal ones among them) and of either sign.
        ordinary.push_back(std::ldexp(mantissa(random), exponent(random) % 40));
        const double v = std::ldexp(mantissa(random), exponent(random));
        wide.push_back(k % 3 == 0 ? -v : v);
    }
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> special = {0.0,    -0.0,    inf,     -inf,    std::numeric_limits<double>::quiet_NaN(),
                                         -1.0,   1e-320,  -1e-320, 1e-200,  3.4e38,
                                         6.8e38, 1.1e-38, 1e-45,   0x1p120, 0x1p-120};
    for (const bool root : {false, true}) {
        for (const double d : Divisors()) {
            const std::string what = "divisor " + std::to_string(d);
            ExpectExact(ordinary, d, root, "ordinary, " + what);
            ExpectExact(wide, d, root, "wide, " + what);
            ExpectExact(special, d, root, "special, " + what);
        }
    }
}

// Numerators whose quotient (or its root) in double is the point halfway
// between two floats or one of its next doubles: an estimate a few doubles
// off rounds to the wrong float there. Among them floats below the normal
// ones, which lie further apart, and the largest float.
TEST(RoundedQuotients, ResultsBesideHalfwayPointsRoundAsTheDoubleResult) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(1, 2);
    std::uniform_int_distribution<int> exponent(-100, 100);
    std::uniform_int_distribution<int> subnormal(1, (1 << 23) - 1);
    for (const bool root : {false, true}) {
        for (const double d : {2.0, 6.0, 20.0 * 19.0, 400.0, 26.0 * 25.0, 999.0 * 998.0}) {
            std::vector<double> a;
            for (int k = 0; k < 4000; ++k) {
                const float f = k % 4 == 3      ? std::ldexp(static_cast<float>(subnormal(random)), -149)
                                : k == 4000 - 2 ? std::numeric_limits<float>::max()
                                                : std::ldexp(value(random), exponent(random));
                const double halfway = (static_cast<double>(f) + std::nextafter(f, 2 * f)) / 2;
                double numerator = (root ? halfway * halfway : halfway) * d;
                for (int step = 0; step < k % 5; ++step) numerator = std::nextafter(numerator, k % 2 ? 0.0 : 1e300);
                a.push_back(numerator);
            }
            ExpectExact(a, d, root, "beside halfway points");
        }
    }
}

}  // namespace
