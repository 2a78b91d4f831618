// Indicator calculation: the shown panes whose data or formula changed are
// run through the formula engine over the minutes in bar form, once per
// formula, and their outputs stored one record per minute.
#include <algorithm>
#include <cstring>

#include "charts/common/FxtCalcContext.h"
#include "charts/timeshare/ZstCalcData.h"
#include "charts/timeshare/ZstModel.h"
#include "formula/calc_bars.h"
#include "quote/core/Gb18030Text.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// The minute-period slot of a parameter's per-period values.
constexpr int kMinutePeriod = 7;

// The breeds for which calZBFromTcalc gives up when zqflag has either bit of 0x3000 set and
// m_bduorzst is off. The match is exact, case included.
bool haltedBreed(const QString& gglb) {
    static const QStringList breeds = {"ABGG", "AGG", "BGG", "KCB", "HKGG"};
    return breeds.contains(gglb);
}

// The bar records of the minutes the engine can use, and the minute each
// came from.
struct MinuteBars {
    // The two lists run in parallel: bars[b] was made from minutes[minuteOf[b]].
    std::vector<CallerBar> bars;
    std::vector<int> minuteOf;
};

MinuteBars toCallerBars(const std::vector<Minute_Unit>& minutes, int date, bool amountIsStock) {
    MinuteBars out;
    out.bars.reserve(minutes.size());
    out.minuteOf.reserve(minutes.size());
    for (std::size_t j = 0; j < minutes.size(); ++j) {
        const Minute_Unit& m = minutes[j];
        // A first minute without volume, or a later one without volume and
        // price, carries nothing to calculate on.
        if (m.nowvol == 0 && (j == 0 || m.now < 0.00001f)) continue;
        CallerBar bar{};
        bar.date = date;
        bar.seconds = static_cast<std::int64_t>(m.minute) * 60;
        // A minute has a single price, so all four bar prices are equal.
        bar.open = bar.high = bar.low = bar.close = m.now;
        bar.volume = static_cast<float>(m.nowvol);
        // Price times volume, so 10.0 and 200 give 2000, except for the breeds of IsVolInStock,
        // whose amount is read from volinstock.
        bar.amount = amountIsStock ? static_cast<float>(m.volinstock) : m.now * static_cast<float>(m.nowvol);
        // Copies raw bytes from average onward, as many as extra holds, so the order and types of
        // the fields there in Minute_Unit must match what formulas read from extra.
        std::memcpy(bar.extra, &m.average, sizeof bar.extra);
        out.bars.push_back(bar);
        out.minuteOf.push_back(static_cast<int>(j));
    }
    return out;
}

// The output buffers of one formula, given back to the engine on leaving.
class Outputs {
public:
    // Lines beyond kMaxFormulaLines get no buffer, and unused slots stay null.
    Outputs(CCalcBase& calc, int lines, int n) : calc_(calc) {
        slots_.fill(nullptr);
        for (int k = 0; k < lines && k < kMaxFormulaLines; ++k)
            slots_[static_cast<std::size_t>(k)] = calc.AllocOutput(n);
    }
    ~Outputs() {
        for (float* buffer : slots_) {
            if (!buffer) break;
            calc_.FreeOutput(buffer);
        }
    }
    // A copy would give the same buffers back twice.
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;
    float** table() { return slots_.data(); }

private:
    CCalcBase& calc_;
    std::array<float*, kMaxFormulaLines> slots_{};
};

}  // namespace

bool ZstModel::IsVolInStock(const QString& gglb) {
    static const QStringList breeds = {"QHZS", "MAINQH", "SIMPLEQH", "OTHERQH", "QQGG"};
    return breeds.contains(gglb);
}

