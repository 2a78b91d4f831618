#include "taapi/src/applayer-5x/tcapi/TcSiteMetric.h"

#include <gtest/gtest.h>

namespace {

TEST(TcSiteMetric, ScoresByLoadDelayAndPreference) {
    struct Row {
        const char* note;
        DWORD weights;
        int beDelay;
        int delay;
        DWORD cur;
        DWORD max;
        DWORD metric;
    };
    const Row rows[] = {
        // load 95 > 90: 3 x 95 + 7 x 5 = 320.
        {"heavily loaded", 0, 20, 30, 95, 100, 320},
        // load 50, delay 50 <= 80: 50 + 9 x 5 = 95.
        {"half loaded", 0, 20, 30, 50, 100, 95},
        // load 50, delay 100: 2 x 50 + 8 x 10 = 180.
        {"slow", 0, 60, 40, 50, 100, 180},
        // An allowance of 40 ms on 30 ms: delay 0, raw = load = 10.
        {"delay within the allowance", 40 << 8, 0, 30, 10, 100, 10},
        // p1 = 20: 80 % of 95 = 76.
        {"first preference", 20, 20, 30, 50, 100, 76},
        // p2 = 50 and p1 = 20: 50 % of 76 = 38.
        {"both preferences", (50 << 16) | 20, 20, 30, 50, 100, 38},
        // Percentages above 100 count as 100: the metric is 0.
        {"preference above 100", 200, 20, 30, 50, 100, 0},
        // load 91 is heavy: 273 + 0.
        {"load at 91", 0, 0, 0, 91, 100, 273},
        // delay 81 with load 10: 20 + 64.8 = 84.
        {"delay at 81", 0, 0, 81, 10, 100, 84},
        // A maximum of 0 counts as 1: load 300, heavy: 900 + 7.
        {"no maximum reported", 0, 0, 10, 3, 0, 907},
        {"no maximum and no load", 0, 0, 10, 0, 0, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(TcSiteMetric(row.weights, row.beDelay, row.delay, row.cur, row.max), row.metric);
    }
}

}  // namespace
