// Ranges and axis values: the price scale around the previous close, the
// volume, open-interest and auction scales, the indicator pane ranges, and
// the texts of the value labels with the right margin they need.
#include <algorithm>
#include <cmath>

#include "charts/timeshare/ZstModel.h"
#include "formula/calc_series.h"
#include "quote/core/Gb18030Text.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Works out the vertical scales of the chart and the texts written beside them. calIt runs one
// pass: calZB2 derives the price, volume and open-interest bounds from the quote and the minute
// records, the two text builders turn the bounds into strings in axis_, and the widths of those
// strings set the right margin. CalcMaxMin does the same for the indicator panes and ends in
// mergeTopPane, which may widen or replace the price bounds. Because calZB2 assigns those bounds
// afresh, a merge made before it is lost.
bool isValid(float v) { return !std::isnan(v) && v != kNoValue; }

// A price that can serve as a base: a number, not the marker, above 0.
bool usablePrice(float v) { return isValid(v) && v > 0.00001f; }

// The temporary byte array lives until the end of the full expression, so its pointer holds during
// the call. fmt must contain exactly one floating-point conversion, as v is the sole argument.
QString format(const QString& fmt, double v) { return QString::asprintf(fmt.toLatin1().constData(), v); }

// The view covers the whole array, so the decoder gets a fixed bound instead of looking for a
// terminator. A code that does not decode gives an empty name, and CalcMaxMin_unit then takes none
// of its named branches.
QString formulaName(const tag_INDEXINFO& r) {
    return kiv::quote::DecodeGb18030Field(QByteArrayView(r.acCode, sizeof r.acCode)).value_or(QString());
}

}  // namespace

QString ZstModel::priceFormat() const {
    const bool index = currInfo && currInfo->zsflag;
    // Depends on m_dMaxPrice, so calZB2 must have run first. An index whose axis tops out at
    // 3250.4 is written as 3250; one topping out at 980 keeps its decimals.
    if (index && m_dMaxPrice >= 1000) return QStringLiteral("%.0f");
    // A quote may carry any number; the formats stay within 0 to 6 places.
    return QStringLiteral("%.%1f").arg(currInfo ? std::clamp(currInfo->dataPreMac, 0, 6) : 2);
}

void ZstModel::calIt() {
    host_->placeOverlayLabel();
    // The old margins are kept as whole pixels, so the comparison further down ignores a change
    // such as 47.2 to 47.8 and skips the width update.
    m_nlastrightblank = static_cast<int>(m_nrightblank);
    m_nlastleftblank = m_nleftblank;
    const bool noPrice = !currInfo || (currInfo->closeP < 0.00001f && currInfo->nowP < 0.00001f);
    calZB2();
    priceAxisTexts(noPrice);
    // Starts again from 35 on each pass, so the margin can shrink when the texts get shorter. A
    // 42-pixel price text gives 47; the volume text below can then only widen it.
    if (!m_btirbmode) m_nrightblank = std::max(35.0, host_->textWidth(axis_.aMaxP) + 5);
    volumeAxisTexts();
    if (!m_btirbmode)
        m_nrightblank = std::max<float>(m_nrightblank, static_cast<float>(host_->textWidth(axis_.aMaxV) + 5));
    host_->layoutAxisLabels();
    if (static_cast<int>(m_nrightblank) != m_nlastrightblank || m_nleftblank != m_nlastleftblank) UpdateSectionWidths();
    host_->layoutHeader();
}

