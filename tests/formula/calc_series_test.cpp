// Series helpers: the search for the first element without value from a
// start, for gaps on each side of the chunks it counts; the refill of a
// series with the no-value marker; copies short and streamed.
#include "formula/calc_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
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
            for (int from : {0, 1, 5, 63, 64, 65, 130, 150, 190}) {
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

TEST(CalcSeries, SameOnEveryBarTellsEveryBarsBits) {
    for (int n = 1; n <= 200; ++n) {
        const std::vector<float> same(static_cast<size_t>(n), 0.0f);
        EXPECT_TRUE(SameOnEveryBar(same.data(), n)) << n;
        // One bar off, at each place: another value, or the same value with
        // other bits (a negative zero).
        for (int at = 1; at < n; ++at) {
            for (float other : {0.5f, -0.0f}) {
                std::vector<float> x = same;
                x[static_cast<size_t>(at)] = other;
                EXPECT_FALSE(SameOnEveryBar(x.data(), n)) << n << " bars, " << other << " at " << at;
            }
        }
    }
}

TEST(CalcSeries, RefillNoValueLeavesOnlyTheMarker) {
    for (size_t count : {0u, 1u, 63u, 64u, 65u, 200u}) {
        for (float stray : {0.0f, -0.0f, 1.5f, static_cast<float>(NAN), static_cast<float>(INFINITY)}) {
            for (size_t at : {size_t{0}, count / 2, count > 0 ? count - 1 : 0}) {
                // One element off the marker in a filled buffer, and the
                // element just past the range that must stay as it is.
                std::vector<float> x(count + 1, kNoValue);
                if (count > 0) x[at] = stray;
                x[count] = 7.0f;
                RefillNoValue(x.data(), count);
                for (size_t i = 0; i < count; ++i) {
                    EXPECT_EQ(std::bit_cast<uint32_t>(x[i]), kNoValueBits) << count << " at " << at << " i " << i;
                }
                EXPECT_EQ(x[count], 7.0f) << "written past the range, count " << count;
            }
        }
    }
    std::vector<float> values(130);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    RefillNoValue(values.data(), values.size());
    for (float v : values) EXPECT_EQ(std::bit_cast<uint32_t>(v), kNoValueBits);
}

TEST(CalcSeries, RefillsFromEveryAlignmentReachEveryElementAndNoOther) {
    // A range starting at each word of a 64-byte line (a series of a line
    // starts wherever the bars before it put it), one element off the
    // marker at each place near both of its ends, between neighbours that
    // must stay as they are.
    constexpr size_t kLine = 16;
    for (const size_t count : {size_t{32}, size_t{33}, size_t{47}, size_t{100}, size_t{1100}}) {
        for (size_t start = 0; start < kLine; ++start) {
            std::vector<size_t> strays;
            for (size_t at = 0; at < 40 && at < count; ++at) strays.push_back(at);
            for (size_t back = 1; back <= 20 && back <= count; ++back) strays.push_back(count - back);
            for (const size_t at : strays) {
                std::vector<float> memory(count + 3 * kLine, kNoValue);
                float* line = memory.data();
                while (reinterpret_cast<uintptr_t>(line) % (kLine * sizeof(float)) != 0) ++line;
                float* p = line + start;
                if (start > 0) p[-1] = 7.0f;
                p[count] = 7.0f;
                p[at] = 1.5f;
                RefillNoValue(p, count);
                size_t off = 0;
                for (size_t i = 0; i < count; ++i) off += std::bit_cast<uint32_t>(p[i]) != kNoValueBits;
                EXPECT_EQ(off, 0u) << count << " from word " << start << ", stray at " << at;
                EXPECT_EQ(p[count], 7.0f) << "written past the range, " << count << " from word " << start;
                if (start > 0) {
                    EXPECT_EQ(p[-1], 7.0f) << "written before the range, from word " << start;
                }
            }
        }
    }
}

TEST(CalcSeries, CopiesOfEveryLengthAndAlignmentCarryEveryValue) {
    // Short copies and long ones (streamed), into aligned and unaligned
    // destinations, each next to elements that must stay as they are.
    for (const size_t count : {size_t{5}, size_t{1000}, size_t{300001}}) {
        for (const size_t shift : {size_t{0}, size_t{1}, size_t{3}}) {
            std::vector<float> from(count);
            for (size_t i = 0; i < count; ++i) from[i] = static_cast<float>(i) * 0.5f - 7;
            std::vector<float> to(count + 8, 9.0f);
            CopyFloats(to.data() + shift, from.data(), count);
            EXPECT_TRUE(std::equal(from.begin(), from.end(), to.begin() + static_cast<std::ptrdiff_t>(shift)))
                << count << " shifted " << shift;
            EXPECT_TRUE(std::all_of(to.begin(), to.begin() + static_cast<std::ptrdiff_t>(shift),
                                    [](float v) { return v == 9.0f; }));
            EXPECT_TRUE(std::all_of(to.begin() + static_cast<std::ptrdiff_t>(shift + count), to.end(),
                                    [](float v) { return v == 9.0f; }));
        }
    }
}

}  // namespace
