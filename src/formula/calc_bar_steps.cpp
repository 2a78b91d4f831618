// The rows computed bar by bar, put off and run together block of bars
// after block (bar_steps.h). Over a long chart each row otherwise walks
// series larger than the processor's caches, reading back from memory what
// the row before it has just written; in blocks, what one step writes the
// next reads while it is still in the cache, and the output lines are
// copied from the cache as well (a mean that is a long output line writes
// it itself as it slides, its streaming stores spread over the slide).
//
// A step reads buffers of other rows as they are when it runs, so every
// other reader of row buffers (a function, an operator without a
// bar-by-bar form, a copy, a series copied out whole) runs the steps
// first, and a buffer a step reads goes back to the pool only after the
// steps have run. A window step reads its argument from bar 0 when it is
// planned: the steps that write that argument run first.
//
// A window step's argument is checked as the window slides over it, so
// that the series is walked once. A value the window does not take, met
// in a later block, decides the whole result differently: the steps are
// then taken back as they were planned, the windows settled over their
// whole arguments, and the blocks run again from bar 0. That needs every
// input of the steps as it was; where a step would write what it or an
// earlier one reads, the windows are settled before the first block.
#include "formula/bar_steps.h"
#include "formula/calc_context.h"
#include "formula/calc_series.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int32_t kIdMa = 1132;

bool IsVarianceId(int32_t id) { return id >= 1149 && id <= 1152; }

void CopyKernel(const float* x, const float*, float, float* out, int count) {
    std::memcpy(out, x, static_cast<size_t>(count) * sizeof(float));
}

void StreamKernel(const float* x, const float*, float, float* out, int count) {
    StreamFloats(out, x, static_cast<size_t>(count));
}

}  // namespace

BarStep CopyStep(const float* x, float* out, bool past) {
    BarStep step;
    step.kernel = past ? StreamKernel : CopyKernel;
    step.x = x;
    step.out = out;
    step.copiesOutput = true;
    return step;
}

void CCalcContext::PutOff(BarStep& step) {
    try {
        barSteps_.push_back(step);
    } catch (const std::bad_alloc&) {
        // Out of memory for the list: the step runs now, after those before it.
        RunBarSteps();
        if (Settled(step)) step.Run(0, barCount);
    }
}

bool CCalcContext::Settled(BarStep& step) {
    if (!step.settle) return true;
    const BarStepPlan plan = step.settle(step, *this);
    step.settle = nullptr;
    if (plan == BarStepPlan::None) stepsFailed_ = true;
    return plan == BarStepPlan::Planned;
}

void CCalcContext::SettleBarSteps() {
    size_t kept = 0;
    for (BarStep& step : barSteps_) {
        if (Settled(step)) barSteps_[kept++] = step;
    }
    barSteps_.resize(kept);
}

namespace {

bool Overlap(const float* a, const float* b, int n) {
    const auto x = reinterpret_cast<uintptr_t>(a);
    const auto y = reinterpret_cast<uintptr_t>(b);
    const uintptr_t bytes = static_cast<uintptr_t>(n) * sizeof(float);
    return a && b && x < y + bytes && y < x + bytes;
}

}  // namespace

bool CCalcContext::StepsCanRunAgain() const {
    for (size_t i = 0; i < barSteps_.size(); ++i) {
        const float* out = barSteps_[i].out;
        for (size_t j = 0; j <= i; ++j) {
            if (Overlap(out, barSteps_[j].x, barCount) || Overlap(out, barSteps_[j].y, barCount)) return false;
        }
    }
    return true;
}

BarStepPlan CCalcContext::PutOffOperator(int32_t id, float* out, CalcArgs& args) {
    // Bars that fit in one block gain nothing by waiting; the rows of a
    // kept run stay whole in their own buffers, to go on from later.
    if (barBlock_ <= 0 || barCount <= barBlock_ || kept_) return BarStepPlan::None;
    BarStep step;
    const BarStepPlan plan = PlanBarStep(id, *this, out, args, &step);
    if (plan == BarStepPlan::Planned) PutOff(step);
    return plan;
}

BarStepPlan CCalcContext::PutOffFunction(int i, float* out, CalcArgs& args) {
    if (barBlock_ <= 0 || barCount <= barBlock_ || kept_ || args.Count() < 2) return BarStepPlan::None;
    const CompiledRow& row = rows[i];
    if (row.period != kNoPeriod && row.period != periodType) return BarStepPlan::None;
    const bool mean = row.id == kIdMa;
    if (!mean && !IsVarianceId(row.id)) return BarStepPlan::None;
    // A window reads its argument from the first bar on at once.
    for (const BarStep& step : barSteps_) {
        if (step.out == args[0] || step.out == args[1]) {
            RunBarSteps();
            break;
        }
    }
    BarStep step;
    const BarStepPlan plan =
        mean ? PlanMeanStep(*this, out, args, &step) : PlanVarianceStep(row.id, *this, out, args, &step);
    if (plan == BarStepPlan::Planned) PutOff(step);
    return plan;
}

