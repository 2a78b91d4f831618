/*
 * Carries a request for a bar's chip distribution from the chart to a calculation and brings the
 * result back to the panel. ShowChipInfo2 reads the chart into a ChipRequest and either parks it
 * or claims the busy flag; accept and start then build a self-contained ChipJob and hand it to the
 * executor. The outcome returns through the host's sink to OnCalcResult, which swaps the shown
 * result, frees the flag and schedules OnProcessNext for a parked request. Whoever sets the busy
 * flag must see it cleared again, by clearBusy or OnCalcResult, or later requests would only be
 * parked.
 */
#include "charts/indicators/ChipModel.h"

#include <QThreadPool>

namespace kiv::charts {

namespace {

class PoolExecutor : public ChipExecutor {
public:
    void run(std::function<void()> job) override { QThreadPool::globalInstance()->start(std::move(job)); }
};

}  // namespace

ChipExecutor& chipThreadPool() {
    static PoolExecutor pool;
    return pool;
}

ChipModel::ChipModel(ChipModelHost& host, ChipExecutor& executor) : host_(host), executor_(executor) {}

ChipModel::~ChipModel() { cancelRunning(); }

// Sets the flag and returns without waiting; the job holds its own shared_ptr to it, so the flag
// outlives the model.
void ChipModel::cancelRunning() {
    if (cancel_) cancel_->store(true);
}

bool ChipModel::busy() const {
    std::lock_guard guard(calccondition);
    return m_bcalcflag;
}

std::optional<ChipRequest> ChipModel::waiting() const {
    std::lock_guard guard(calccondition);
    return m_queuearr;
}

double ChipModel::selectorAlpha() const {
    if (m_pparent && m_pparent->IsFtMaxFlag2() && m_pparent->m_bkivvertmode()) return 0;
    return m_nchiptype == 1 ? 1 : 0;
}

float ChipModel::titleHeightForPanel() const {
    if (!m_pparent) return 0;
    return btirbflag ? m_pparent->titleHeight_chip() : m_pparent->titleHeight();
}

// With a height of 202, a low of 10 and a high of 20, one price unit is 20 points: 15 lies at 200
// - 5 * 20 = 100, plus the title height. A flat range uses scale 1, which avoids a division by
// zero.
float ChipModel::getYPos(float price) const {
    const float H = m_pparent ? static_cast<float>(m_pparent->kLineRect().height()) : 0;
    const float low = m_shown ? m_shown->m_minprice_show : 0;
    const float range = m_shown ? m_shown->m_maxprice_show - low : 0;
    const float s = range > 0.00001f ? (H - 2) / range : 1;
    return (H - 2) - (price - low) * s + titleHeightForPanel();
}

ChipRequest ChipModel::request(int index) const {
    ChipFxtParent& p = *m_pparent;
    ChipRequest q;
    q.maxPrice = p.GetChipMaxPrice_Cur();
    q.minPrice = p.GetChipMinPrice_Cur();
    q.maxPriceTot = p.GetChipMaxPrice();
    q.minPriceTot = p.GetChipMinPrice();
    q.period = p.periodIndex();
    q.mulnum = p.m_nmulnum();
    q.chipindex = index;
    q.leftnum = p.m_LeftNum();
    q.closep = p.barClose(q.leftnum + index);
    const float cross = p.GetCrossPrice();
    q.crossp = cross < 0.00001f ? q.closep : cross;
    return q;
}

void ChipModel::ShowChipInfo2(int index) {
    if (index < 0 || !m_pparent) return;
    if (m_pparent->alphaValue() == 0 || host_.panelAlpha() == 0) {
        std::lock_guard guard(calccondition);
        m_queuearr.reset();
        return;
    }
    const int bar = m_pparent->m_LeftNum() + index;
    if (m_pparent->IsPanningFlag() || bar < 0 || bar >= m_pparent->barCount()) return;
    // Runs even when the request is then parked, so the pending copy belongs to the newest
    // request; OnProcessNext makes no copy of its own.
    if (m_chipdelegate) m_chipdelegate->GetChipAnalyseData_queue(index, m_pparent->m_LeftNum());
    const ChipRequest q = request(index);
    {
        std::lock_guard guard(calccondition);
        if (m_bcalcflag) {
            m_queuearr = q;
            return;
        }
        m_bcalcflag = true;
    }
    // Called after the lock is released: start may reach clearBusy, which locks the same
    // non-recursive mutex.
    accept(q);
}

void ChipModel::accept(const ChipRequest& q) {
    m_nchipindex = q.chipindex;
    host_.setSelectorAlpha(selectorAlpha());
    start(q);
}

void ChipModel::start(const ChipRequest& q) {
    if (!m_chipdelegate || m_chipdelegate->GetChipAnalyseData() < 1) {
        clearBusy(false);
        return;
    }
    ChipFxtParent& p = *m_pparent;
    ChipJob job;
    job.request = q;
    job.mode = m_nchiptype;
    const int n = p.barCount();
    const int g = q.leftnum + q.chipindex;
    // With leftnum 100 and chipindex 20, g is 120 and needs at least 121 bars. A job that is not
    // runnable still goes to the executor, so its outcome frees the busy flag.
    job.runnable = q.chipindex != -1 && !p.m_bhideflag() && p.IsChipFlag() && n > 0 && g < n;
    if (job.runnable) {
        // Must come before m_ChipData, which returns what this call builds.
        m_chipdelegate->CalcChip(q.chipindex, q.leftnum);
        job.chips = p.m_ChipData();
        job.chipMaxPrice = p.GetChipMaxPrice();
        job.chipMinPrice = p.GetChipMinPrice();
        job.decimals = p.GetXsFlag();
        ChipCacheKeys& k = job.keys;
        k.m_nlastchipstartindex = p.barDate(0);
        k.m_nlastchipindex = p.barDate(g);
        k.m_nlastchiptype = m_nchiptype;
        k.m_nlastdatacount = n;
        k.m_lastcode = p.gpcode();
        k.m_nlastperiod = p.periodIndex();
        k.m_nlastfqflag = p.fqFlag();
        k.m_flastcrossprice = q.crossp;
        k.m_flastmaxprice = q.maxPrice;
        k.m_flastminprice = q.minPrice;
        k.m_flastcloseprice = q.closep;
    }
    job.previous = m_shown;
    job.previousKeys = m_keys;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    executor_.run([job = std::move(job), cancel = cancel_, sink = host_.resultSink(), epoch = epoch_] {
        ChipOutcome outcome;
        outcome.result = ChipCalculate(job, *cancel);
        outcome.keys = job.keys;
        outcome.epoch = epoch;
        sink(std::move(outcome));
    });
}

void ChipModel::clearBusy(bool dropWaiting) {
    std::lock_guard guard(calccondition);
    m_bcalcflag = false;
    if (dropWaiting) m_queuearr.reset();
}

void ChipModel::OnCalcResult(const ChipOutcome& outcome) {
    if (outcome.result) {
        m_shown = outcome.result;
        // A reset during the calculation raises epoch_, so the result is shown but its keys are
        // not kept, and the next request finds the cleared ones.
        if (outcome.epoch == epoch_) m_keys = outcome.keys;
    }
    if (m_pparent && m_pparent->alphaValue() != 0 && host_.panelAlpha() != 0) {
        host_.BringSubViews();
        host_.redraw();
        bool next;
        {
            std::lock_guard guard(calccondition);
            m_bcalcflag = false;
            next = m_queuearr.has_value();
        }
        if (next) host_.scheduleProcessNext();
        return;
    }
    clearBusy(true);
}

void ChipModel::OnProcessNext() {
    if (!m_pparent || m_pparent->IsPanningFlag() || m_pparent->alphaValue() == 0) return;
    ChipRequest q;
    {
        std::lock_guard guard(calccondition);
        if (m_bcalcflag || !m_queuearr) return;
        q = *m_queuearr;
        m_queuearr.reset();
        m_bcalcflag = true;
    }
    const ChipFxtParent& p = *m_pparent;
    const bool custom = q.period == 8 || q.period == 9;
    const bool current = q.period == p.periodIndex() && (!custom || q.mulnum == p.m_nmulnum()) &&
                         q.leftnum + q.chipindex == p.GetCursor() && q.leftnum == p.m_LeftNum();
    // A request for bar 120 is dropped once the cursor stands on 121; the busy flag taken above is
    // given back.
    if (!current) {
        clearBusy(false);
        return;
    }
    accept(q);
}

void ChipModel::selectMode(int mode) {
    if (mode == m_nchiptype) return;
    m_nchiptype = mode;
    host_.setSelectorAlpha(selectorAlpha());
    if (m_pparent && !m_pparent->IsPanningFlag()) ShowChipInfo2(m_nchipindex);
}

void ChipModel::resetCacheKeys() {
    m_keys.m_nlastchipstartindex = m_keys.m_nlastchipindex = m_keys.m_nlastchiptype = -1;
    m_keys.m_nlastdatacount = m_keys.m_nlastperiod = -1;
    m_keys.m_lastcode = QStringLiteral("");
    ++epoch_;
}

}  // namespace kiv::charts
