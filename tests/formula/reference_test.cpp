// References and accumulation: the out-of-range rules of REF, REFV, REFX
// and REFXV, REFDATE on dated bars, SUM, MULAR and DMA, bars without value,
// and the window sums and products against plain per-window loops.
#include "library_call.h"

#include <random>

namespace formulatest {
namespace {

// These ids select the function that LibraryCall runs on a set of input series, one value per bar.
// ExpectSeries then compares the result bar by bar, with N in the expected values meaning that the
// bar must have no value and kNo marking such a bar in the input. Hand-worked tables pin down the
// edge rules, while random series are checked against loops that add or multiply each window
// afresh.
constexpr int32_t kRef = 1075, kRefV = 1076, kRefX = 1106, kRefXV = 1077, kRefDate = 1078, kSum = 1079, kMular = 1080,
                  kDma = 1088;

struct ReferenceCase {
    const char* what;
    int32_t id;
    // Arguments in the function's own order. Each series needs as many bars as `expected`, whose
    // size sets the length of the call.
    std::vector<Series> args;
    std::vector<double> expected;
};

TEST(Reference, ExampleVectors) {
    // Two traces: REF with counts 0, 1, 0, 3 reads bars 0, 0, 2 and 0 of 1, 2, 3, 4, giving 1, 1,
    // 3, 1. DMA with A=0.5 gives 0.5 * 20 + 0.5 * 10 = 15, then 0.5 * 30 + 0.5 * 15 = 22.5.
    const std::vector<ReferenceCase> cases = {
        {"REF by 2: bars 0 and 1 repeat X[0]", kRef, {{10, 20, 30, 40}, {2, 2, 2, 2}}, {10, 10, 10, 20}},
        {"REFV by 2 leaves them empty", kRefV, {{10, 20, 30, 40}, {2, 2, 2, 2}}, {N, N, 10, 20}},
        {"REFX by 1: the last bar is empty", kRefX, {{10, 20, 30}, {1, 1, 1}}, {20, 30, N}},
        {"REFXV by 1 repeats the bar before", kRefXV, {{10, 20, 30}, {1, 1, 1}}, {20, 30, 30}},
        {"REF starts where X and N have values", kRef, {{kNo, 5, 6}, {1, 1, 1}}, {N, N, 5}},
        {"REF by a negative count is out of range", kRef, {{1, 2}, {-1, -1}}, {1, 1}},
        {"REFV by a negative count", kRefV, {{1, 2}, {-1, -1}}, {N, N}},
        {"REF with a count per bar", kRef, {{1, 2, 3, 4}, {0, 1, 0, 3}}, {1, 1, 3, 1}},
        {"REF where N has no value repeats", kRef, {{1, 2, 3}, {0, kNo, 1}}, {1, 1, 2}},
        {"REFX with a count per bar, truncated", kRefX, {{1, 2, 3, 4}, {2.9f, 0, 1, 0}}, {3, 2, 4, 4}},
        {"SUM, N=2", kSum, {{1, 2, 3, 4, 5}, {2, 2, 2, 2, 2}}, {1, 3, 5, 7, 9}},
        {"SUM, N=0: the running sum", kSum, {{1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}}, {1, 3, 6, 10, 15}},
        {"SUM: windows start at bar 1 and at the first valid bar", kSum, {{kNo, 2, 3, 4}, {2, 2, 2, 2}}, {N, 2, 5, 7}},
        {"SUM: values without value add nothing", kSum, {{1, kNo, 3}, {0, 0, 0}}, {1, 1, 4}},
        {"SUM with a window per bar", kSum, {{1, 2, 3, 4}, {1, 3, 1, 3}}, {1, 3, 3, 9}},
        {"MULAR, N=0: running product", kMular, {{2, 3, kNo, 4}, {0, 0, 0, 0}}, {2, 6, 6, 24}},
        {"MULAR, N=2", kMular, {{2, 3, 4, 5}, {2, 2, 2, 2}}, {N, 6, 12, 20}},
        {"MULAR, N=3, no value counts as 1", kMular, {{2, kNo, 3, 4}, {3, 3, 3, 3}}, {N, N, 6, 12}},
        {"MULAR, N beyond the bars: only the 1s before a", kMular, {{kNo, 2}, {5, 5}}, {1, N}},
        {"MULAR, negative N writes nothing", kMular, {{2, 3}, {-1, -1}}, {N, N}},
        {"DMA, A=0.5", kDma, {{10, 20, 30}, {0.5f, 0.5f, 0.5f}}, {10, 15, 22.5}},
        {"DMA, A outside (0, 1) takes X", kDma, {{10, 20, 30}, {0.5f, 1, 0}}, {10, 20, 30}},
        {"DMA starts where X and A have values", kDma, {{10, 20, 30}, {kNo, 0.5f, 0.5f}}, {N, 20, 25}},
        {"DMA: a gap leaves no value and the average goes on", kDma, {{10, kNo, 30}, {0.5f, 0.5f, 0.5f}}, {10, N, 20}},
    };
    for (const ReferenceCase& c : cases) {
        LibraryCall call(static_cast<int>(c.expected.size()));
        ExpectSeries(call(c.id, c.args), c.expected, 1e-5, c.what);
    }
}

TEST(Reference, ArgumentsWithoutAnyValueWriteNothing) {
    for (int32_t id : {kRef, kRefV, kRefX, kRefXV, kSum, kMular, kDma}) {
        LibraryCall call(3);
        // With no valid bar at all, MULAR also writes nothing, although it writes 1s before a
        // first valid bar that does exist.
        ExpectSeries(call(id, {{kNo, NAN, kNo}, {1, 1, 1}}), {N, N, N}, 0, "X, function " + std::to_string(id));
        if (id == kMular) continue;  // its N is read at the last bar only
        // SUM is the exception: without a usable N it falls back to the running sum 1, 3, 6.
        ExpectSeries(call(id, {{1, 2, 3}, {kNo, kNo, kNo}}),
                     id == kSum ? std::vector<double>{1, 3, 6} : std::vector<double>{N, N, N}, 0,
                     "N, function " + std::to_string(id));
    }
}

TEST(Reference, RefDateTakesTheLastBarOnOrBeforeTheDate) {
    // Bars of 2024-01-02, 01-03 and 01-04; DATE of 2024-01-03 is 1240103.
    LibraryCall call(DailyCloses({1, 2, 3}), "600000", 1);
    // These values differ from the closes, so the result shows which bar the date picked.
    const Series x = {7, 8, 9};
    ExpectSeries(call(kRefDate, {x, call.Fill(1240103)}), {8, 8, 8}, 0, "on the date");
    ExpectSeries(call(kRefDate, {x, call.Fill(1240103.9f)}), {8, 8, 8}, 0, "D truncated");
    ExpectSeries(call(kRefDate, {x, call.Fill(1240110)}), {9, 9, 9}, 0, "after the last bar");
    ExpectSeries(call(kRefDate, {x, call.Fill(1231231)}), {N, N, N}, 0, "before the first bar");
    ExpectSeries(call(kRefDate, {x, call.Fill(kNo)}), {N, N, N}, 0, "D without value");
    // A bar dated before 1900 compares as a huge unsigned number.
    std::vector<CallerBar> old = DailyCloses({1, 2});
    // Counted from 1900 this date is negative, and read as unsigned it lies after every date asked
    // for. The search therefore settles on bar 0 and gives 5.
    old[1].date = 18991231;
    LibraryCall oldCall(old, "600000", 1);
    ExpectSeries(oldCall(kRefDate, {{5, 6}, oldCall.Fill(1240103)}), {5, 5}, 0, "pre-1900 bar skipped");
}

std::vector<double> SumByLoop(const Series& x, const Series& w) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    int a = 0;
    while (a < n && !IsValidValue(x[a])) ++a;
    double run = 0;
    // First the running sum from the first valid bar goes everywhere; the next loop replaces it
    // where a full window fits.
    for (int i = a; i < n; ++i) {
        run += IsValidValue(x[i]) ? x[i] : 0;
        out[i] = run;
    }
    for (int b = n - 1; b >= a; --b) {
        const long N = static_cast<long>(w[b]);
        const long s = b - N + 1;
        // A window reaching back to bar 0 or before the first valid bar keeps the running sum,
        // which equals the window cut off there. N below 1 keeps it too.
        if (N < 1 || s < 1 || s < a) continue;
        double sum = 0;
        for (long k = s; k <= b; ++k) sum += IsValidValue(x[k]) ? x[k] : 0;
        out[b] = sum;
    }
    return out;
}

std::vector<double> MularByLoop(const Series& x, int Nw) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    int a = 0;
    while (a < n && !IsValidValue(x[a])) ++a;
    for (int i = 0; i < a; ++i) out[i] = 1;
    // Needs Nw of at least 1, as j indexes `out` from Nw - 1. Bars from the first valid one up to
    // there stay empty: unlike SUM, there is no partial result.
    for (int j = Nw - 1; j < n; ++j) {
        double p = 1;
        for (int k = j - Nw + 1; k <= j; ++k) p *= IsValidValue(x[k]) ? x[k] : 1;
        out[j] = p;
    }
    return out;
}

TEST(Reference, WindowSumsAndProductsMatchPlainLoops) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + round * 3;
        Series x(n);
        Series w(n);
        for (int i = 0; i < n; ++i) {
            const int r = pick(random);
            // One bar in ten on average has no value; the others run from 0.75 to 2.75 in quarter
            // steps, which float holds exactly.
            x[i] = r == 0 ? kNo : 0.5f + 0.25f * static_cast<float>(r);
            // Windows run from -1 to 8, so the fallback for N below 1 is drawn as well.
            w[i] = static_cast<float>(pick(random) - 1);
        }
        LibraryCall call(n);
        const std::string what = "round " + std::to_string(round);
        ExpectSeries(call(kSum, {x, w}), SumByLoop(x, w), 1e-3, "SUM " + what);
        // The remainder is below min(n, 6), so the window is 1 to 6 bars and never longer than the
        // series.
        const int Nw = 1 + round % std::min(n, 6);
        ExpectSeries(call(kMular, {x, Series(n, static_cast<float>(Nw))}), MularByLoop(x, Nw), 1e-3, "MULAR " + what);
    }
}

}  // namespace
}  // namespace formulatest
