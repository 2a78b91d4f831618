// Window extremes: HHV, LLV, HHVBARS, LLVBARS, HOD and LOD.
//
// HHV and its relatives pick, in the window i-N+1..i, the candidate that a
// scan from the window's first bar ends on: the candidate moves to a later
// bar whenever that bar's value reaches the candidate's (equals or passes
// it), so the result is the exact extreme and among equal values the latest
// wins. Only valid values take part: a bar without value never displaces a
// valid candidate, and a window without any valid value keeps its first
// bar.
//
// Scanning every window costs n times the window. Instead the scan's end
// point is kept for all windows at once: a bar that survives (no later bar
// up to i displaces it) is kept on a stack, and the scan of a window ends
// on the first survivor at or after the window's first bar. A survivor is
// displaced only by a bar that also displaces every later survivor (the
// survivors' values fall strictly along the stack), so each new bar pops
// from the top, and the whole series costs linear time. The comparisons are
// the scan's own, so the results are the scan's.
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
#include <iterator>
#include <limits>
#include <memory>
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

// Whether the value at j displaces the candidate value c (both valid): it
// equals or passes it. No tolerance: a maximum of values far below 1e-5
// apart, such as prices under a thousandth, is still their maximum.
template <Pick kPick>
inline bool Displaces(float c, float j) {
    return kPick == Pick::High || kPick == Pick::HighBars ? c <= j : j <= c;
}

// The extreme that decides whether any bar of a set displaces a candidate:
// the highest value for the High picks, the lowest for the Low picks.
template <Pick kPick>
inline float WindowExtremeOf(float a, float b) {
    return kPick == Pick::High || kPick == Pick::HighBars ? std::max(a, b) : std::min(a, b);
}

// Truncation of a window length already rewritten to 1 .. i + 1.
inline int ExtremeWindowLength(float v) { return static_cast<int>(v); }

// a where `first`, else b, without a branch: the choice follows the data.
inline int ChooseExtreme(bool first, int a, int b) {
    const int mask = -static_cast<int>(first);
    return (a & mask) | (b & ~mask);
}

// OneWindowLength for a c below 1, the whole history on every bar: each bar
// holds c or its bar count i + 1.
CALC_WIDE_LOOP bool WholeHistoryEveryBar(const float* N, int n) {
    const uint32_t bits = std::bit_cast<uint32_t>(N[n - 1]);
    uint32_t differ = 0;
    for (int i = 0; i < n; ++i) {
        const bool rewritten = N[i] == static_cast<float>(i + 1);
        differ |= static_cast<uint32_t>(std::bit_cast<uint32_t>(N[i]) != bits) & static_cast<uint32_t>(!rewritten);
    }
    return differ == 0;
}

// Whether the window series means one length c = N[n - 1] on every bar:
// each bar holds c, or the bar count i + 1 where the rewrite gives that
// anyway (c below 1, or beyond the bars so far). A series holding one value
// is such a series, and so is one this rewrite has already been through.
bool OneWindowLength(const float* N, int n) {
    const float c = N[n - 1];
    if (TruncToInt(c) < 1) return WholeHistoryEveryBar(N, n);
    // The bars so far stay below c only on the leading bars (the bound
    // grows with the bar); from the first bar that reaches it on, every bar
    // must hold c itself, which its bits tell.
    const uint32_t bits = std::bit_cast<uint32_t>(c);
    int i = 0;
    for (; i < n && c > static_cast<float>(i + 1) + kCalcEpsilon; ++i) {
        if (std::bit_cast<uint32_t>(N[i]) != bits && N[i] != static_cast<float>(i + 1)) return false;
    }
    return i == n || SameOnEveryBar(N + i, n - i);
}

