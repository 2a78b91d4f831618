// Series helpers: the search for the first element without value from a
// start, for gaps on each side of the chunks it counts.
#include "formula/calc_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(CalcSeries, FirstWithoutValueFindsTheGapAfterTheStart) {
    const int n = 200;
    for (float gap : {kNoValue, NAN}) {
        for (int at = 0; at < n; ++at) {
            std::vector<float> x(n, 1.5f);
            x[at] = gap;
            x[0] = at == 0 ? gap : kNoValue;  // a gap before every start but 0
            for (int from : {0, 1, 5, 63, 64, 65, 130}) {
                const int expected = from == 0 ? 0 : at >= from ? at : n;
                EXPECT_EQ(FirstWithoutValue(x.data(), from, n), expected) << "gap at " << at << " from " << from;
            }
        }
    }
    const std::vector<float> full(100, -2.0f);
    EXPECT_EQ(FirstWithoutValue(full.data(), 0, 100), 100);
    EXPECT_EQ(FirstWithoutValue(full.data(), 100, 100), 100);
    const float inf = INFINITY;
    const std::vector<float> infinite(70, inf);
    EXPECT_EQ(FirstWithoutValue(infinite.data(), 3, 70), 70) << "infinities are values";
}

}  // namespace
