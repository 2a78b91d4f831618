// Window extremes: the definitions' example vectors, the rewrite of the
// window series, bars without value, and the one-pass forms against plain
// scans of every window (HHV family) and against the plain insertion-sorted
// array (HOD, LOD) on random series with near-equal values and gaps; the
// form for one window length over a series without gaps against the same
// scans, bar for bar and bit for bit.
#include "library_call.h"
#include "unprepared_call.h"

#include <cstring>
#include <limits>
#include <random>

namespace formulatest {
namespace {

constexpr int32_t kHhv = 1068, kHhvBars = 1069, kHod = 1070, kLlv = 1071, kLlvBars = 1072, kLod = 1073;

struct WindowExtremeCase {
    const char* what;
    int32_t id;
    Series x;
    Series windows;
    std::vector<double> expected;
};

TEST(WindowExtreme, ExampleVectors) {
    const std::vector<WindowExtremeCase> cases = {
        {"HHV of 1,3,3,2, N=3", kHhv, {1, 3, 3, 2}, {3, 3, 3, 3}, {1, 3, 3, 3}},
        {"HHVBARS of 1,3,3,2: the later equal high", kHhvBars, {1, 3, 3, 2}, {3, 3, 3, 3}, {0, 0, 0, 1}},
        {"HHV, N=2 slides", kHhv, {5, 1, 2, 4, 3}, {2, 2, 2, 2, 2}, {5, 5, 2, 4, 4}},
        {"HHV, N=0: the whole history", kHhv, {5, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {5, 5, 5, 5, 5}},
        {"LLV of 3,1,1,2, N=3", kLlv, {3, 1, 1, 2}, {3, 3, 3, 3}, {3, 1, 1, 1}},
        {"LLVBARS of 3,1,1,2: the later equal low", kLlvBars, {3, 1, 1, 2}, {3, 3, 3, 3}, {0, 0, 0, 1}},
        {"HHV is the exact maximum of values 5e-6 apart",
         kHhv,
         {2.000005f, 2, 1},
         {3, 3, 3},
         {2.000005f, 2.000005f, 2.000005f}},
        {"LLV is the exact minimum of values 5e-6 apart",
         kLlv,
         {1.999995f, 2, 3},
         {3, 3, 3},
         {1.999995f, 1.999995f, 1.999995f}},
        {"HHV starts at the first valid bar", kHhv, {kNo, kNo, 4, 2}, {2, 2, 2, 2}, {N, N, 4, 4}},
        {"HHV passes over a gap", kHhv, {3, kNo, 1, NAN, 2}, {3, 3, 3, 3, 3}, {3, 3, 3, 1, 2}},
        {"LLV keeps the low before a gap", kLlv, {1, kNo, 5}, {3, 3, 3}, {1, 1, 1}},
        {"LLV of a window with no value left", kLlv, {1, kNo, kNo}, {1, 1, 1}, {1, N, N}},
        {"LLVBARS does not count from a leading gap", kLlvBars, {kNo, kNo, 4, 2, 3}, {0, 0, 0, 0, 0}, {N, N, 0, 0, 1}},
        {"HHVBARS of a window with no value: its first bar", kHhvBars, {4, kNo, kNo}, {1, 2, 2}, {0, 1, 1}},
        {"HOD: rank among the last 3, descending", kHod, {1, 3, 2, 3}, {3, 3, 3, 3}, {1, 1, 2, 1}},
        {"LOD: rank among the last 3, ascending", kLod, {1, 3, 2, 3}, {3, 3, 3, 3}, {1, 2, 2, 2}},
        {"HOD, N=0: the whole series", kHod, {1, 2, 3, 0}, {0, 0, 0, 0}, {1, 1, 1, 4}},
        {"HOD, N beyond the series: the whole series", kHod, {1, 2, 3, 0}, {9, 9, 9, 9}, {1, 1, 1, 4}},
    };
    for (const WindowExtremeCase& c : cases) {
        LibraryCall call(static_cast<int>(c.x.size()));
        ExpectSeries(call(c.id, {c.x, c.windows}), c.expected, 1e-6, c.what);
    }
}

// Prices under a thousandth lie closer together than 1e-5, prices above a
// million one float step (0.125 at 2e6) apart: the extremes are exact at
// both ends and the latest of equal values is the one the bars count from.
TEST(WindowExtreme, ExtremesAreExactForTinyAndHugeValues) {
    const std::vector<WindowExtremeCase> cases = {
        {"HHV of prices under 0.001",
         kHhv,
         {0.0005f, 0.000495f, 0.0004f, 0.00049f},
         {3, 3, 3, 3},
         {0.0005f, 0.0005f, 0.0005f, 0.000495f}},
        {"LLV of prices under 0.001",
         kLlv,
         {0.0004f, 0.000405f, 0.0005f, 0.000401f},
         {3, 3, 3, 3},
         {0.0004f, 0.0004f, 0.0004f, 0.000401f}},
        {"HHVBARS of prices under 0.001", kHhvBars, {0.0005f, 0.000495f, 0.0004f}, {3, 3, 3}, {0, 1, 2}},
        {"LLVBARS of prices under 0.001", kLlvBars, {0.0004f, 0.000405f, 0.0005f}, {3, 3, 3}, {0, 1, 2}},
        {"HHV above a million",
         kHhv,
         {2000000.125f, 2000000, 1999999.875f},
         {3, 3, 3},
         {2000000.125f, 2000000.125f, 2000000.125f}},
        {"HHVBARS above a million: the later equal high", kHhvBars, {3000000, 3000000, 1}, {3, 3, 3}, {0, 0, 1}},
        {"LLVBARS above a million: the later equal low", kLlvBars, {3000000, 3000000, 4000000}, {3, 3, 3}, {0, 0, 1}},
        {"HOD of prices under 0.001", kHod, {0.0005f, 0.000495f, 0.000498f}, {3, 3, 3}, {1, 2, 2}},
        {"LOD of prices under 0.001", kLod, {0.0005f, 0.000495f, 0.000498f}, {3, 3, 3}, {1, 1, 2}},
    };
    for (const WindowExtremeCase& c : cases) {
        LibraryCall call(static_cast<int>(c.x.size()));
        ExpectSeries(call(c.id, {c.x, c.windows}), c.expected, 0, c.what);
    }
}

TEST(WindowExtreme, WindowSeriesIsRewrittenInPlace) {
    LibraryCall call(5);
    Series x = {5, 1, 1, 1, 1};
    Series windows = {0, 0, 2, 9, 0};
    ExpectSeries(call.InPlace(kHhv, {&x, &windows}), {5, 5, 1, 5, 5}, 0, "HHV");
    // Below 1 or beyond the bars so far: the whole history up to the bar.
    ExpectSeries(Series(windows), {1, 2, 2, 4, 5}, 0, "N after HHV");
    Series none = {kNo, kNo, kNo, kNo, kNo};
    Series again = {0, 0, 0, 0, 0};
    ExpectSeries(call.InPlace(kLlv, {&none, &again}), {N, N, N, N, N}, 0, "LLV of no values");
    ExpectSeries(Series(again), {1, 2, 3, 4, 5}, 0, "N rewritten even without values");
}

TEST(WindowExtreme, ArgumentsWithoutAnyValueWriteNothing) {
    for (int32_t id : {kHhv, kHhvBars, kLlv, kLlvBars, kHod, kLod}) {
        LibraryCall call(3);
        ExpectSeries(call(id, {{kNo, NAN, kNo}, {2, 2, 2}}), {N, N, N}, 0, "function " + std::to_string(id));
    }
}

enum class Pick { High, Low, HighBars, LowBars };

// The scan of one window: the candidate moves to each later valid bar that
// equals or passes it; a candidate without value gives way to any valid bar.
std::vector<double> ScanEveryWindow(const Series& x, const Series& windows, Pick pick) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    int a = 0;
    while (a < n && !IsValidValue(x[a])) ++a;
    for (int i = a; i < n; ++i) {
        long w = static_cast<long>(windows[i]);
        if (w < 1 || windows[i] > static_cast<float>(i + 1) + kCalcEpsilon) w = i + 1;
        const int s = static_cast<int>(i - w + 1);
        int c = s;
        for (int j = s + 1; j <= i; ++j) {
            if (!IsValidValue(x[j])) continue;
            bool move = !IsValidValue(x[c]);
            const bool high = pick == Pick::High || pick == Pick::HighBars;
            move = move || (high ? x[c] <= x[j] : x[j] <= x[c]);
            if (move) c = j;
        }
        if (pick == Pick::HighBars || pick == Pick::LowBars) out[i] = i - c;
        else if (IsValidValue(x[c])) out[i] = x[c];
    }
    return out;
}

// The insertion-sorted array of HOD / LOD as written, every slot searched.
std::vector<double> RankBySortedArray(const Series& x, int Nw, bool high) {
    const int n = static_cast<int>(x.size());
    const int c = Nw > 0 && Nw < n ? Nw : n;
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> arr(c, high ? -inf : inf);
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i) {
        if (i >= c) {
            for (int k = 0; k < c; ++k) {
                if (arr[k] == x[i - c]) {
                    std::memmove(&arr[k], &arr[k] + 1, sizeof(float) * (c - k - 1));
                    break;
                }
            }
        }
        int k = 0;
        while (k < c - 1 && !(high ? arr[k] <= x[i] : arr[k] >= x[i])) ++k;
        if (k < c - 1) std::memmove(&arr[k] + 1, &arr[k], sizeof(float) * (c - 1 - k));
        arr[k] = x[i];
        out[i] = k + 1;
    }
    return out;
}

Series RandomSeries(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> pick(0, 19);
    Series x(n);
    for (int i = 0; i < n; ++i) {
        const int r = pick(random);
        // Few distinct levels, values 4e-6 apart and chains of such
        // values, equal values, and bars without value.
        x[i] = r == 0 ? kNo : r == 1 ? NAN : static_cast<float>(r % 5) + 0.000004f * static_cast<float>(r % 4);
    }
    return x;
}

TEST(WindowExtreme, StackOfSurvivorsGivesTheScanOfEveryWindow) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> window(-1, 7);
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + round * 2;
        const Series x = RandomSeries(random, n);
        Series varying(n);
        for (float& w : varying) w = static_cast<float>(window(random));
        const Series constant(n, static_cast<float>(round % 9));
        for (const Series& windows : {varying, constant}) {
            const std::string what = "round " + std::to_string(round);
            LibraryCall call(n);
            ExpectSeries(call(kHhv, {x, windows}), ScanEveryWindow(x, windows, Pick::High), 0, "HHV " + what);
            ExpectSeries(call(kLlv, {x, windows}), ScanEveryWindow(x, windows, Pick::Low), 0, "LLV " + what);
            ExpectSeries(call(kHhvBars, {x, windows}), ScanEveryWindow(x, windows, Pick::HighBars), 0,
                         "HHVBARS " + what);
            ExpectSeries(call(kLlvBars, {x, windows}), ScanEveryWindow(x, windows, Pick::LowBars), 0,
                         "LLVBARS " + what);
        }
    }
}

