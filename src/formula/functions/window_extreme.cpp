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
//
// The common case, one window length on every bar over a series without
// gaps, goes without the stack's data-dependent branches. Blocks of the
// window's length are laid from the first valid bar; a window then is the
// tail of one block (A) followed by the head of the next (B). The scan of A
// ends on A's first survivor, F; it stays there through B unless some bar
// of B displaces it, and any bar does exactly when B's extreme does (the
// displacing test is monotonic in the displacing value). Otherwise it ends
// where the scan of B alone ends (the first bar of B that displaces F also
// displaces every bar of B before it). So a backward pass per block gives
// F for every tail, a forward pass gives the scan of every head and its
// extreme, and each bar picks one of the two with a comparison.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <bit>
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

// The extreme that decides whether any bar of a set displaces a candidate:
// the highest value for the High picks, the lowest for the Low picks.
template <Pick kPick>
inline float Extreme(float a, float b) {
    return kPick == Pick::High || kPick == Pick::HighBars ? std::max(a, b) : std::min(a, b);
}

// Truncation of a window length already rewritten to 1 .. i + 1.
inline int WindowLength(float v) { return static_cast<int>(v); }

// a where `first`, else b, without a branch: the choice follows the data.
inline float Choose(bool first, float a, float b) {
    const uint32_t mask = 0u - static_cast<uint32_t>(first);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(a) & mask) | (std::bit_cast<uint32_t>(b) & ~mask));
}
inline int Choose(bool first, int a, int b) {
    const int mask = -static_cast<int>(first);
    return (a & mask) | (b & ~mask);
}

// Whether every element of x[0, n) holds the same bits as x[0].
bool AllSame(const float* x, int n) {
    const uint32_t first = std::bit_cast<uint32_t>(x[0]);
    uint32_t differ = 0;
    for (int i = 0; i < n; ++i) differ |= std::bit_cast<uint32_t>(x[i]) ^ first;
    return differ == 0;
}

// The rewrite of a window series holding c on every bar. Only the leading
// bars where c exceeds the bars so far change (the bound grows with the
// bar), unless c is below 1, which rewrites them all. Returns the window
// length that results, 0 for the whole history.
int RewriteConstantWindows(float* N, int n) {
    const float c = N[0];
    if (TruncToInt(c) < 1) {
        for (int i = 0; i < n; ++i) N[i] = static_cast<float>(i + 1);
        return 0;
    }
    for (int i = 0; i < n && c > static_cast<float>(i + 1) + kCalcEpsilon; ++i) N[i] = static_cast<float>(i + 1);
    return TruncToInt(c);
}

// The result at bar i for the candidate at bar `at` holding `value`.
template <Pick kPick>
inline float Picked(int i, int at, float value) {
    return kPick == Pick::High || kPick == Pick::Low ? value : static_cast<float>(i - at);
}

// The windows of length w (0: the whole history) over x[a, n), all valid,
// by blocks as the top of this file describes. For the block before the
// current one, starting at B, tailValue / tailBar [t] hold where the scan of
// B+t .. B+length-1 ends.
template <Pick kPick>
void BlockedWindows(const float* x, int a, int n, int w, float* out) {
    const int length = w < 1 || w > n - a ? n - a : w;
    std::vector<float> tailValue(static_cast<size_t>(length));
    std::vector<int> tailBar(static_cast<size_t>(length));
    for (int block = a; block < n; block += length) {
        const int end = std::min(n, block + length);
        float headValue = x[block];
        int headBar = block;
        float extreme = x[block];
        if (block == a) {
            out[block] = Picked<kPick>(block, block, headValue);
            for (int i = block + 1; i < end; ++i) {
                const float v = x[i];
                const bool moves = Displaces<kPick>(headValue, v);
                headValue = moves ? v : headValue;
                headBar = moves ? i : headBar;
                out[i] = Picked<kPick>(i, headBar, headValue);
            }
        } else {
            // Bar block+t: the tail from block-length+t+1 and the head up to
            // block+t; the last bar's window is the whole block.
            const int last = block + length - 1;
            for (int i = block; i < end; ++i) {
                const float v = x[i];
                const bool moves = Displaces<kPick>(headValue, v);
                headValue = moves ? v : headValue;
                headBar = moves ? i : headBar;
                extreme = Extreme<kPick>(extreme, v);
                if (i == last) {
                    out[i] = Picked<kPick>(i, headBar, headValue);
                    break;
                }
                const int t = i - block + 1;
                const bool stays = !Displaces<kPick>(tailValue[t], extreme);
                out[i] = Picked<kPick>(i, Choose(stays, tailBar[t], headBar), Choose(stays, tailValue[t], headValue));
            }
        }
        if (end - block < length) break;
        // The scan of each tail of this block, from the last bar back: a
        // bar that nothing after it displaces is where its tail's scan ends.
        float tail = x[end - 1];
        int tailAt = end - 1;
        float after = x[end - 1];
        for (int s = end - 2; s > block; --s) {
            const float v = x[s];
            const bool survives = !Displaces<kPick>(v, after);
            tail = survives ? v : tail;
            tailAt = survives ? s : tailAt;
            after = Extreme<kPick>(after, v);
            tailValue[s - block] = tail;
            tailBar[s - block] = tailAt;
        }
        if (length > 1) {
            tailValue[length - 1] = x[end - 1];
            tailBar[length - 1] = end - 1;
        }
    }
}

// The windows of any lengths over a series with gaps: the stack of
// survivors.
template <Pick kPick>
void SurvivorWindows(const float* x, int a, int n, const float* N, float* out) {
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
}

// Bars before the first valid one have no value; every bar is written.
template <Pick kPick>
int WindowExtreme(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    float* N = args[1];
    const int a = FirstValid(x, n);
    // Beyond 2^24 bars the bar numbers stop being exact floats, and with
    // them the rewritten lengths; the stack takes those series.
    if (n <= (1 << 24) && AllSame(N, n) && FirstWithoutValue(x, a, n) == n) {
        const int w = RewriteConstantWindows(N, n);
        FillNoValue(out, static_cast<size_t>(a));
        if (a < n) BlockedWindows<kPick>(x, a, n, w, out);
        return 0;
    }
    RewriteWindows(N, n);
    FillNoValue(out, static_cast<size_t>(n));
    if (a < n) SurvivorWindows<kPick>(x, a, n, N, out);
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

constexpr uint32_t kAll = kCalcWritesEveryBar;

const CalcFunctionBinding kBindings[] = {
    {1068, WindowExtreme<Pick::High>, kAll},     {1071, WindowExtreme<Pick::Low>, kAll},
    {1069, WindowExtreme<Pick::HighBars>, kAll}, {1072, WindowExtreme<Pick::LowBars>, kAll},
    {1070, Rank<true>},                          {1073, Rank<false>},
};

}  // namespace

const CalcFunctionFamily g_windowExtremeFunctions = {kBindings, sizeof kBindings / sizeof kBindings[0]};