bool CCalcContext::PutOffCopy(const float* buffer, int series, float* slot) {
    if (barBlock_ <= 0 || series != 1 || barSteps_.empty() || kept_) return false;
    try {
        barSteps_.push_back(CopyStep(buffer, slot, static_cast<size_t>(barCount) >= kStreamedFloats));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CCalcContext::RunBlocks() {
    const int64_t block = barBlock_ > 0 ? barBlock_ : barCount;
    for (int64_t from = 0; from < barCount; from += block) {
        const int to = static_cast<int>(barCount - from > block ? from + block : barCount);
        bool failed = false;
        for (BarStep& step : barSteps_) {
            step.Run(static_cast<int>(from), to);
            failed |= step.failed;
        }
        if (failed) return false;
        // A window in scratch keeps the bars it wrote beyond the block
        // at the head of its scratch, where the next block begins.
        for (BarStep& step : barSteps_) {
            if (!step.advance || !(step.inBlock & BarStep::kBlockOut)) continue;
            BarStep::Window& w = step.window;
            if (w.next > to) {
                std::memmove(step.out, step.out + (to - w.base), static_cast<size_t>(w.next - to) * sizeof(float));
            }
            w.base = to;
        }
    }
    return true;
}

void CCalcContext::RunSteps(bool inScratch) {
    if (!barSteps_.empty()) {
        // The steps as planned, to run again should a window not settle.
        std::vector<BarStep> planned;
        bool checking = false;
        for (const BarStep& step : barSteps_) checking |= step.settle != nullptr;
        if (checking && StepsCanRunAgain()) {
            try {
                planned = barSteps_;
            } catch (const std::bad_alloc&) {
                checking = false;
            }
        } else {
            checking = false;
        }
        if (!checking) SettleBarSteps();
        if (inScratch) {
            StreamLinesFromWindows();
            PlaceInScratch();
        }
        if (!RunBlocks()) {
            barSteps_ = std::move(planned);
            SettleBarSteps();
            if (inScratch) {
                StreamLinesFromWindows();
                PlaceInScratch();
            }
            RunBlocks();
        }
        barSteps_.clear();
    }
    for (float* buffer : heldBuffers_) pool.Release(buffer);
    heldBuffers_.clear();
}

void CCalcContext::RunBarSteps() { RunSteps(false); }

void CCalcContext::FinishBarSteps() { RunSteps(true); }

// The room a step's result takes in the scratch of FinishBarSteps, 0 when
// it stays in its row. A window step keeps there the bars it writes beyond
// its block as well, and takes scratch only when the bars it has written
// at the outset lie in the first block. (No window step reads another
// step's result: those run before a window is planned.)
size_t CCalcContext::ScratchRoom(size_t k, size_t block) const {
    const BarStep& step = barSteps_[k];
    if (step.copiesOutput) return 0;
    if (!step.advance) return block;
    if (static_cast<size_t>(step.window.next) > block) return 0;
    return block + static_cast<size_t>(step.window.ahead);
}

void CCalcContext::StreamLinesFromWindows() {
    for (size_t c = 0; c < barSteps_.size();) {
        const BarStep& copy = barSteps_[c];
        BarStep* window = nullptr;
        if (copy.kernel == StreamKernel) {
            for (size_t k = 0; k < c && !window; ++k) {
                BarStep& step = barSteps_[k];
                if (step.streamsLine && !step.line && step.out == copy.x) window = &step;
            }
        }
        if (!window) {
            ++c;
            continue;
        }
        // The bars the window wrote at the outset go now; it writes the rest.
        std::memcpy(copy.out, window->out, static_cast<size_t>(window->window.next) * sizeof(float));
        window->line = copy.out;
        barSteps_.erase(barSteps_.begin() + static_cast<std::ptrdiff_t>(c));
    }
}

void CCalcContext::PlaceInScratch() {
    const size_t block = static_cast<size_t>(barBlock_);
    // Only while the blocks of scratch stay small beside the cache.
    constexpr size_t kMaxScratchFloats = size_t{1} << 18;
    if (block == 0 || barSteps_.empty() || static_cast<size_t>(barCount) <= block) return;
    std::vector<size_t> rooms;
    size_t total = 0;
    try {
        for (size_t k = 0; k < barSteps_.size(); ++k) {
            rooms.push_back(ScratchRoom(k, block));
            total += rooms.back();
        }
        if (total <= kMaxScratchFloats) stepScratch_.resize(total);
    } catch (const std::bad_alloc&) {
        total = kMaxScratchFloats + 1;
    }
    if (total > kMaxScratchFloats) return;
    float* scratch = stepScratch_.data();
    for (size_t k = 0; k < barSteps_.size(); ++k) {
        if (!rooms[k]) continue;
        BarStep& step = barSteps_[k];
        float* row = step.out;
        for (size_t j = k + 1; j < barSteps_.size(); ++j) {
            BarStep& reader = barSteps_[j];
            if (reader.x == row) reader.x = scratch, reader.inBlock |= BarStep::kBlockX;
            if (reader.y == row) reader.y = scratch, reader.inBlock |= BarStep::kBlockY;
        }
        if (step.advance) {
            // The bars the window has written so far, all in the first block.
            std::memcpy(scratch, row, static_cast<size_t>(step.window.next) * sizeof(float));
            step.window.base = 0;
        }
        step.out = scratch;
        step.inBlock |= BarStep::kBlockOut;
        scratch += rooms[k];
    }
}

bool CCalcContext::StepsUse(const float* buffer) const {
    const auto first = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t end = first + CalcBufferFloats(barCount) * sizeof(float);
    auto inside = [first, end](const float* p) {
        const auto at = reinterpret_cast<uintptr_t>(p);
        return p && at >= first && at < end;
    };
    for (const BarStep& step : barSteps_) {
        if (inside(step.x) || inside(step.y) || inside(step.out)) return true;
    }
    return false;
}

void CCalcContext::ReleaseRowBuffer(float* buffer) {
    // Only a buffer a step put off reads or writes waits for the steps
    // (a window's length, a number, are read when it is planned). A long
    // chain of steps would hold a buffer for each of its links: a few held
    // are run off.
    constexpr size_t kMaxHeldBuffers = 4;
    if (StepsUse(buffer)) {
        if (heldBuffers_.size() < kMaxHeldBuffers) {
            try {
                heldBuffers_.push_back(buffer);
                return;
            } catch (const std::bad_alloc&) {
            }
        }
        RunBarSteps();
    }
    pool.Release(buffer);
}