// The window series as HHV and its relatives rewrite it: below 1 (or no
// number) or beyond the bars so far, the whole history up to the bar.
Series PlainWindows(const Series& windows) {
    Series out = windows;
    for (size_t i = 0; i < out.size(); ++i) {
        const float whole = static_cast<float>(i + 1);
        if (!(out[i] >= 1.0f) || out[i] > whole + kCalcEpsilon) out[i] = whole;
    }
    return out;
}

// Values on every bar after `lead` bars without value, of one of four
// kinds: levels 4e-6 apart and chains of them; levels one float step apart
// above 256; infinities among small levels; a walk in steps of 0.01 that
// often comes back to a value.
Series GaplessSeries(std::mt19937& random, int n, int lead, int kind) {
    std::uniform_int_distribution<int> pick(0, 19);
    std::uniform_int_distribution<int> step(-3, 3);
    const float inf = std::numeric_limits<float>::infinity();
    Series x(n);
    int cents = 1000;
    for (int i = 0; i < n; ++i) {
        const int r = pick(random);
        switch (kind) {
            case 0: x[i] = static_cast<float>(r % 5) + 0.000004f * static_cast<float>(r % 4); break;
            case 1: x[i] = std::nextafter(300.0f, 400.0f * static_cast<float>(r % 3)); break;
            case 2: x[i] = r == 0 ? inf : r == 1 ? -inf : static_cast<float>(r % 4); break;
            default:
                cents += step(random);
                x[i] = static_cast<float>(cents) / 100;
                break;
        }
        if (i < lead) x[i] = i % 2 ? NAN : kNo;
    }
    return x;
}

