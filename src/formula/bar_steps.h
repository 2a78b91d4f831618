// Bar steps: rows that can be computed over a range of bars at a time. An
// operator row whose every bar depends on the same bar of its operands
// alone is one; a moving window over a series without gaps (MA, the
// variances) is another, carrying its running sums from one range to the
// next. The interpreter puts such rows off and then runs all of them
// together block of bars after block, each block small enough to stay in
// the processor's cache from one row to the next, instead of walking every
// series of a long chart once per row (calc_bar_steps.cpp). Every bar is
// computed by the same operations in the same order either way, so the
// results are bit for bit the same.
#pragma once

#include <cstdint>

class CCalcContext;
class CalcArgs;

enum class BarStepPlan {
    None,     // no step form here: call the function as it is
    Done,     // the result is written already
    Planned,  // the step computes the result
};

struct BarStep {
    // Computes out[0, count) from x[0, count) (and y[0, count) or the
    // number).
    using Kernel = void (*)(const float* x, const float* y, float number, float* out, int count);
    // Pointers that point at one block's bars rather than at bar 0.
    static constexpr uint8_t kBlockX = 1, kBlockY = 2, kBlockOut = 4;

    // A window step reads the bars before the block as well and carries its
    // sums from block to block: it computes out from window.next on to at
    // least bar `to` (fewer than window.ahead bars beyond it), and to the
    // end when `to` is the bar count. x points at bar 0, out at bar
    // window.base.
    using Advance = void (*)(BarStep& step, int to);
    struct Window {
        double sum = 0;
        double squares = 0;
        double divisor = 0;
        int64_t next = 0;
        int64_t first = 0;
        int64_t length = 0;
        int64_t base = 0;
        int ahead = 0;
        int bars = 0;
        bool root = false;
    };

    // A window step planned on the values of its first window alone: the
    // slide checks every value it takes in and sets `failed` at one the
    // plan does not take. `settle` decides it over the whole argument
    // instead, before any bar is computed: Planned when every value suits
    // the slide, Done when it has written the function's own result for
    // the other case into out, None when memory ran out for that.
    using Settle = BarStepPlan (*)(BarStep& step, CCalcContext& ctx);

    Kernel kernel = nullptr;
    Advance advance = nullptr;
    Settle settle = nullptr;
    Window window;
    const float* x = nullptr;
    const float* y = nullptr;  // null: the number instead
    float number = 0;
    float* out = nullptr;
    uint8_t inBlock = 0;        // kBlock... bits
    bool copiesOutput = false;  // out is a caller's output line
    bool failed = false;
    // A window that can write its result into a long output line as well,
    // with streaming stores as it goes, in place of a copy after it: the
    // line (at bar 0) once it does.
    bool streamsLine = false;
    float* line = nullptr;

    // Computes out[from, to).
    void Run(int from, int to) {
        if (advance) return advance(*this, to);
        kernel(x + ((inBlock & kBlockX) ? 0 : from), y ? y + ((inBlock & kBlockY) ? 0 : from) : nullptr, number,
               out + ((inBlock & kBlockOut) ? 0 : from), to - from);
    }
};

// Plans operator `id` on prepared arguments as the operator itself would
// run: a literal answer or an operand passed through is written at once,
// a combination bar by bar becomes the step.
BarStepPlan PlanBarStep(int32_t id, CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step);

// Window functions as window steps over series of finite values without
// gaps, as the functions compute them (MA; VAR, STD, VARP, STDP); None for
// any other case. Only the first window is checked here: the step checks
// the rest as it slides and settles the whole argument when it meets a
// value it does not take.
BarStepPlan PlanMeanStep(CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step);
BarStepPlan PlanVarianceStep(int32_t id, CCalcContext& ctx, float* out, CalcArgs& args, BarStep* step);

// A step that copies x into the output line out; with `past` the copy
// keeps nothing of out in the cache (a long line nobody reads soon).
BarStep CopyStep(const float* x, float* out, bool past);
