// ChipModel: the window-free part of the chip panel (EChipView): it accepts
// requests for the bar under the chart's cursor, keeps at most one
// calculation running, remembers only the newest request that arrives
// meanwhile and starts it afterwards while it is still the cursor bar, and
// holds the result the panel shows.
//
// A calculation runs on the executor (a thread of the thread pool in the
// program) over a ChipJob that the model takes on the main thread: the
// request's prices, the chart's per-bar chips (CalcChip runs there, under
// the chart's own locks), the cache keys and the result shown now. The
// outcome comes back through the host's sink, which hands it to the main
// thread; OnCalcResult then swaps the shown result in one step.
//
// Thread-safety: every member runs on the main thread. calccondition guards
// the busy flag and the waiting request; the calculation itself touches
// nothing of the model or the chart, only its job, its cancel flag and the
// sink.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "charts/indicators/ChipCalc.h"

namespace kiv::charts {

// Where calculations run.
class ChipExecutor {
public:
    virtual ~ChipExecutor() = default;
    virtual void run(std::function<void()> job) = 0;
};
// The program's executor: the application's thread pool (which the
// application waits for when it ends).
ChipExecutor& chipThreadPool();

// What a calculation hands back.
struct ChipOutcome {
    std::shared_ptr<const ChipResult> result;  // null: nothing new to show
    ChipCacheKeys keys;
    std::uint64_t epoch = 0;
};

// What the model asks of its panel.
class ChipModelHost {
public:
    virtual ~ChipModelHost() = default;
    virtual double panelAlpha() const = 0;
    // The 90%/70% band selector's visibility.
    virtual void setSelectorAlpha(double alpha) = 0;
    virtual void BringSubViews() = 0;
    virtual void redraw() = 0;
    // Runs OnProcessNext on the next turn of the main loop.
    virtual void scheduleProcessNext() = 0;
    // A function that hands an outcome to the model's OnCalcResult on the
    // main thread. It is called on the calculation's thread, and may be
    // called after the panel is gone (the outcome is then dropped).
    virtual std::function<void(ChipOutcome)> resultSink() = 0;
};

class ChipModel {
public:
    ChipModel(ChipModelHost& host, ChipExecutor& executor);
    // A calculation still running is told to stop; its outcome is dropped.
    ~ChipModel();
    ChipModel(const ChipModel&) = delete;
    ChipModel& operator=(const ChipModel&) = delete;

    // Not owned; null: requests do nothing.
    void setM_pparent(ChipFxtParent* parent) { m_pparent = parent; }
    void setM_chipdelegate(ChipFxtDelegate* delegate) { m_chipdelegate = delegate; }
    ChipFxtParent* parent() const { return m_pparent; }
    ChipFxtDelegate* chipDelegate() const { return m_chipdelegate; }

    // Asks for the distribution of the bar `index` slots into the chart's
    // visible window.
    void ShowChipInfo(int index) { ShowChipInfo2(index); }
    void ShowChipInfo2(int index);
    // Starts the waiting request when it is still the cursor bar.
    void OnProcessNext();
    // The end of a calculation, on the main thread.
    void OnCalcResult(const ChipOutcome& outcome);
    // Shows display mode 1, 2 or 3 and asks for its figures; nothing when
    // that mode is shown already.
    void selectMode(int mode);
    // The next request calculates in full (the panel was hidden by a zero
    // height).
    void resetCacheKeys();
    // The chart closed the panel: a running calculation stops.
    void cancelRunning();

    // 0 while the chart is in its enlarged vertical state, else 1 in mode 1
    // and 0 in modes 2 and 3.
    double selectorAlpha() const;
    // The panel's vertical position of a price, on the shown result.
    float getYPos(float price) const;
    float titleHeightForPanel() const;

    // The result on show; null before the first.
    const ChipResult* shown() const { return m_shown.get(); }
    std::shared_ptr<const ChipResult> shownResult() const { return m_shown; }
    const ChipCacheKeys& cacheKeys() const { return m_keys; }
    bool busy() const;
    std::optional<ChipRequest> waiting() const;

    int m_nchiptype = 1;
    int m_nchipindex = -1;
    bool btirbflag = false;

private:
    ChipRequest request(int index) const;
    void accept(const ChipRequest& request);
    void start(const ChipRequest& request);
    void clearBusy(bool dropWaiting);

    ChipModelHost& host_;
    ChipExecutor& executor_;
    ChipFxtParent* m_pparent = nullptr;
    ChipFxtDelegate* m_chipdelegate = nullptr;
    mutable std::mutex calccondition;
    bool m_bcalcflag = false;
    std::optional<ChipRequest> m_queuearr;
    std::shared_ptr<const ChipResult> m_shown;
    ChipCacheKeys m_keys;
    std::uint64_t epoch_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace kiv::charts