// Same value or both without one: no tolerance, infinities included.
void WindowExtremeExpectExactly(const Series& got, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_FALSE(IsValidValue(got[i])) << what << " bar " << i << " = " << got[i];
        } else {
            EXPECT_EQ(got[i], static_cast<float>(expected[i])) << what << " bar " << i;
        }
    }
}

TEST(WindowExtreme, OneLengthOverSeriesWithoutGapsGivesTheScanOfEveryWindow) {
    std::mt19937 random(7);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int32_t id;
        Pick pick;
        const char* name;
    } functions[] = {{kHhv, Pick::High, "HHV"},
                     {kLlv, Pick::Low, "LLV"},
                     {kHhvBars, Pick::HighBars, "HHVBARS"},
                     {kLlvBars, Pick::LowBars, "LLVBARS"}};
    for (int round = 0; round < 36; ++round) {
        const int n = 1 + round * 6;
        const int lead = std::min(n, round % 3);
        const Series x = GaplessSeries(random, n, lead, round % 4);
        const float fn = static_cast<float>(n);
        for (float c : {-2.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.99999f, 3.0f, 3.000004f, 4.0f, 7.0f, 16.7f, fn - 1, fn,
                        fn + 3, NAN, kNo, 1e10f, inf}) {
            const Series windows(n, c);
            const Series rewritten = PlainWindows(windows);
            for (const auto& f : functions) {
                const std::string what =
                    std::string(f.name) + " round " + std::to_string(round) + " N " + std::to_string(c);
                const std::vector<double> expected = ScanEveryWindow(x, rewritten, f.pick);
                LibraryCall call(n);
                Series xs = x;
                Series ns = windows;
                WindowExtremeExpectExactly(call.InPlace(f.id, {&xs, &ns}), expected, what);
                WindowExtremeExpectExactly(ns, std::vector<double>(rewritten.begin(), rewritten.end()),
                                           what + ", N after");
                Series xu = x;
                Series nu = windows;
                WindowExtremeExpectExactly(CallUnprepared(call, f.id, &xu, &nu, 7.0f), expected, what + ", unprepared");
            }
        }
    }
}