// hi and lo pass through several stages and reach the model fields near the end. The method also
// writes to its input: it repairs prices and averages in m_MinuteData and may set m_fbaseprice.
void ZstModel::calZB2() {
    const EKivSinHqInfo q = currInfo.value_or(EKivSinHqInfo{});
    const float c = q.closeP;
    const bool index = q.zsflag != 0;
    const std::int16_t type = getMarketTypeFromSetCode(static_cast<std::int16_t>(q.setcode));
    // In this mode fztj and fdtj seed the bounds when they are set, and both the repair of the
    // averages and the rounding to price steps are skipped.
    const bool limitScale = m_custom && m_custom->m_nzst_cordsys() == 1 && !m_bduorzst;

    float hi;
    float lo;
    if (limitScale) {
        hi = q.fztj >= 0.0001f ? q.fztj : (q.maxP > 0.00001f ? q.maxP : c);
        lo = q.fdtj >= 0.0001f ? q.fdtj : (q.minP > 0.00001f ? q.minP : c);
    } else {
        hi = q.maxP > 0.00001f ? q.maxP : c;
        lo = q.minP > 0.00001f ? q.minP : c;
    }

    std::uint32_t maxVol = 0;
    std::int32_t maxStock = 0;
    std::int32_t minStock = 0;
    for (std::size_t j = 0; j < m_MinuteData.size(); ++j) {
        const Minute_Unit& m = m_MinuteData[j];
        // A minute without volume or without a price adds nothing to the bounds or the maxima.
        if (m.nowvol == 0 || m.now < 0.00001f) continue;
        if (j == 0) minStock = m.volinstock;
        // The first traded minute supplies the base price. Later minutes and later passes find it
        // valid and leave it alone.
        if (m_bduorzst && !isValid(m_fbaseprice) && m.now > 0.00001f) m_fbaseprice = m.now;
        hi = std::max(hi, m.now);
        lo = std::min(lo, m.now);
        maxVol = std::max(maxVol, m.nowvol);
        maxStock = std::max(maxStock, m.volinstock);
        if (m.volinstock > 0 && m.volinstock < minStock) minStock = m.volinstock;
    }

    // With a close of 10, a high of 10.5 and a low of 9.8 the span is 0.5. It feeds the tolerance
    // for averages below, not the axis itself.
    float span = std::max(std::fabs(hi - c), std::fabs(lo - c));
    float f;
    if (type == 104) {
        // The minimum span follows the relative range in tiers: a low of 7.1 and a high of 7.2
        // give about 0.014, hence f = 0.0015.
        const float r = lo > 0.01f ? (hi - lo) / lo : 0.01f;
        f = r >= 0.1f ? 0.01f : r >= 0.01f ? 0.0015f : r >= 0.0001f ? 0.00015f : r;
    } else {
        f = index ? 0.01f : 0.002f;
    }
    // Written as a negation so that a span that is not a number also falls back to the minimum.
    if (!(span > c * f)) span = c * f;

    if (!m_MinuteData.empty() && !limitScale) {
        // With a close of 10 and a span of 0.5 the limit is 2.0, so an average outside 8 to 12 is
        // replaced.
        const float far = 0.15f * c + span;
        const auto stray = [&](float average) { return average < 0.001f || std::fabs(average - c) > far; };
        Minute_Unit& first = m_MinuteData.front();
        if (first.now < 0.001f) first.now = first.average = c;
        if (stray(first.average)) first.average = c;
        for (std::size_t j = 1; j < m_MinuteData.size(); ++j) {
            // Going forward from a repaired first minute means the predecessor is already usable,
            // so a run of bad averages takes the last good one.
            if (stray(m_MinuteData[j].average)) m_MinuteData[j].average = m_MinuteData[j - 1].average;
        }
        // Drops the bounds seeded from the quote and rebuilds them from the repaired records;
        // outside m_bduorzst the quote's high and low are merged back in further down.
        hi = std::max(first.now, first.average);
        lo = std::min(first.now, first.average);
        for (std::size_t j = 1; j < m_MinuteData.size(); ++j) {
            Minute_Unit& m = m_MinuteData[j];
            // A minute without a price repeats the one before it, so a gap neither drags the low
            // to 0 nor breaks the run.
            if (m.now < 0.00001f) m.now = m_MinuteData[j - 1].now;
            hi = std::max({hi, m.now, m.average});
            lo = lo <= 0 ? std::min(m.now, m.average) : std::min({lo, m.now, m.average});
        }
    }

    if (!m_bduorzst) {
        hi = std::max(hi, c);
        if (lo <= 0 || lo > c) lo = c;
        // With neither a high nor a low in the quote, the first bid stretches the range instead,
        // provided there is one.
        if (q.maxP < 0.00001f && q.minP < 0.00001f) {
            const float bid = q.buyP.isEmpty() ? 0 : q.buyP.front().toFloat();
            if (bid > 0.00001f) {
                hi = std::max(hi, bid);
                lo = std::min(lo, bid);
            }
        } else {
            if (q.maxP > hi && q.maxP > 0.00001f) hi = q.maxP;
            if (q.minP < lo && q.minP > 0.00001f) lo = q.minP;
        }
        const float mid = (hi + lo) / 2;
        // Mirrors the farther side so that the previous close lies in the middle: close 10, high
        // 10.6 and low 9.8 turn the low into 9.4. A difference of up to 0.001 is left as it is.
        if (mid - c > 0.001f) lo = 2 * c - hi;
        else if (mid - c < -0.001f) hi = 2 * c - lo;
    }

    if (IsJhjjFlag()) {
        float most = 0;
        for (const auto* series : {&m_JhjjData, &m_SpjjData}) {
            for (const Jhjj_Unit& u : *series) {
                hi = std::max(hi, u.fPrice);
                lo = std::min(lo, u.fPrice);
                // The leave quantity may be negative and counts by its size: 300 with -200 gives
                // 500, and 600 after the headroom below.
                most = std::max(most, static_cast<float>(u.dwVolume) + std::fabs(static_cast<float>(u.dwLeaveQty)));
            }
        }
        m_dmaxJhjjVol = most * 1.2f;
    }

    // The axis has four steps, two on either side of the close. A step below the smallest price
    // unit is raised: at 2 decimals a range of 9.99 to 10.01 gives 0.005, becomes 0.01, and the
    // axis turns into 9.98 to 10.02.
    float step = (hi - lo) * 0.25f;
    bool rounded = true;
    if (index && step < 1) step = std::min(1.0f, hi * 0.01f);
    else if (step < 0.01f && q.dataPreMac == 2) step = 0.01f;
    else if (step < 0.001f && q.dataPreMac == 3) step = 0.001f;
    else if (step < 0.0001f && q.dataPreMac == 4) step = 0.0001f;
    else rounded = false;
    m_dPriceStep = step;
    // The excluded modes keep their measured range, although m_dPriceStep has already taken the
    // raised step.
    if (rounded && type != 104 && !m_bduorzst && !limitScale) {
        hi = c + 2 * step;
        lo = c - 2 * step;
    }

    const bool overlay = !m_MinuteData_LayZs.empty() && m_custom && m_custom->m_nautolayType_zst() >= 1 &&
                         (m_bkivvertmode || m_custom->btirbflag() || m_bheriflag) && !m_bduorzst && !m_bhisflag &&
                         IsRightLay();
    if (overlay && usablePrice(m_fbaseprice) && usablePrice(m_fbaseprice_layzs)) {
        const float base = m_fbaseprice;
        const float own = m_fbaseprice_layzs;
        // Carries the overlay's percentage move over to this chart's base: from 3000 to 3090 is
        // 3%, so a base of 10 needs room up to 10.3. It comes after the rounding so that rounding
        // cannot cut the room off again.
        if (usablePrice(m_maxprice_layzs)) hi = std::max(hi, base * (1 + (m_maxprice_layzs - own) / own));
        if (usablePrice(m_minprice_layzs)) lo = std::min(lo, base * (1 + (m_minprice_layzs - own) / own));
    }

    m_dMaxPrice = hi;
    m_dMinPrice = lo;
    if (lo < 0.00001f) {
        if (q.xsflag == 2) m_dMinPrice = 0.01f;
        else if (q.xsflag == 3) m_dMinPrice = 0.001f;
        else if (q.xsflag == 4) m_dMinPrice = 0.0001f;
    }
    if (m_bduorzst) {
        m_dMaxPrice *= 1.005f;
        m_dMinPrice *= 0.995f;
    }

    // Volumes stay in trading units, an index's too (docs/protocol.md,
    // "Volume units").
    m_dMaxVol = static_cast<float>(maxVol) * 1.1f;
    m_dMaxCCL = static_cast<float>(maxStock) * 1.01f;
    m_dMinCCL = static_cast<float>(minStock) * 0.98f;
    // The same test as noPrice in calIt, so zeroed bounds go together with empty price texts.
    if (q.closeP < 0.00001f && q.nowP < 0.00001f) m_dMaxPrice = m_dMinPrice = 0;
    calZBFromTcalc();
}

