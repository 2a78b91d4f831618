// Window extremes: HHV, LLV, HHVBARS, LLVBARS, HOD and LOD.
//
// HHV and its relatives pick, in the window i-N+1..i, the candidate that a
// scan from the window's first bar ends on: the candidate moves to a later
// bar whenever that bar's value passes the candidate's within the 1e-5
// tolerance, so among equal values the latest wins. Only valid values take
// part: a bar without value never displaces a valid candidate, and a window
// without any valid value keeps its first bar.
//
// Scanning every window costs n times the window. Instead the scan's end
// point is kept for all windows at once: a bar that survives (no later bar
// up to i displaces it) is kept on a stack, and the scan of a window ends
// on the first survivor at or after the window's first bar. A survivor is
// displaced only by a bar that also displaces every later survivor (the
// survivors' values fall, within the tolerance, along the stack), so each
// new bar pops from the top, and the whole series costs linear time. The
// tolerance comparisons are the scan's own, so the results are the scan's.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The window lengths, rewritten in the caller's series: below 1 or beyond
// the bars so far means the whole history up to the bar.
void RewriteWindows(float* N, int n) {
    for (int i = 0; i < n; ++i) {
        const float whole = static_cast<float>(i + 1);
        if (TruncToInt(N[i]) < 1 || N[i] > whole + kCalcEpsilon) N[i] = whole;
    }
}

enum class Pick { High, Low, HighBars, LowBars };

// Whether the value at j displaces the candidate value c (both valid).
template <Pick kPick>
inline bool Displaces(float c, float j) {
    switch (kPick) {
        case Pick::High:
        case Pick::HighBars: return c < j + kCalcEpsilon;
        case Pick::Low: return !(c <= j - kCalcEpsilon);
        case Pick::LowBars: return j < c + kCalcEpsilon;
    }
    return false;
}

// Truncation of a window length already rewritten to 1 .. i + 1.
inline int WindowLength(float v) { return static_cast<int>(v); }

template <Pick kPick>
int WindowExtreme(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    float* N = args[1];
    RewriteWindows(N, n);
    const int a = FirstValid(x, n);
    if (a >= n) return 0;
    // Survivors with their values, so that popping reads no other memory.
    struct Survivor {
        int bar;
        float value;
    };
    std::vector<Survivor> survivors;
    survivors.reserve(static_cast<size_t>(n - a));
    size_t front = 0;  // first survivor at or after the previous window start
    int previousStart = 0;
    for (int i = a; i < n; ++i) {
        const float v = x[i];
        if (IsValidValue(v)) {
            while (!survivors.empty() && Displaces<kPick>(survivors.back().value, v)) survivors.pop_back();
            front = std::min(front, survivors.size());
            survivors.push_back({i, v});
        }
        const int start = i - WindowLength(N[i]) + 1;
        if (start >= previousStart) {
            while (front < survivors.size() && survivors[front].bar < start) ++front;
        } else {
            front = static_cast<size_t>(
                std::lower_bound(survivors.begin(), survivors.end(), start,
                                 [](const Survivor& s, int bar) { return s.bar < bar; }) -
                survivors.begin());
        }
        previousStart = start;
        const int candidate = front < survivors.size() ? survivors[front].bar : start;
        switch (kPick) {
            case Pick::High:
                if (IsValidValue(x[candidate])) out[i] = x[candidate];
                break;
            case Pick::Low: out[i] = x[candidate]; break;
            case Pick::HighBars:
            case Pick::LowBars: out[i] = static_cast<float>(i - candidate); break;
        }
    }
    return 0;
}

// HOD / LOD: the rank of X among the window's last c values, kept in an
// insertion-sorted array (descending for HOD, ascending for LOD) that starts
// filled with the infinity no value can pass. The value leaving the window
// takes out the first entry within 1e-5 of it; the new value goes before
// the first of the first c-1 entries it passes by 1e-5. Entries beyond
// `live` still hold the filling, so only the live part is searched and
// moved.
template <bool kHigh>
int Rank(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    if (FirstValid(x, n) >= n) return 0;
    int32_t N = 0;
    LastCount(args[1], n, &N);
    const int c = N > 0 && N < n ? N : n;
    const float filler = kHigh ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    std::vector<float> sorted(static_cast<size_t>(c), filler);
    float* arr = sorted.data();
    int live = 0;
    auto below = [](float entry, float threshold) { return kHigh ? entry < threshold : entry > threshold; };
    for (int i = 0; i < n; ++i) {
        if (i >= c) {
            const float leaving = x[i - c];
            for (int k = 0; k < live; ++k) {
                if (std::fabs(arr[k] - leaving) < kCalcEpsilon) {
                    std::memmove(arr + k, arr + k + 1, sizeof(float) * static_cast<size_t>(live - k - 1));
                    if (live < c) arr[--live] = filler;
                    break;
                }
            }
        }
        const float v = x[i];
        const float threshold = kHigh ? v + kCalcEpsilon : v - kCalcEpsilon;
        const int searched = std::min(live, c - 1);
        int k = 0;
        while (k < searched && !below(arr[k], threshold)) ++k;
        if (k == searched && searched == live && live < c - 1 && !below(filler, threshold)) {
            // Nothing of the filling is passed either: the value goes last.
            k = c - 1;
            live = c;
        }
        const int end = std::min(live, c - 1);
        if (k < end) std::memmove(arr + k + 1, arr + k, sizeof(float) * static_cast<size_t>(end - k));
        arr[k] = v;
        live = std::min(live + 1, c);
        out[i] = static_cast<float>(k + 1);
    }
    return 0;
}

const CalcFunctionBinding kBindings[] = {
    {1068, WindowExtreme<Pick::High>},    {1071, WindowExtreme<Pick::Low>}, {1069, WindowExtreme<Pick::HighBars>},
    {1072, WindowExtreme<Pick::LowBars>}, {1070, Rank<true>},               {1073, Rank<false>},
};

}  // namespace

const CalcFunctionFamily g_windowExtremeFunctions = {kBindings, sizeof kBindings / sizeof kBindings[0]};
