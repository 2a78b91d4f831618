/*
 * Works out how much of each bar's volume is still held and at which prices. Data moves in three
 * steps that must run in order: GetChipAnalyseData_queue copies the window's bars,
 * GetChipAnalyseData takes them over as the working copy, and CalcChip turns that copy into chips.
 * CalcChip does not refresh the copy itself, so running it alone works on the bars of the last
 * transfer. The first and last step skip their work when remember() finds nothing changed. The
 * running extremes build on the price range CalcChip leaves behind.
 */
#include "charts/kline/FxtChipData.h"

#include <algorithm>
#include <cmath>

#include "charts/indicators/ChipCalc.h"
#include "charts/kline/FxtModel.h"
#include "formula/calc_series.h"

namespace kiv::charts {

namespace {

// Both NaN and the marker kNoValue count as no price.
bool isChipValue(float v) { return !std::isnan(v) && v != kNoValue; }

// Float noise in a bar's level count: (10.03f - 10.0f + 0.01f) * 100 is
// 3.99997, yet the bar has four levels.
constexpr float kLevelTolerance = 0.001f;

float power10(int d) {
    float m = 1;
    for (int i = 0; i < d; ++i) m *= 10;
    return m;
}

// The share of the circulating volume that bar k turned over.
float turnover(const Analyse_Unit& k, const EKivSinHqInfo& q, const FxtChipSettings& s, int period) {
    const float settle = std::fabs(k.fSettle);
    // The volume is divided by settle or ActiveCapital times 10000: 500000 against 1000 gives
    // 0.05. bvolTQ uses ActiveCapital only; otherwise settle comes first and ActiveCapital stands
    // in for it. A divisor near 0 is never used: the share is then a flat 0.01, or for zsflag the
    // volume over 1e12.
    float t;
    if (q.zsflag) t = settle > 0.00001f ? k.volumn / (settle * 10000) : k.volumn / 1e12f;
    else if (s.bvolTQ) t = q.ActiveCapital > 0.00001f ? k.volumn / (q.ActiveCapital * 10000) : 0.01f;
    else if (settle > 0.00001f) t = k.volumn / (settle * 10000);
    else t = q.ActiveCapital > 0.00001f ? k.volumn / (q.ActiveCapital * 10000) : 0.01f;
    if (period == 5 || period == 6) t /= 100;
    return t;
}

// Appends the levels of one bar: n levels from the low at the step 1/M.
void spread(std::vector<ChipPair>& out, const Analyse_Unit& bar, double S, int n, float M, int method) {
    if (method == 0) {
        const float V = static_cast<float>(S / n);
        for (int l = 0; l < n; ++l) out.push_back({bar.lowp + static_cast<float>(l) / M, V});
        return;
    }
    if (method != 1) return;
    // With one or two levels h would be 0 and the divisions below would fail, so the whole volume
    // goes to the high.
    if (n < 3) {
        out.push_back({bar.highp, static_cast<float>(S)});
        return;
    }
    // Rising to the peak at level h, then falling to 0 at the top level;
    // the falling side is scaled so that both sides hold S together.
    const int h = (n - 1) / 2;
    const double hh = static_cast<double>(h);
    // For n = 5, h is 2 and fall is S/4: the levels get 0, 1/4, 1/2, 1/4 and 0 of S. For n = 4, h
    // is 1 and fall is S/3: 0, 2/3, 1/3 and 0. Both add up to S.
    const double fall = S * (hh + 1) / (hh * (n - 1 - h) * (n - h));
    for (int m = 0; m < h; ++m)
        out.push_back({bar.lowp + static_cast<float>(m) / M, static_cast<float>(m * S / (hh * hh))});
    for (int l = h; l < n; ++l)
        out.push_back({bar.lowp + static_cast<float>(l) / M, static_cast<float>((n - 1 - l) * fall)});
}

}  // namespace

FxtChipData::FxtChipData()
    : m_maxchipprice(kNoValue), m_minchipprice(kNoValue), m_maxprice_tot(kNoValue), m_minprice_tot(kNoValue) {}

// Only the start is held at 0; length keeps its full value. A focus bar of 500 with length 200
// gives bars 301 to 500, while a focus bar of 50 gives 0 to 50. The end is not checked against the
// bars held, which the copy loop does.
FxtChipData::Window FxtChipData::chipWindow(const FxtModel& m, int offset, int left, int nmaxchipnum) {
    Window w;
    w.e = offset + left;
    w.length = std::max(m.m_DrawNum, nmaxchipnum);
    w.s = std::max(0, static_cast<int>(static_cast<float>(w.e - w.length + 1)));
    return w;
}

bool FxtChipData::remember(const FxtModel& m, const Window& w, const Memory& memory, int held, int lastHeld) {
    const float volume = m.currInfo ? m.currInfo->volume : 0;
    const int bars = static_cast<int>(m.m_AnalyseData.size());
    // Must be worked out before the lines below overwrite what it compares. An empty result never
    // counts as unchanged, and a lastHeld of -1, as forgetCopies sets it, matches no count.
    const bool same = m.fqFlag == *memory.fq && m.periodIndex == *memory.period && bars == *memory.datanum &&
                      (volume == *memory.vol || m.m_bpaningflag) && w.s == *memory.start && w.e == *memory.end &&
                      held == lastHeld && held >= 1;
    *memory.period = m.periodIndex;
    *memory.fq = m.fqFlag;
    *memory.start = w.s;
    *memory.end = w.e;
    *memory.datanum = bars;
    *memory.vol = volume;
    return same;
}

void FxtChipData::GetChipAnalyseData_queue(const FxtModel& m, bool available, int offset, int left) {
    if (!available) return;
    const Window w = chipWindow(m, offset, left, settings.nmaxchipnum);
    const Memory memory{&m_nlastperiod3,        &m_nlastfqflag2,       &m_nlaststartindex_queue,
                        &m_nlastendindex_queue, &m_nlastdatanum_queue, &m_nlastvol_queue};
    if (remember(m, w, memory, static_cast<int>(m_ChipData_Analyse_queue.size()), m_nlastchipAnalysecount_queue))
        return;
    {
        std::lock_guard guard(quecon);
        m_ChipData_Analyse_queue.clear();
        const int held = static_cast<int>(m.m_AnalyseData.size());
        // The end may lie past the last bar, hence the second test. With m_bhideflag set the copy
        // stays empty, and so the next call runs in full again.
        for (int i = w.s; i <= w.e && i < held && !m.m_bhideflag; ++i)
            m_ChipData_Analyse_queue.push_back(m.m_AnalyseData[static_cast<std::size_t>(i)]);
    }
    m_nlastchipAnalysecount_queue = static_cast<int>(m_ChipData_Analyse_queue.size());
}

// Copies the queue whole under the lock and returns the number of bars. When not available it
// returns 0 and leaves the working copy as it was.
int FxtChipData::GetChipAnalyseData(bool available) {
    if (!available) return 0;
    std::lock_guard guard(quecon);
    m_ChipData_Analyse = m_ChipData_Analyse_queue;
    m_nlastchipAnalysecount = static_cast<int>(m_ChipData_Analyse.size());
    return m_nlastchipAnalysecount;
}

void FxtChipData::CalcChip(const FxtModel& m, bool available, int offset, int left) {
    if (!available) return;
    const Window w = chipWindow(m, offset, left, settings.nmaxchipnum);
    const Memory memory{&m_nlastperiod4,       &m_nlastfqflag3,      &m_nlaststartindex_chip,
                        &m_nlastendindex_chip, &m_nlastdatanum_chip, &m_nlastvol_chip};
    if (remember(m, w, memory, m_ChipData ? m_ChipData->barCount() : 0, m_nlastchipcount)) return;

    auto chips = std::make_shared<ChipBars>();
    const std::vector<Analyse_Unit>& bars = m_ChipData_Analyse;
    const int count = std::min<int>(w.length, static_cast<int>(bars.size()));
    // The pairs of bar j run from first[j] up to first[j + 1], which needs one entry more than
    // there are bars. Filled with 0, the table is already valid for a result without any pairs.
    chips->first.assign(static_cast<std::size_t>(count) + 1, 0);
    if (!m.m_AnalyseData.empty() && m.currInfo) {
        m_maxchipprice = m_minchipprice = kNoValue;
        for (const Analyse_Unit& b : bars) {
            // Bars without a real price would pull the lowest price to 0.
            if (b.highp < 0.00001f || b.lowp < 0.00001f) continue;
            m_maxchipprice = isChipValue(m_maxchipprice) ? std::max(m_maxchipprice, b.highp) : b.highp;
            m_minchipprice = isChipValue(m_minchipprice) ? std::min(m_minchipprice, b.lowp) : b.lowp;
        }
        const EKivSinHqInfo& q = *m.currInfo;
        const int d = q.xsflag;
        m_nchipxsflag = d;
        const float u = GetPriceUnit(d);
        float M = power10(chipDecimals(d));
        const int X = settings.nchip_maxfenb >= 1 && settings.nchip_maxfenb <= 999 ? settings.nchip_maxfenb : 85;
        std::vector<float> factors(bars.size());
        // The part of earlier holdings that survives bar k: a turnover of 0.05 with coefficient 1
        // leaves 0.95. Turnover is capped at 1, and the factors are worked out once because every
        // earlier bar needs them.
        for (std::size_t k = 0; k < bars.size(); ++k)
            factors[k] = 1 - settings.fchip_sjxs * std::min(1.0f, turnover(bars[k], q, settings, m.periodIndex));
        for (int j = 0; j < count; ++j) {
            const Analyse_Unit& bar = bars[static_cast<std::size_t>(j)];
            chips->first[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(chips->pairs.size());
            if (bar.highp < 0.00001f || bar.lowp < 0.00001f) continue;
            double S = bar.volumn;
            // Only later bars wear a bar down, so the newest keeps its full volume. A volume of
            // 1000 followed by factors 0.9 and 0.5 leaves 450.
            for (std::size_t k = static_cast<std::size_t>(j) + 1; k < bars.size(); ++k) S *= factors[k];
            // A bar whose range is a whole number of steps keeps its top
            // level although the float product falls just short of it.
            const int Y = static_cast<int>((bar.highp - bar.lowp + u) * M + kLevelTolerance);
            int n = Y;
            // With M = 100 and a limit of 85, a bar of 170 levels gets M = 50, so 85 levels stand
            // 0.02 apart instead of 0.01.
            if (X < Y) {
                M = M * static_cast<float>(X) / static_cast<float>(Y);
                n = X;
            }
            n = std::max(n, 1);
            // A bar left with next to nothing adds no pairs; its offset was stored above, so it
            // reads as an empty range.
            if (S / n < 0.00001) continue;
            spread(chips->pairs, bar, S, n, M, settings.nchip_cbmethod);
        }
        // The closing offset, without which the last bar's range would have no end.
        chips->first[static_cast<std::size_t>(count)] = static_cast<std::uint32_t>(chips->pairs.size());
    }
    m_ChipData = std::move(chips);
    m_nlastchipcount = count;
}

float FxtChipData::GetMaxPrice_chip(const FxtModel& m) {
    const int i = m.m_MaxIndex;
    return i >= 0 && i < static_cast<int>(m.m_AnalyseData.size()) ? m.m_AnalyseData[static_cast<std::size_t>(i)].highp
                                                                  : kNoValue;
}

float FxtChipData::GetMinPrice_chip(const FxtModel& m) {
    const int i = m.m_MinIndex;
    return i >= 0 && i < static_cast<int>(m.m_AnalyseData.size()) ? m.m_AnalyseData[static_cast<std::size_t>(i)].lowp
                                                                  : kNoValue;
}

// The running extreme: this calculation's (or, before one, the visible
// bars'), kept the larger (or smaller) while period and adjustment stay.
float FxtChipData::runningExtreme(const FxtModel& m, float chip, float visible, float& tot, int& lastPeriod,
                                  int& lastFq, bool highest) {
    // The price range of the last calculation comes first; the visible bars serve only until there
    // is one.
    float a = isChipValue(chip) ? chip : visible;
    // Within one period and adjustment the extreme can only widen: a highest price of 12.5 stays
    // when the new one is 12.1. A change of either starts again from the new value, and a missing
    // new value leaves the total alone.
    if (isChipValue(tot) && lastPeriod == m.periodIndex && lastFq == m.fqFlag) {
        if (isChipValue(a)) tot = highest ? std::max(tot, a) : std::min(tot, a);
        a = tot;
    } else {
        tot = a;
    }
    lastPeriod = m.periodIndex;
    lastFq = m.fqFlag;
    return a;
}

// Highest and lowest each remember their own period and adjustment, so asking for one does not
// hide a change from the other.
float FxtChipData::GetChipMaxPrice(const FxtModel& m) {
    return runningExtreme(m, m_maxchipprice, GetMaxPrice_chip(m), m_maxprice_tot, m_fmaxtot_lastperiod,
                          m_fmaxtot_lastfqflag, true);
}

float FxtChipData::GetChipMinPrice(const FxtModel& m) {
    return runningExtreme(m, m_minchipprice, GetMinPrice_chip(m), m_minprice_tot, m_fmintot_lastperiod,
                          m_fmintot_lastfqflag, false);
}

// Setting the remembered periods and adjustments to -1 makes the next comparison fail for any real
// value. The copied bars and the last chips stay in place until they are replaced.
void FxtChipData::ResetFlags() {
    m_nlastfqflag2 = m_nlastfqflag3 = m_nlastperiod3 = m_nlastperiod4 = -1;
    m_fmaxtot_lastperiod = m_fmaxtot_lastfqflag = m_fmintot_lastperiod = m_fmintot_lastfqflag = -1;
    m_maxchipprice = m_minchipprice = m_maxprice_tot = m_minprice_tot = kNoValue;
}

}  // namespace kiv::charts