bool ZstModel::noAxis(bool noPrice) const { return m_bnoaxisflag || noPrice; }

void ZstModel::priceAxisTexts(bool noPrice) {
    const float c = currInfo ? currInfo->closeP : 0;
    const bool hidden = noAxis(noPrice);
    const QString fmt = priceFormat();
    const auto text = [&](double v, bool empty) { return empty ? QString() : format(fmt, v); };
    axis_.aMaxP = text(m_dMaxPrice, hidden || m_dMaxPrice < 0.00001f);
    // Halfway between the bound and the close: 10.6 and 10 give 10.3.
    axis_.aHMidP = text((m_dMaxPrice + c) / 2, hidden || m_dMaxPrice < 0.00001f);
    axis_.aLMidP = text((c + m_dMinPrice) / 2, hidden || m_dMinPrice < 0.00001f);
    axis_.aMinP = text(m_dMinPrice, hidden || m_dMinPrice < 0.00001f);
    // With m_bduorzst the middle line is the centre of the range, not the previous close.
    const float base = m_bduorzst ? (m_dMinPrice + m_dMaxPrice) / 2 : c;
    axis_.aBaseP = text(base, hidden || base < 0.00001f || m_bsmallxcmode);

    // A previous close of 0 has no percentages.
    const auto percent = [&](const QString& price, double v) {
        if (price.isEmpty() || c <= 0.00001f) return QString();
        return QString::asprintf("%.2f%%", (v - c) * 100 / c);
    };
    // Each percentage is of the price written beside it.
    axis_.aMaxZf = percent(axis_.aMaxP, axis_.aMaxP.toFloat());
    axis_.aHMidZf = percent(axis_.aHMidP, axis_.aHMidP.toFloat());
    axis_.aLMidZf = percent(axis_.aLMidP, axis_.aLMidP.toFloat());
    axis_.aMinZf = percent(axis_.aMinP, axis_.aMinP.toFloat());
}

