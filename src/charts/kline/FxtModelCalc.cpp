// The indicator panes of the K-line model: the calculation with its cache
// keys, the bars handed to the engine, and the choice of a pane's formula.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/common/FxtCalcContext.h"
#include "charts/kline/FxtModel.h"
#include "quote/core/ZbxxInfo.h"

namespace kiv::charts {

namespace {

// The comparison is exact and case-sensitive, so a class code outside these three counts as no
// index.
bool isIndexClass(const QString& gglb) {
    return gglb == QStringLiteral("JYSZS") || gglb == QStringLiteral("BKZS") || gglb == QStringLiteral("HYBKZS");
}

// An empty list gives 0. The cast keeps the low 16 bits, so a level of 65537 comes out as 1.
std::uint16_t firstLevel(const QVariantList& levels) {
    return levels.isEmpty() ? 0 : static_cast<std::uint16_t>(levels.front().toInt());
}

}  // namespace

// The lookup captures the bare pointer and owns nothing, so the engine has to outlive every use of
// formulaLookup_.
void FxtModel::setCalcEngine(FxtCalcEngine* engine) {
    engine_ = engine;
    if (engine) formulaLookup_ = [engine](int index) { return engine->traits(index); };
}

// With -1 as its last index, a pane no longer matches its current formula index, so the next
// calZBFromTcalc calculates it again if it is shown. The records stay in place until then.
void FxtModel::forgetOutputs() {
    for (PaneRef& pane : panes()) *pane.lastIndex = -1;
}

// Both the class and the market code must fit. The answer decides what calZBFromTcalc writes into
// the extra bytes of each bar.
bool FxtModel::IsHszs() const { return isIndexClass(m_gglb) && (m_nsetcode == 0 || m_nsetcode == 1); }

// For these classes the engine receives fVolInStock in place of the bar's amount.
bool FxtModel::IsVolInStock(const QString& gglb) {
    static const QStringList kClasses = {QStringLiteral("QHZS"), QStringLiteral("MAINQH"), QStringLiteral("SIMPLEQH"),
                                         QStringLiteral("OTHERQH"), QStringLiteral("QQGG")};
    return kClasses.contains(gglb);
}

// Works by elimination: it marks the shown panes, drops those whose cache keys still hold, drops
// those the layout hides, and calculates the rest. It returns 0 when there are no bars or no
// quote, and 1 after a full pass, even one in which every pane kept its outputs.
int FxtModel::calZBFromTcalc() {
    auto all = panes();
    if (m_ReadNum <= 0) {
        // Without bars no pane keeps the outputs of the bars before it: its
        // captions would go on showing them.
        for (int p = 0; p < kPaneCount; ++p) {
            // A pane that is already empty gets no new stamp, so readers that compare stamps see
            // no change on repeated calls.
            if (all[p].data->empty()) continue;
            all[p].data->clear();
            heldOutputs_[static_cast<std::size_t>(p)].forget();
            recordsChanged(p, 0);
            *all[p].lastIndex = -1;
        }
        return 0;
    }
    // Leaving here touches neither records nor cache keys, so the next call with a quote compares
    // against the same keys as before.
    if (!currInfo || currInfo->gpcode.isEmpty()) return 0;
    std::array<bool, kPaneCount> marked{};
    for (int p = 0; p < kPaneCount; ++p) marked[p] = *all[p].shown;
    // The smaller count wins: with 480 bars held and m_ReadNum at 500, 480 bars are calculated
    // while the records below are still sized to 500.
    const int n = std::min(static_cast<int>(m_AnalyseData.size()), m_ReadNum);

    // A pane whose formula, period, adjustment, bar count and latest
    // volume are unchanged keeps its outputs; panning ignores the volume.
    if (m_nlastfqflag == fqFlag && m_nlastperiod == periodIndex && m_nlastdatanum == n &&
        (currInfo->volume == m_nlastvol || m_bpaningflag)) {
        for (int p = 0; p < kPaneCount; ++p) {
            const PaneRef& pane = all[p];
            // The count test catches records that were emptied or resized since the last pass: a
            // pane with a matching formula but no records is still calculated.
            if (*pane.index == *pane.lastIndex && *pane.lastCount > 0 &&
                pane.data->size() == static_cast<std::size_t>(*pane.lastCount))
                marked[p] = false;
        }
    }

    // Only the panes the layout shows.
    if (m_bkivvertmode) {
        if (m_bftmaxflag) {
            // When one pane is maximised, the others from kMid to kF5 lose their mark. The top
            // pane is outside this range and keeps its own.
            for (int p = kMid; p <= kF5; ++p) marked[p] = marked[p] && p == m_nftmaxindex;
        } else if (m_nftnum >= 1 && m_nftnum <= 4) {
            // With m_nftnum at 2, the panes from index 3 up to kF5 are dropped. A count outside 1
            // to 4 drops none.
            for (int p = m_nftnum + 1; p <= kF5; ++p) marked[p] = false;
        }
    } else {
        marked[kF3] = marked[kF4] = marked[kF5] = false;
    }

    // The keys are replaced only after the comparison above has read the old ones. Set any
    // earlier, they would match themselves and changed input would look unchanged.
    m_nlastfqflag = fqFlag;
    m_nlastperiod = periodIndex;
    m_nlastdatanum = n;
    m_nlastvol = currInfo->volume;
    for (PaneRef& pane : all) *pane.lastIndex = *pane.index;

    // The order of calculation. Where several marked panes share a formula, the first of them in
    // this order runs it for the others.
    static constexpr int kOrder[] = {kBot, kTop, kMid, kF3, kF4, kF5};
    const bool any = std::find(marked.begin(), marked.end(), true) != marked.end();
    // Records without outputs for the panes the engine cannot fill.
    const auto clearPane = [&](int p) {
        *all[p].data = std::vector<zb_Unit>(static_cast<std::size_t>(m_ReadNum));
        // The held outputs describe the records just replaced. Keeping them would let a later
        // comparison find outputs unchanged that the blank records no longer contain.
        heldOutputs_[static_cast<std::size_t>(p)].forget();
        recordsChanged(p, 0);
    };
    // Without an engine the marked panes get blank records and the pass still goes on to
    // CalcMaxMin and returns 1. Without bars it ends here.
    if (n <= 0 || !engine_) {
        for (int p : kOrder)
            if (marked[p]) clearPane(p);
        if (n <= 0) return 0;
    }

    if (any && engine_) {
        // The buffer is a member, so its storage is reused from pass to pass. The input below
        // holds a pointer to it, so it must stay unchanged until the last calculate call.
        std::vector<CallerBar>& bars = calcBars_;
        bars.resize(static_cast<std::size_t>(n));
        const bool hszs = IsHszs();
        const bool inStock = IsVolInStock(m_gglb);
        const std::uint16_t advancing = firstLevel(currInfo->buyV);
        const std::uint16_t declining = firstLevel(currInfo->sellV);
        for (int i = 0; i < n; ++i) {
            const Analyse_Unit& a = m_AnalyseData[static_cast<std::size_t>(i)];
            CallerBar& b = bars[static_cast<std::size_t>(i)];
            b.date = a.date;
            b.seconds = a.time;
            b.open = a.openp;
            b.high = a.highp;
            b.low = a.lowp;
            b.close = a.closep;
            b.amount = inStock ? a.fVolInStock : a.amount;
            b.volume = a.volumn;
            // The four extra bytes have two meanings. For an index they hold two 16-bit numbers,
            // the first buyV level and then the first sellV level, the same for every bar;
            // otherwise they hold the bar's own settlement value as a float, without its sign.
            if (hszs) {
                std::memcpy(b.extra, &advancing, 2);
                std::memcpy(b.extra + 2, &declining, 2);
            } else {
                const float settle = std::fabs(a.fSettle);
                std::memcpy(b.extra, &settle, 4);
            }
        }
        const FxtCalcInput input{currInfo->gpcode.toStdString(), static_cast<std::int16_t>(m_nsetcode),
                                 static_cast<std::int16_t>(periodIndex), &bars, newBarsVersion()};
        // The engine asks back for this chart's quote and bars only.
        const FxtCalcContext context{calcQuote ? &*calcQuote : &*currInfo, &m_AnalyseData, &tradingTimes};
        // The scope is built on pointers to the model's quote, bars and trading times, and it
        // covers every calculate call below. Being declared after the context, it is destroyed
        // before it.
        const FxtCalcScope scope(context);
        engine_->registerCallback();
        const FxtDrawText text = [this](int slot) { return engine_->drawText(slot); };
        for (std::size_t k = 0; k < std::size(kOrder); ++k) {
            const int p = kOrder[k];
            if (!marked[p]) continue;
            // A formula index without a record leaves the pane's outputs
            // empty.
            const std::unique_ptr<FxtCalcRun> run = engine_->calculate(*all[p].index, input);
            // One run serves each marked pane with the same formula. If kBot and kF3 both use
            // index 12, the run made for kBot fills both, and kF3 then loses its mark so that the
            // outer loop skips it.
            for (std::size_t m = k; m < std::size(kOrder); ++m) {
                const int q = kOrder[m];
                if (!marked[q] || *all[q].index != *all[p].index) continue;
                // The held records are rebuilt only where the outputs moved.
                if (run) {
                    std::vector<zb_Unit>& records = *all[q].data;
                    // A changed record count means a new vector, and the held outputs go with the
                    // old one, so that the comparison starts from nothing.
                    if (records.size() != static_cast<std::size_t>(m_ReadNum)) {
                        records = std::vector<zb_Unit>(static_cast<std::size_t>(m_ReadNum));
                        heldOutputs_[static_cast<std::size_t>(q)].forget();
                    }
                    const int from = ProcessCalcChanges(run->lines, n, records, m_DrawNum, text,
                                                        heldOutputs_[static_cast<std::size_t>(q)]);
                    // A start equal to the record count means that no record moved. The stamp then
                    // stays, and values and fingerprints taken from these records remain usable.
                    if (from < static_cast<int>(records.size())) recordsChanged(q, from);
                } else {
                    clearPane(q);
                }
                if (m > k) marked[q] = false;
            }
        }
    }

    // Taken after the records are filled, for calculated and kept panes alike. A pane left empty
    // stores 0, which keeps it from passing the cache test next time.
    for (PaneRef& pane : all) *pane.lastCount = static_cast<int>(pane.data->size());
    CalcMaxMin();
    return 1;
}

// Stamps come from one counter shared by the panes, so they grow but need not be consecutive
// within a pane. If a pane goes from 7 to 9, a reader that holds 7 matches `previous` and rereads
// from `from`; a reader that holds 5 has missed a change and must start over.
void FxtModel::recordsChanged(int pane, int from) {
    RecordsChange& change = recordsChanges_[static_cast<std::size_t>(pane)];
    change.previous = change.stamp;
    change.stamp = ++recordsStamp_;
    change.from = from;
}

// Records are recognised by address, not by content, so a copy of a pane's vector gives -1. The
// array must list the vectors in the pane order that indexes recordsChanges_.
int FxtModel::paneOf(const std::vector<zb_Unit>& records) const {
    const std::vector<zb_Unit>* const all[] = {&m_ZbDataTop, &m_ZbDataMid, &m_ZbData,
                                               &m_ZbDataf3,  &m_ZbDataf4,  &m_ZbDataf5};
    for (int p = 0; p < kPaneCount; ++p)
        if (all[p] == &records) return p;
    return -1;
}

const FxtModel::RecordsChange* FxtModel::recordsChange(const std::vector<zb_Unit>& records) const {
    const int p = paneOf(records);
    return p < 0 ? nullptr : &recordsChanges_[static_cast<std::size_t>(p)];
}

// A named formula is accepted only where it belongs: main modes 1 and 512 in the top pane,
// anything else below it. A formula without traits counts as not main. If the fallback is not
// found either, the pane keeps the index it had.
void FxtModel::SetInitZb(const QString& name, int pane) {
    if (pane < 0 || pane >= kPaneCount || !engine_) return;
    static const char* const kDefaults[] = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL"};
    std::optional<int> index = engine_->find(name);
    if (index) {
        const std::optional<FxtFormulaTraits> t = engine_->traits(*index);
        const bool mainFormula = t && (t->mainMode == 1 || t->mainMode == 512);
        // Main-pane formulas stay in the main pane, the others below it.
        if (mainFormula != (pane == kTop)) index.reset();
    }
    if (!index) {
        const char* fallback = pane == kBot && m_btwomode ? "VOL" : kDefaults[pane];
        index = engine_->find(QString::fromLatin1(fallback));
    }
    if (index) *panes()[static_cast<std::size_t>(pane)].index = *index;
}

void FxtModel::applyDefaultIndicators(const ZbxxInfo* zbxx) {
    using Getter = std::optional<QString> (ZbxxInfo::*)(const QString&) const;
    // One lambda serves six getters through a member pointer. Without zbxx, or where a getter has
    // no answer, SetInitZb still runs, with an empty name.
    const auto name = [&](Getter get) { return zbxx ? (zbxx->*get)(m_strbreedlb).value_or(QString()) : QString(); };
    SetInitZb(name(&ZbxxInfo::GetFxtFt1Zb_Def), kMid);
    m_nlastftnum = m_nftnum;
    SetInitZb(name(&ZbxxInfo::GetFxtFt2Zb_Def), kBot);
    if (!m_bheriflag) {
        SetInitZb(name(&ZbxxInfo::GetFxtFt3Zb_Def), kF3);
        SetInitZb(name(&ZbxxInfo::GetFxtFt4Zb_Def), kF4);
        SetInitZb(name(&ZbxxInfo::GetFxtFt5Zb_Def), kF5);
    }
    SetInitZb(name(&ZbxxInfo::GetFxtZtZb_Def), kTop);
    // This follows the SetInitZb calls so that none of them overwrites the volume formula index
    // set here.
    if (m_btwomode) {
        if (!m_bheriflag) m_nbotzbindex = m_nvolzbindex;
        m_bshowf4zbflag = m_bshowf5zbflag = false;
    }
}

// Each period adds one entry to each of the three lists, so the same position in them describes
// the same period. The value loses its fraction: 15.9 is stored as "15". Entries are appended, so
// a second call with the same answer adds them again.
void FxtModel::addCustomPeriods(const std::optional<QVariantMap>& answer) {
    if (!answer) return;
    const QVariantList periods = answer->value(QStringLiteral("ZDZQDATA")).toList();
    for (const QVariant& entry : periods) {
        const QVariantMap period = entry.toMap();
        m_fzarr << period.value(QStringLiteral("Name")).toString();
        m_fzhtmlarr << period.value(QStringLiteral("Action")).toString();
        m_fzvaluearr << QString::asprintf("%i", static_cast<int>(period.value(QStringLiteral("Value")).toDouble()));
    }
}

}  // namespace kiv::charts
