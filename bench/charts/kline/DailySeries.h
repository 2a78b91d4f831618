// A smooth series of daily bars the K-line benchmarks run on.
#pragma once

#include <cmath>
#include <vector>

#include "formula/records/analyse_unit.h"

namespace kivbench {

// `count` bars from day `firstDay` on.
inline std::vector<Analyse_Unit> dailySeries(int count, int firstDay = 0) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        const int day = firstDay + i;
        b.date = 19000101 + day;
        b.closep = static_cast<float>(20 + 3 * std::sin(day / 17.0) + 0.5 * std::cos(day / 3.0));
        b.openp = b.closep - 0.1f;
        b.highp = b.closep + 0.3f;
        b.lowp = b.openp - 0.3f;
        b.volumn = static_cast<float>(1e6 + 3e5 * std::sin(day / 7.0));
        b.amount = b.volumn * b.closep;
    }
    return bars;
}

}  // namespace kivbench