void ZstModel::volumeAxisTexts() {
    const double x = m_dMaxVol;
    const std::int16_t type = getMarketTypeFromSetCode(static_cast<std::int16_t>(currInfo ? currInfo->setcode : 0));
    QString top;
    QString mid;
    // For these types both texts change unit at the same threshold: 150000 gives 15.0万 and 7.5万.
    if (type == 100 || type == 102) {
        top = x > 100000 ? QString::asprintf("%.1f", x / 10000) + QStringLiteral("万") : QString::asprintf("%.0f", x);
        mid = x > 100000 ? QString::asprintf("%.1f", x / 20000) + QStringLiteral("万")
                         : QString::asprintf("%.0f", x * 0.5);
    } else {
        top = x > 100000000 ? QString::asprintf("%.1f", x / 100000000) + QStringLiteral("亿")
              : x > 100000  ? QString::asprintf("%.1f", x / 10000) + QStringLiteral("万")
                            : QString::asprintf("%.0f", x);
        // Here the middle text changes unit by its own size, so the thresholds are doubled: at
        // 150000 the top reads 15.0万 and the middle 75000.
        mid = x > 200000000 ? QString::asprintf("%.1f", x / 200000000) + QStringLiteral("亿")
              : x > 200000  ? QString::asprintf("%.1f", x / 20000) + QStringLiteral("万")
                            : QString::asprintf("%.0f", x * 0.5);
    }
    const bool noTradeYet = type == 100 && (!currInfo || currInfo->volume <= 0.00001f);
    axis_.aMidV = m_bnoaxisflag || m_bhideftflag ? QString() : mid;
    axis_.aMaxV =
        m_bnoaxisflag || m_bheriflag || m_bdpydflag || m_bhideftflag || m_bsmallxcmode || noTradeYet ? QString() : top;
}

void ZstModel::CalcMaxMin() {
    // Bottom, price, volume, third, fourth, fifth.
    static constexpr std::array<int, 6> kOrder = {kBot, kTop, kMid, kF3, kF4, kF5};
    std::array<bool, kPaneCount> pending{};
    for (int p : kOrder) pending[static_cast<std::size_t>(p)] = *pane(p).shown;
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        PaneRef ref = pane(kOrder[i]);
        // A hidden pane is computed too, because that call resets its range to kNoValue. A shown
        // pane is skipped once an earlier pane with the same formula has filled it.
        const bool compute = !*ref.shown || pending[static_cast<std::size_t>(kOrder[i])] || i == 0;
        if (!compute) continue;
        CalcMaxMin_unit(*ref.index, *ref.data, *ref.shown, ref.maxv, ref.minv);
        if (!*ref.shown) continue;
        for (std::size_t k = i + 1; k < kOrder.size(); ++k) {
            PaneRef later = pane(kOrder[k]);
            if (!*later.shown || *later.index != *ref.index) continue;
            *later.maxv = *ref.maxv;
            *later.minv = *ref.minv;
            pending[static_cast<std::size_t>(kOrder[k])] = false;
        }
    }
    // Must come last, as it reads the top pane's finished range.
    mergeTopPane();
}