// Returns true only after a calculation pass. False covers both nothing to do and unable to
// calculate, so it does not mean that the panes are empty.
bool ZstModel::calZBFromTcalc() {
    if (!currInfo || currInfo->gpcode.isEmpty()) return false;
    if (haltedBreed(m_gglb) && (currInfo->zqflag & 0x3000) && !m_bduorzst) return false;

    // Calculation order: bottom, volume, price, third, fourth, fifth.
    static constexpr std::array<int, 6> kOrder = {kBot, kMid, kTop, kF3, kF4, kF5};
    std::array<bool, kPaneCount> candidate{};
    for (int p : kOrder) candidate[static_cast<std::size_t>(p)] = *pane(p).shown;
    const int n = static_cast<int>(m_MinuteData.size());

    // With the same minute count, total volume and mode as last time the input counts as
    // unchanged. A pane then keeps its records if its formula is the same and its size still
    // equals lastCount; records cleared elsewhere force a new run.
    if (n == m_nlastdatanum && currInfo->volume == m_nlastvol && m_bduorzst == m_blastdrflag) {
        for (int p : {kTop, kMid, kBot, kF3, kF4, kF5}) {
            const PaneRef ref = pane(p);
            if (*ref.index == *ref.lastIndex && *ref.lastCount > 0 &&
                static_cast<int>(ref.data->size()) == *ref.lastCount) {
                candidate[static_cast<std::size_t>(p)] = false;
            }
        }
    }
    if (!m_bkivvertmode) {
        candidate[kF3] = candidate[kF4] = candidate[kF5] = false;
    } else if (m_bftmaxflag) {
        for (int p : {kMid, kBot, kF3, kF4, kF5}) {
            // With one pane maximised the others are skipped; kTop is not in this loop and stays a
            // candidate.
            if (pane(p).maxNumber != m_nftmaxindex) candidate[static_cast<std::size_t>(p)] = false;
        }
    } else {
        const int k = m_custom ? m_custom->nftnum_zst() : 2;
        if (k >= 1 && k <= 4) {
            // Drops the panes numbered above k, though none below kBot. A k outside 1 to 4 drops
            // nothing.
            for (int p = std::max(k + 1, static_cast<int>(kBot)); p <= kF5; ++p)
                candidate[static_cast<std::size_t>(p)] = false;
        }
    }

    // Stored only after the comparison above; set earlier, each call would look unchanged.
    m_blastdrflag = m_bduorzst;
    m_nlastdatanum = n;
    m_nlastvol = currInfo->volume;
    for (int p = 0; p < kPaneCount; ++p) *pane(p).lastIndex = *pane(p).index;
    for (int p : kOrder) {
        // Cleared before the early returns, so a pane due for calculation never keeps old values.
        if (candidate[static_cast<std::size_t>(p)]) pane(p).data->clear();
    }
    if (std::none_of(candidate.begin(), candidate.end(), [](bool c) { return c; })) {
        mergeTopPane();
        return false;
    }
    if (n == 0) return false;
    for (int p : kOrder) {
        // One default record per minute, so records line up with m_MinuteData even where no bar is
        // made.
        if (candidate[static_cast<std::size_t>(p)]) pane(p).data->resize(static_cast<std::size_t>(n));
    }

    const MinuteBars input = toCallerBars(m_MinuteData, host_->todayDate(), IsVolInStock(m_gglb));
    m_MaxPrice = m_dMaxPrice;
    m_MinPrice = m_dMinPrice;
    if (input.bars.empty() || !engine_) return false;
    const int kept = static_cast<int>(input.bars.size());

    engine_->SetDataCallback(&ZstCalcDataCallback);
    const EKivSinHqInfo& quote = calcInfo ? *calcInfo : *currInfo;
    const FxtCalcContext context{&quote, nullptr, nullptr};
    const FxtCalcScope scope(context);
    const std::string code = quote.gpcode.toStdString();

    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        const int p = kOrder[i];
        if (!candidate[static_cast<std::size_t>(p)]) continue;
        const int formula = *pane(p).index;
        tag_INDEXINFO* r = engine_->GetFormula(formula);
        if (!r) continue;
        const QString name =
            kiv::quote::DecodeGb18030Field(QByteArrayView(r->acCode, sizeof r->acCode)).value_or(QString());
        // SAR is not run here, and its pane keeps the default records.
        if (name == QLatin1String("SAR")) continue;
        CCalcBase* calc = engine_->NewIndexCalc();
        if (!calc) continue;
        calc->SetData(code.c_str(), static_cast<std::int16_t>(currInfo->setcode), kMinutePeriod, input.bars.data(),
                      kept, 0);
        {
            Outputs outputs(*calc, r->nLineNum, kept);
            const std::optional<std::vector<int>> params = engine_->GetParams(r->nIndexNo);
            for (int k = 0; k < r->nParaNum && k < kMaxFormulaParams; ++k) {
                tag_ParaInfo& para = r->aPara[k];
                const std::size_t at = static_cast<std::size_t>(k);
                // Written into the engine's own formula record. Once a parameter list exists,
                // missing entries become 0, not the default: a list of 5 and 10 for three
                // parameters gives 5, 10, 0.
                para.afValue[kMinutePeriod] =
                    params ? static_cast<float>(at < params->size() ? (*params)[at] : 0) : para.nDefault;
            }
            calc->CalcByIndex(0, formula, outputs.table(), 0);
            ++calcRuns_;

            // Outputs are per kept minute; each goes back to its own minute.
            std::vector<zb_Unit> computed(static_cast<std::size_t>(kept));
            ProcessCalc(*r, outputs.table(), kept, computed);
            // Starts at i to fill this pane too, then serves later panes with the same formula:
            // kBot and kF3 on one formula cost one run.
            for (std::size_t k = i; k < kOrder.size(); ++k) {
                const int q = kOrder[k];
                if (!candidate[static_cast<std::size_t>(q)] || *pane(q).index != formula) continue;
                std::vector<zb_Unit>& records = *pane(q).data;
                for (int b = 0; b < kept; ++b) {
                    // With the first of three minutes skipped, minuteOf is 1, 2: result 0 goes to
                    // record 1, and record 0 stays default.
                    records[static_cast<std::size_t>(input.minuteOf[static_cast<std::size_t>(b)])] =
                        computed[static_cast<std::size_t>(b)];
                }
                candidate[static_cast<std::size_t>(q)] = false;
            }
        }
        // Comes after the inner block, since Outputs gives its buffers back through calc.
        engine_->DeleteIndexCalc(calc);
    }

    for (int p = 0; p < kPaneCount; ++p) *pane(p).lastCount = static_cast<int>(pane(p).data->size());
    CalcMaxMin();
    return true;
}

}  // namespace kiv::charts
