// Run conditions: UPNDAY, DOWNNDAY, NDAY, EXIST, EVERY and LAST on the
// definitions' example vectors, bars without value, and LAST against a
// plain scan of each range.
#include "library_call.h"

#include <random>

namespace formulatest {
namespace {

// The functions are run by id through LibraryCall and must answer exactly 1 or 0 on each bar, or
// no value where the condition cannot be judged yet. A table fixes where each function starts,
// what resets its count and how missing values are treated. LAST, whose range is set by two
// arguments, is also compared with a direct scan on random series.
constexpr int32_t kUpNDay = 1114, kDownNDay = 1115, kNDay = 1116, kExist = 1117, kEvery = 1118, kLast = 1119;

struct RunConditionCase {
    const char* what;
    int32_t id;
    std::vector<Series> args;
    std::vector<double> expected;
};

TEST(RunCondition, ExampleVectors) {
    // UPNDAY counts rises between neighbours, so N=3 on 1..5 first gives 1 at bar 3, after three
    // rises; NDAY counts bars, so N=2 is met at bar 1. EVERY leaves out the first bar: with N=2 on
    // 1, 1, 1 the count is 1 at bar 1 and 2 at bar 2.
    const std::vector<RunConditionCase> cases = {
        {"UPNDAY N=3 on 1..5", kUpNDay, {{1, 2, 3, 4, 5}, Series(5, 3)}, {N, N, 0, 1, 1}},
        {"UPNDAY: a flat pair breaks the run", kUpNDay, {{1, 2, 2.000005f, 3, 4}, Series(5, 2)}, {N, 0, 0, 0, 1}},
        {"UPNDAY: N beyond the bars writes nothing", kUpNDay, {{1, 2, 3, 4}, Series(4, 5)}, {N, N, N, N}},
        {"UPNDAY: N=0 writes nothing", kUpNDay, {{1, 2, 3}, Series(3, 0)}, {N, N, N}},
        {"UPNDAY from the first valid bar", kUpNDay, {{kNo, 1, 2, 3}, Series(4, 1)}, {N, 0, 1, 1}},
        {"DOWNNDAY N=2", kDownNDay, {{5, 4, 3, 3, 2}, Series(5, 2)}, {N, 0, 1, 0, 0}},
        {"NDAY N=2, X > Y on bars 0..3", kNDay, {{2, 2, 2, 2}, {1, 1, 1, 1}, Series(4, 2)}, {N, 1, 1, 1}},
        {"NDAY: an equal bar resets", kNDay, {{2, 2, 1, 2}, {1, 1, 1, 1}, Series(4, 2)}, {N, 1, 0, 0}},
        {"NDAY from the first bar where both have values", kNDay, {{2, 2, 2}, {kNo, 1, 1}, Series(3, 1)}, {N, 1, 1}},
        {"EXIST N=2 on 1,0,0,1", kExist, {{1, 0, 0, 1}, Series(4, 2)}, {1, 1, 0, 1}},
        {"EXIST: the no-value marker passes", kExist, {{0, kNo, 0, 0}, Series(4, 2)}, {0, 1, 1, 0}},
        {"EVERY N=1 on 1,1,0,1", kEvery, {{1, 1, 0, 1}, Series(4, 1)}, {N, 1, 0, 1}},
        {"EVERY N=2", kEvery, {{1, 1, 1, 0, 1, 1}, Series(6, 2)}, {N, 0, 1, 0, 0, 1}},
        {"EVERY: N below 1 gives 0 and keeps the count", kEvery, {{1, 1, 1, 1}, {2, 2, 0, 2}}, {N, 0, 0, 1}},
        {"EVERY: no value counts as nonzero", kEvery, {{1, kNo, 1}, Series(3, 2)}, {N, 0, 1}},
        {"LAST A=0, B=0", kLast, {{1, 1, 0, 1}, Series(4, 0), Series(4, 0)}, {1, 1, 0, 0}},
        {"LAST A=2, B=1", kLast, {{1, 1, 1, 0, 1, 1}, Series(6, 2), Series(6, 1)}, {1, 1, 1, 1, 0, 0}},
        {"LAST: a range past the last bar ends there", kLast, {{1, 0}, Series(2, 0), Series(2, -5)}, {0, 0}},
        {"LAST: no value counts as nonzero", kLast, {{1, kNo, 1}, Series(3, 0), Series(3, 0)}, {1, 1, 1}},
    };
    for (const RunConditionCase& c : cases) {
        LibraryCall call(static_cast<int>(c.expected.size()));
        ExpectSeries(call(c.id, c.args), c.expected, 0, c.what);
    }
}

TEST(RunCondition, ArgumentsWithoutAnyValueWriteNothing) {
    // Mixes the marker and NaN, as both must count as no value.
    const Series none = {kNo, NAN, kNo};
    const Series two = Series(3, 2);
    const std::vector<std::pair<int32_t, std::vector<Series>>> calls = {
        {kUpNDay, {none, two}},          {kDownNDay, {none, two}},     {kNDay, {none, two, two}},
        {kNDay, {two, none, two}},       {kExist, {none, two}},        {kEvery, {none, two}},
        {kLast, {none, two, two}},       {kUpNDay, {{1, 2, 3}, none}}, {kExist, {{1, 1, 1}, none}},
        {kLast, {{1, 1, 1}, none, two}},
    };
    for (const auto& [id, args] : calls) {
        LibraryCall call(3);
        ExpectSeries(call(id, args), {N, N, N}, 0, "function " + std::to_string(id));
    }
}

std::vector<double> LastByScan(const Series& x, int A, int B) {
    const int n = static_cast<int>(x.size());
    std::vector<double> out(n, NAN);
    int a = 0;
    while (a < n && !IsValidValue(x[a])) ++a;
    for (int i = a; i < n; ++i) {
        // A=0 means from the first valid bar, and a start before that bar is moved up to it. With
        // A=2 and B=1, bar 4 covers bars 2 and 3.
        const int start = A != 0 && i - A > a ? i - A : a;
        // A negative B reaches past bar i, so the end is held at the last bar.
        const int end = std::min(i - B, n - 1);
        // An empty range gives 1: with A=2 and B=1, bar 0 would end at -1, and the loop never
        // runs.
        bool all = true;
        // Written as a negated "less than" so that NaN, which fails every comparison, counts as
        // nonzero.
        for (int k = start; k <= end; ++k) all = all && !(std::fabs(x[k]) < kCalcEpsilon);
        out[i] = all ? 1 : 0;
    }
    return out;
}

TEST(RunCondition, LastMatchesAScanOfEachRange) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int round = 0; round < 50; ++round) {
        const int n = 1 + round;
        Series x(n);
        for (float& v : x) {
            const int r = pick(random);
            v = r == 0 ? 0.0f : r == 1 ? kNo : 1.0f;
        }
        // A runs from -1 to 3 and B from -1 to 2. Their cycles of 5 and 4 rounds meet in all 20
        // pairs every 20 rounds, so 50 rounds cover each pair at least twice, with different
        // lengths.
        const int A = round % 5 - 1;
        const int B = round % 4 - 1;
        LibraryCall call(n);
        ExpectSeries(call(kLast, {x, Series(n, static_cast<float>(A)), Series(n, static_cast<float>(B))}),
                     LastByScan(x, A, B), 0, "round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace formulatest