// A window series that an earlier call rewrote means the same length again,
// and a series that holds the bar count on a bar where the length does not
// reach past the bars so far keeps that bar's own window.
TEST(WindowExtreme, RewrittenWindowsMeanTheirLengthAgain) {
    std::mt19937 random(3);
    for (int round = 0; round < 12; ++round) {
        const int n = 20 + round * 7;
        const Series x = GaplessSeries(random, n, round % 2, round % 4);
        for (float c : {0.0f, 3.0f, 8.0f, static_cast<float>(n) + 2}) {
            const std::string what = "round " + std::to_string(round) + " N " + std::to_string(c);
            const Series rewritten = PlainWindows(Series(n, c));
            LibraryCall call(n);
            Series xs = x;
            Series ns(n, c);
            call.InPlace(kHhv, {&xs, &ns});
            WindowExtremeExpectExactly(call.InPlace(kLlvBars, {&xs, &ns}), ScanEveryWindow(x, rewritten, Pick::LowBars),
                                       what + ", second call");
            WindowExtremeExpectExactly(ns, std::vector<double>(rewritten.begin(), rewritten.end()), what + ", N after");
            Series stray = rewritten;
            stray[static_cast<size_t>(n) - 5] = static_cast<float>(n - 4);
            WindowExtremeExpectExactly(call(kHhv, {x, stray}), ScanEveryWindow(x, PlainWindows(stray), Pick::High),
                                       what + ", stray bar count");
            // A window of one bar among the leading bars, where the length
            // still reaches past the bars so far.
            for (int lead = 1; lead + 1 < c && lead < n; ++lead) {
                Series oneBar = rewritten;
                oneBar[static_cast<size_t>(lead)] = 1;
                WindowExtremeExpectExactly(call(kHhv, {x, oneBar}),
                                           ScanEveryWindow(x, PlainWindows(oneBar), Pick::High),
                                           what + ", one bar's window at bar " + std::to_string(lead));
            }
        }
    }
}

