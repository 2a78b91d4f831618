// Fakes of the chip panel's tests: a chart beside the panel that answers
// from plain fields and hands out hand-made chips, an executor that runs
// calculations only when the test says so, and a model host that records
// what the model asks of its panel.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "charts/indicators/ChipFxtDelegate.h"
#include "charts/indicators/ChipModel.h"
#include "formula/calc_series.h"

namespace chiptest {

using Bar = std::vector<ChipPair>;

// Packs the bars into one flat run of pairs and a table of offsets: bar i owns the pairs from
// first[i] up to, but not including, first[i + 1], so `first` has one entry more than there are
// bars. Three bars of two pairs each give 0, 2, 4, 6. A bar without pairs repeats the offset
// before it, and an empty list leaves just the 0.
inline std::shared_ptr<const ChipBars> makeChips(const std::vector<Bar>& bars) {
    auto c = std::make_shared<ChipBars>();
    c->first.push_back(0);
    for (const Bar& b : bars) {
        c->pairs.insert(c->pairs.end(), b.begin(), b.end());
        c->first.push_back(static_cast<std::uint32_t>(c->pairs.size()));
    }
    return c;
}

// The chart: 10 bars dated 20240101 + i, closing at 10.10, visible from
// bar 0, cursor on the last; its chips are `chips` once CalcChip ran.
class FakeChart : public ChipFxtParent, public ChipFxtDelegate {
public:
    // ChipFxtParent.
    int GetXsFlag() const override { return decimals; }
    int GetChipXSflag() const override { return decimals; }
    int barCount() const override { return bars; }
    // An index outside 0 to bars - 1 gives 0 here and in barClose. With the default 10 bars the
    // last date is 20240110.
    int barDate(int i) const override { return i >= 0 && i < bars ? 20240101 + i : 0; }
    float barClose(int i) const override { return i >= 0 && i < bars ? close : 0; }
    int m_LeftNum() const override { return left; }
    int GetCursor() const override { return cursor; }
    int periodIndex() const override { return period; }
    int m_nmulnum() const override { return mulnum; }
    int fqFlag() const override { return 0; }
    QString gpcode() const override { return code; }
    bool IsChipFlag() const override { return chipOn; }
    bool IsPanningFlag() const override { return false; }
    bool IsFtMaxFlag2() const override { return ftmax; }
    bool m_bkivvertmode() const override { return vertical; }
    bool m_bhideflag() const override { return hidden; }
    double alphaValue() const override { return alpha; }
    float GetCrossPrice() const override { return cross; }
    // The next two are fixed at 12 and 8, while the _Cur pair follows `high` and `low`, which a
    // test can move.
    float GetChipMaxPrice() override { return 12; }
    float GetChipMinPrice() override { return 8; }
    float GetChipMaxPrice_Cur() const override { return high; }
    float GetChipMinPrice_Cur() const override { return low; }
    std::shared_ptr<const ChipBars> m_ChipData() const override { return calculated; }
    QRectF kLineRect() const override { return {0, 0, 800, paneHeight}; }
    float titleHeight() const override { return 13; }
    float titleHeight_chip() const override { return 13; }
    float GetChipHeight() const override { return 13; }
    float GetChipTop() const override { return 0; }
    void OnChipHelp() override { ++helps; }

    // ChipFxtDelegate.
    void GetChipAnalyseData_queue(int chipindex, int leftnum) override { queued.emplace_back(chipindex, leftnum); }
    int GetChipAnalyseData() override {
        ++taken;
        return analyseCount;
    }
    // The arguments play no part in the result. New data put in `chips` stays out of m_ChipData
    // until the next call here, and before the first call m_ChipData is null.
    void CalcChip(int, int) override {
        ++calcs;
        calculated = chips;
    }
    QString GetAxisPrice(int i) override { return QString::number(12.0 - i * 0.5, 'f', 2); }
    float GetAxisTop(int i) override { return static_cast<float>(i * 25); }
    void OnCloseChip() override { ++closes; }

    int decimals = 2, bars = 10, left = 0, cursor = 9, period = 4, mulnum = 10;
    QString code = QStringLiteral("600000");
    bool chipOn = true, ftmax = false, vertical = false, hidden = false;
    double alpha = 1;
    float close = 10.10f, cross = 0, high = 11, low = 9;
    double paneHeight = 200;
    int analyseCount = 10;
    // Three bars of two pairs each, although `bars` is 10: nothing here ties the two, so a test
    // that needs chips for later bars has to supply them.
    std::shared_ptr<const ChipBars> chips =
        makeChips({{{10.00f, 100}, {10.10f, 200}}, {{10.10f, 300}, {10.20f, 100}}, {{10.20f, 100}, {10.30f, 200}}});
    std::shared_ptr<const ChipBars> calculated;
    // The arguments of each queued request in order of arrival; queueing calculates nothing by
    // itself.
    std::vector<std::pair<int, int>> queued;
    int taken = 0, calcs = 0, helps = 0, closes = 0;
};

// Runs calculations when the test steps it.
class ManualExecutor : public kiv::charts::ChipExecutor {
public:
    void run(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    // Runs the oldest job; false when none waits.
    bool runNext() {
        if (jobs.empty()) return false;
        // The job leaves the queue before it runs, so one that queues more work, or steps the
        // executor itself, does not meet itself at the front again.
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        job();
        return true;
    }
    std::deque<std::function<void()>> jobs;
};

class FakeHost : public kiv::charts::ChipModelHost {
public:
    double panelAlpha() const override { return alpha; }
    void setSelectorAlpha(double a) override { selector = a; }
    void BringSubViews() override { ++brought; }
    void redraw() override { ++redraws; }
    void scheduleProcessNext() override { ++scheduled; }
    // The sink holds a bare pointer to this host, so the host must outlive every job that may
    // still report through it.
    std::function<void(kiv::charts::ChipOutcome)> resultSink() override {
        return [this](kiv::charts::ChipOutcome o) { outcomes.push_back(std::move(o)); };
    }

    double alpha = 1;
    // Stays at -1 until setSelectorAlpha is called, which tells "not set" from an alpha of 0.
    double selector = -1;
    int brought = 0, redraws = 0, scheduled = 0;
    std::vector<kiv::charts::ChipOutcome> outcomes;
};

}  // namespace chiptest