void ZstModel::mergeTopPane() {
    const tag_INDEXINFO* r = engine_ ? engine_->GetFormula(m_ntopzbindex) : nullptr;
    if (!r) return;
    if (r->nDrawMode == 1) {
        // A range of 0 to 0 stands for no data, for instance from SAR. Merging it would pull the
        // bottom of the price axis down to 0.
        const bool empty = m_MinZb_Top >= 0 && m_MinZb_Top < 0.00001f && m_MaxZb_Top == m_MinZb_Top;
        if (m_bshowtopzbflag && !(m_custom && m_custom->bnoyxztzb()) && !empty) {
            m_dMaxPrice = std::max(m_dMaxPrice, m_MaxZb_Top);
            m_dMinPrice = std::min(m_dMinPrice, m_MinZb_Top);
        }
    } else if (r->nDrawMode == 512) {
        // The formula replaces the price chart, shown or not: a hidden pane
        // has no range of its own, so it is taken from the records.
        float hi = m_MaxZb_Top;
        float lo = m_MinZb_Top;
        // Passing true forces the scan for a hidden pane. The results go to locals, so the pane's
        // own range stays unset.
        if (!isValid(hi) || !isValid(lo)) CalcMaxMin_unit(m_ntopzbindex, m_ZbDataTop, true, &hi, &lo);
        if (!isValid(hi) || !isValid(lo)) return;
        m_dMaxPrice = hi;
        m_dMinPrice = lo;
    }
}

void ZstModel::CalcMaxMin_unit(int zbIndex, const std::vector<zb_Unit>& zbdata, bool showflag, float* maxvalue,
                               float* minvalue) const {
    // Requiring at least one record, and no fewer than m_LeftNum, keeps the access to the start
    // record below in bounds.
    if (!showflag || static_cast<int>(zbdata.size()) < std::max(m_LeftNum, 1)) {
        *maxvalue = *minvalue = kNoValue;
        return;
    }
    const tag_INDEXINFO* r = engine_ ? engine_->GetFormula(zbIndex) : nullptr;
    // A pane whose formula is gone has no range.
    if (!r) {
        *maxvalue = *minvalue = 0;
        return;
    }
    const QString name = formulaName(*r);
    if (name == QLatin1String("SAR")) {
        *maxvalue = *minvalue = 0;
        return;
    }
    const int lines = r->nLineNum;
    // The record just before the window is a fallback: the first valid value inside the window
    // replaces it instead of being compared with it.
    const zb_Unit& start = zbdata[static_cast<std::size_t>(m_LeftNum >= 1 ? m_LeftNum - 1 : 0)];
    float w = GetMaxValue(start, lines);
    float a = GetMinValue(start, lines);
    bool haveMax = false;
    bool haveMin = false;
    if (m_DrawNum > 0) {
        const int end =
            std::min({m_LeftNum + m_DrawNum, static_cast<int>(zbdata.size()), static_cast<int>(m_AnalyseData.size())});
        for (int j = m_LeftNum; j < end; ++j) {
            const zb_Unit& u = zbdata[static_cast<std::size_t>(j)];
            const float mx = GetMaxValue(u, lines);
            const float mn = GetMinValue(u, lines);
            if (isValid(mx)) {
                w = haveMax ? std::max(w, mx) : mx;
                haveMax = true;
            }
            // Lows near 0 are left out for the volume formula.
            if (isValid(mn) && !(mn < 0.0001f && zbIndex == m_nvolzbindex)) {
                a = haveMin ? std::min(a, mn) : mn;
                haveMin = true;
            }
        }
    }
    float outMax = w;
    float outMin = a;
    if (name == QLatin1String("MACD")) {
        float e = isValid(w) ? std::fabs(w) : 0;
        // The larger magnitude becomes the top: 0.3 and -0.5 give a range of -0.5 to 0.5.
        if (isValid(a)) e = std::max(e, std::fabs(a));
        outMax = e;
        outMin = isValid(a) ? std::min(a, e) : e;
    } else if (name == QLatin1String("BOLL")) {
        // The bands share the pane with prices, so the range must also hold the price extremes.
        outMax = isValid(w) ? std::max(w, m_MaxPrice) : m_MaxPrice;
        outMin = isValid(a) ? std::min(a, m_MinPrice) : m_MinPrice;
    } else if (zbIndex == m_nvolzbindex && (!isValid(a) || a > 0)) {
        // The volume sticks stand on the pane's bottom: it is 0, not the
        // quietest minute, which would otherwise draw no stick at all.
        outMin = 0;
    }
    *maxvalue = isValid(outMax) ? outMax : 0;
    *minvalue = isValid(outMin) ? outMin : 0;
}

}  // namespace kiv::charts