// Every length from 1 to beyond the series, so that blocks come in every
// count: several run side by side, some alone, the last one cut short.
TEST(WindowExtreme, EveryLengthOverSeriesWithoutGapsGivesTheScanOfEveryWindow) {
    std::mt19937 random(5);
    const struct {
        int32_t id;
        Pick pick;
    } functions[] = {{kHhv, Pick::High}, {kLlv, Pick::Low}, {kHhvBars, Pick::HighBars}, {kLlvBars, Pick::LowBars}};
    for (int n = 1; n <= 48; ++n) {
        const Series x = GaplessSeries(random, n, n % 3 == 0 ? 2 : 0, n % 4);
        for (int w = 1; w <= n + 1; ++w) {
            const Series windows(n, static_cast<float>(w));
            const std::vector<double> expected[] = {
                ScanEveryWindow(x, windows, Pick::High), ScanEveryWindow(x, windows, Pick::Low),
                ScanEveryWindow(x, windows, Pick::HighBars), ScanEveryWindow(x, windows, Pick::LowBars)};
            for (int f = 0; f < 4; ++f) {
                LibraryCall call(n);
                Series xs = x;
                Series ns = windows;
                WindowExtremeExpectExactly(
                    call.InPlace(functions[f].id, {&xs, &ns}), expected[f],
                    "function " + std::to_string(f) + " n " + std::to_string(n) + " N " + std::to_string(w));
            }
        }
    }
}

TEST(WindowExtreme, SeriesWithGapsOrChangingLengthsWriteEveryBar) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> window(-1, 9);
    for (int round = 0; round < 30; ++round) {
        const int n = 1 + round * 3;
        const Series x = RandomSeries(random, n);
        Series varying(n);
        for (float& w : varying) w = static_cast<float>(window(random));
        for (const Series& windows : {varying, Series(n, 4.0f)}) {
            const std::string what = "round " + std::to_string(round);
            const Series rewritten = PlainWindows(windows);
            for (auto [id, pick] : {std::pair{kHhv, Pick::High},
                                    {kLlv, Pick::Low},
                                    {kHhvBars, Pick::HighBars},
                                    {kLlvBars, Pick::LowBars}}) {
                LibraryCall call(n);
                Series xu = x;
                Series nu = windows;
                WindowExtremeExpectExactly(CallUnprepared(call, id, &xu, &nu, 7.0f),
                                           ScanEveryWindow(x, rewritten, pick),
                                           what + " function " + std::to_string(id));
            }
        }
    }
}

TEST(WindowExtreme, RanksMatchTheFullSortedArray) {
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + round * 2;
        Series x = RandomSeries(random, n);
        for (float& v : x) {
            if (std::isnan(v)) v = 2.5f;  // NaN aside: the array keeps no order with it
        }
        x[0] = 1;
        const int Nw = round % 7;
        LibraryCall call(n);
        const std::string what = "round " + std::to_string(round) + " N " + std::to_string(Nw);
        const Series windows(n, static_cast<float>(Nw));
        ExpectSeries(call(kHod, {x, windows}), RankBySortedArray(x, Nw, true), 0, "HOD " + what);
        ExpectSeries(call(kLod, {x, windows}), RankBySortedArray(x, Nw, false), 0, "LOD " + what);
    }
}

}  // namespace
}  // namespace formulatest