// The rewrite of a window series meaning the one length c. Only the leading
// bars where c exceeds the bars so far change (the bound grows with the
// bar), unless c is below 1, which rewrites them all. Returns the window
// length that results, 0 for the whole history.
int RewriteConstantWindows(float* N, int n, float c) {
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

// Where the scans of the tails of blocks end: for a bar s inside a whole
// block (not its first bar), the scan from s to the block's last bar ends
// on tailValue[s] / tailBar[s]. tailBar is kept for the bar-count picks
// only.
struct Tails {
    float* value;
    int* bar;
};

constexpr bool CountsBars(Pick pick) { return pick == Pick::HighBars || pick == Pick::LowBars; }

// The blocks' chains of comparisons depend bar on bar within a block but
// not across blocks, so the passes below run kLanes blocks side by side:
// their chains then overlap instead of each waiting on the one before.
constexpr int kLanes = 4;

// The tails of kLanesNow whole blocks of `length` bars from `first`, one
// after another: from each block's last bar back, a bar that nothing after it
// displaces is where its tail's scan ends. The value that scan ends on is
// the extreme of the bars after (the highest for the High picks, the lowest
// for the Low picks), so a bar is told against it: no second running
// extreme.
template <Pick kPick, int kLanesNow>
CALC_WIDE_LOOP void TailPass(const float* x, int first, int length, Tails tails) {
    float tail[kLanesNow];
    int tailAt[kLanesNow];
    for (int lane = 0; lane < kLanesNow; ++lane) {
        const int last = first + lane * length + length - 1;
        tail[lane] = tails.value[last] = x[last];
        tailAt[lane] = last;
        if constexpr (CountsBars(kPick)) tails.bar[last] = last;
    }
    for (int back = 2; back < length; ++back) {
        for (int lane = 0; lane < kLanesNow; ++lane) {
            const int s = first + lane * length + length - back;
            const float v = x[s];
            const bool survives = !Displaces<kPick>(v, tail[lane]);
            tail[lane] = survives ? v : tail[lane];
            tailAt[lane] = survives ? s : tailAt[lane];
            tails.value[s] = tail[lane];
            if constexpr (CountsBars(kPick)) tails.bar[s] = tailAt[lane];
        }
    }
}

// The windows ending in kLanesNow blocks from `first` (none of them the
// first block), `count` bars of each: bar block+t takes the tail of the block
// before from block-length+t+1 and the scan of its own block's head up to
// block+t; the last bar's window is its whole block. The head's extreme
// runs beside its scan (the same value): told against it, the comparison
// with the tail does not wait on the scan's choice.
template <Pick kPick, int kLanesNow>
CALC_WIDE_LOOP void HeadPass(const float* x, int first, int length, int count, Tails tails, float* out) {
    float headValue[kLanesNow], extreme[kLanesNow];
    int headBar[kLanesNow];
    for (int lane = 0; lane < kLanesNow; ++lane) {
        const int block = first + lane * length;
        headValue[lane] = extreme[lane] = x[block];
        headBar[lane] = block;
    }
    for (int t = 0; t < count; ++t) {
        for (int lane = 0; lane < kLanesNow; ++lane) {
            const int i = first + lane * length + t;
            const float v = x[i];
            const bool moves = Displaces<kPick>(headValue[lane], v);
            headValue[lane] = moves ? v : headValue[lane];
            headBar[lane] = moves ? i : headBar[lane];
            extreme[lane] = WindowExtremeOf<kPick>(extreme[lane], v);
            if (t == length - 1) {
                out[i] = Picked<kPick>(i, headBar[lane], headValue[lane]);
                continue;
            }
            const int s = i - length + 1;
            const float tailValue = tails.value[s];
            const bool stays = !Displaces<kPick>(tailValue, extreme[lane]);
            const int bar = CountsBars(kPick) ? ChooseExtreme(stays, tails.bar[s], headBar[lane]) : 0;
            out[i] = Picked<kPick>(i, bar, stays ? tailValue : headValue[lane]);
        }
    }
}

// The windows of length w (0: the whole history) over x[a, n), all valid,
// by blocks as the top of this file describes.
template <Pick kPick>
void BlockedWindows(const float* x, int a, int n, int w, float* out) {
    const int length = w < 1 || w > n - a ? n - a : w;
    // The first block's windows start at a: its head scan alone.
    float headValue = x[a];
    int headBar = a;
    out[a] = Picked<kPick>(a, a, headValue);
    const int firstEnd = a + length;
    for (int i = a + 1; i < firstEnd; ++i) {
        const float v = x[i];
        const bool moves = Displaces<kPick>(headValue, v);
        headValue = moves ? v : headValue;
        headBar = moves ? i : headBar;
        out[i] = Picked<kPick>(i, headBar, headValue);
    }
    if (firstEnd >= n) return;
    // Tails are read from the bar after a block's first one, indexed by bar.
    std::unique_ptr<float[]> tailValues(new float[static_cast<size_t>(n)]);
    std::unique_ptr<int[]> tailBars(CountsBars(kPick) ? new int[static_cast<size_t>(n)] : nullptr);
    const Tails tails{tailValues.get(), tailBars.get()};
    // Every whole block that another block follows has its tails taken.
    const int tailed = (n - a - 1) / length;
    int block = 0;
    for (; block + kLanes <= tailed; block += kLanes) TailPass<kPick, kLanes>(x, a + block * length, length, tails);
    for (; block < tailed; ++block) TailPass<kPick, 1>(x, a + block * length, length, tails);
    // Blocks 1 .. tailed end windows; the last of them may be cut short.
    const int whole = (n - a) / length;
    block = 1;
    for (; block + kLanes <= whole; block += kLanes) {
        HeadPass<kPick, kLanes>(x, a + block * length, length, length, tails, out);
    }
    for (; block <= tailed; ++block) {
        const int start = a + block * length;
        HeadPass<kPick, 1>(x, start, length, std::min(length, n - start), tails, out);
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
        const int start = i - ExtremeWindowLength(N[i]) + 1;
        if (start >= previousStart) {
            while (front < survivors.size() && survivors[front].bar < start) ++front;
        } else {
            front = static_cast<size_t>(std::lower_bound(survivors.begin(), survivors.end(), start,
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
    if (n <= (1 << 24) && OneWindowLength(N, n) && FirstWithoutValue(x, a, n) == n) {
        const int w = RewriteConstantWindows(N, n, N[n - 1]);
        // A run over the newest bars (calc_tail.cpp) scans their windows
        // alone where those lie among valid bars: the scan's own
        // comparisons, so the blocks' picks.
        const int from = ctx.TailFrom();
        if (from > 0 && w >= 1 && from - w + 1 >= a) {
            for (int i = from; i < n; ++i) {
                int at = i - w + 1;
                for (int j = at + 1; j <= i; ++j) at = Displaces<kPick>(x[at], x[j]) ? j : at;
                out[i] = Picked<kPick>(i, at, x[at]);
            }
            return 0;
        }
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
// takes out the first entry equal to it; the new value goes before the
// first of the first c-1 entries it reaches (equals or passes), so its rank
// is one more than the count of values beyond it. Entries beyond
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
    auto reached = [](float entry, float v) { return kHigh ? entry <= v : entry >= v; };
    for (int i = 0; i < n; ++i) {
        if (i >= c) {
            const float leaving = x[i - c];
            for (int k = 0; k < live; ++k) {
                if (arr[k] == leaving) {
                    std::memmove(arr + k, arr + k + 1, sizeof(float) * static_cast<size_t>(live - k - 1));
                    if (live < c) arr[--live] = filler;
                    break;
                }
            }
        }
        const float v = x[i];
        const int searched = std::min(live, c - 1);
        int k = 0;
        while (k < searched && !reached(arr[k], v)) ++k;
        if (k == searched && searched == live && live < c - 1 && !reached(filler, v)) {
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

constexpr uint32_t kWindowFlags = kCalcWritesEveryBar | kCalcKeepsFirstArgument;

const CalcFunctionBinding kWindowExtremeBindings[] = {
    {1068, WindowExtreme<Pick::High>, kWindowFlags | kCalcCausal},
    {1071, WindowExtreme<Pick::Low>, kWindowFlags | kCalcCausal},
    {1069, WindowExtreme<Pick::HighBars>, kWindowFlags},
    {1072, WindowExtreme<Pick::LowBars>, kWindowFlags},
    {1070, Rank<true>},
    {1073, Rank<false>},
};

}  // namespace

const CalcFunctionFamily g_windowExtremeFunctions = {kWindowExtremeBindings, std::size(kWindowExtremeBindings)};
