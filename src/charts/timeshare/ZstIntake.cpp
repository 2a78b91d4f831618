// Series intake: each minute intake replaces the view's series under the
// data lock, adopts the quote, derives the base price, market flags,
// industry labels and the bar form of the minutes, and recalculates.
#include <algorithm>
#include <array>

#include "charts/common/ChartBreed.h"
#include "charts/timeshare/ZstModel.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Market classes of the markets 0 to 76: 100 domestic, 101 Hong Kong,
// 103 US, 102 the rest.
constexpr std::array<std::int16_t, 77> kMarketClasses = [] {
    // The table is filled at compile time with the default first and the exceptions after. Markets
    // 10 to 20 and 70 never reach it, as getMarketTypeFromSetCode settles them earlier.
    std::array<std::int16_t, 77> t{};
    t.fill(102);
    for (int m : {0, 1, 4, 5, 6, 7, 8, 9, 33, 34, 38, 44, 56, 57, 58}) t[static_cast<std::size_t>(m)] = 100;
    for (int m : {22, 27, 31, 32, 43, 48, 49, 71}) t[static_cast<std::size_t>(m)] = 101;
    for (int m : {37, 40, 41, 74, 75, 76}) t[static_cast<std::size_t>(m)] = 103;
    return t;
}();

// toBars counts a minute volume at or above this as zero, so that one such value can't flatten the
// volume scale of the bars.
constexpr std::uint32_t kVolumeCeiling = 4000000000u;

}  // namespace

// The answer for markets 10 to 20 depends on m_bwpflag (market 10 is 104 with it and 100 without),
// so the flag must be settled for the current quote before this is asked.
std::int16_t ZstModel::getMarketTypeFromSetCode(std::int16_t m) const {
    if (m == 12) return m_bwpflag ? 105 : 100;
    if (m == 70) {
        // Market 70 is split by the code's prefix; with no quote held it counts as 101.
        const bool us = currInfo && currInfo->gpcode.size() >= 2 && currInfo->gpcode.startsWith(QLatin1String("US"));
        return us ? 103 : 101;
    }
    if (m >= 13 && m <= 20) return m_bwpflag ? 102 : 100;
    if (m == 10 || m == 11) return m_bwpflag ? 104 : 100;
    if (m > 76 || m < 0) return 102;
    return kMarketClasses[static_cast<std::size_t>(m)];
}

// Q1, Q2: the view's own copy of the quote, and the crosshair's decimals and
// close.
void ZstModel::adoptQuote(const EKivSinHqInfo& quote, bool* firstQuote) {
    host_->crossDecimals(quote.xsflag);
    // Must be read before the assignment below, after which a quote is always held. History intake
    // passes null because it has no use for the answer.
    if (firstQuote) *firstQuote = !currInfo.has_value();
    currInfo = quote.deepCopy();
    host_->crossClose(currInfo->closeP);
}

void ZstModel::outerMarketRule() {
    if (!currInfo) return;
    // Other markets leave the flag as it stood. Within the range a code beginning with 0, 3 or 6
    // clears it, and anything else sets it, an empty code included.
    if (currInfo->setcode < 10 || currInfo->setcode > 20) return;
    const QString first = currInfo->gpcode.left(1);
    m_bwpflag = !(first == QLatin1String("0") || first == QLatin1String("6") || first == QLatin1String("3"));
}

void ZstModel::toBars(int date) {
    m_AnalyseData.clear();
    m_AnalyseData.reserve(m_MinuteData.size());
    for (const Minute_Unit& m : m_MinuteData) {
        Analyse_Unit bar;
        bar.date = date;
        bar.time = m.minute;
        // A minute has a single price, so the bar is flat: all four prices are equal.
        bar.openp = bar.highp = bar.lowp = bar.closep = m.now;
        bar.volumn = m.nowvol < kVolumeCeiling ? static_cast<float>(m.nowvol) : 0;
        m_AnalyseData.push_back(bar);
    }
    // The whole series is put in view from its first bar, and values calculated from the former
    // bars are dropped so that they can't be paired with the new ones.
    m_DrawNum = static_cast<int>(m_AnalyseData.size());
    m_LeftNum = 0;
    m_ZbData.clear();
}

void ZstModel::industryLabels(bool needTirb) {
    if (!currInfo) return;
    if (currInfo->zsflag || viewWidth < 340 || (needTirb && !m_btirbmode)) {
        host_->setIndustryLabels(false, {});
        return;
    }
    // A number beyond the industry table reads as none.
    const int hy = currInfo->J_hy <= hyTitleArray.size() ? currInfo->J_hy : 0;
    if (hy < 1) {
        host_->setIndustryLabels(false, {});
        return;
    }
    const QString name = hyTitleArray[hy - 1];
    // A missing name becomes a blank, which keeps the label shown without printing the word null.
    host_->setIndustryLabels(true, name.isNull() || name == QLatin1String("(null)") ? QStringLiteral(" ") : name);
}

void ZstModel::zeroLastVolumeOfClass103() {
    if (currInfo && getMarketTypeFromSetCode(static_cast<std::int16_t>(currInfo->setcode)) == 103 &&
        !m_MinuteData.empty()) {
        m_MinuteData.back().nowvol = 0;
    }
}

void ZstModel::showMinute2(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote) {
    // Today's, history and five-day intakes exclude one another by these flags, so a late answer
    // for a mode already left can't overwrite the series on show.
    if (!quote || m_bhisflag || m_bduorzst) return;
    host_->selectPeriod(0);
    if (!host_->periodDropDownOpen() && m_bheriflag) host_->bringPeriodBarToFront();
    host_->setHisDate(QString());
    dataFlag = true;
    ndate = 0;
    bool first = false;
    adoptQuote(*quote, &first);
    rawcurrInfo = quote->deepCopy();
    // The overlay index learned in showMinute_LayZs is carried into the new quote, which would
    // otherwise replace it.
    if (!m_zscode.isEmpty() && m_custom && m_custom->m_nautolayType_zst() > 0) {
        rawcurrInfo->zscode_zst = m_zscode;
        rawcurrInfo->zssetcode_zst = m_nzssetcode;
        currInfo->zsname_zst = m_zsname;
    }
    if (first) {
        host_->showFullViewIcon();
        host_->ShowLeftRightIcon(m_nlrflag);
    }
    if (m_custom && m_custom->blayzs_gnflag() && IsRightLay2() && host_->overlayLabelAlpha() == 0) host_->OnReSize();
    m_fbaseprice = currInfo->closeP;
    host_->setVolumeCaption(QString());
    m_strbreedlb = GetZBSys_BreedType(m_gglb, quote->setcode);
    if (!IsJhjjFlag2() && !isggl2flag()) host_->hideAuctionLabel();
    calcInfo = quote->deepCopy();
    if (shared_) shared_->quote = quote->deepCopy();
    // Only the view's copy is mapped from market 44 to 1; calcInfo, rawcurrInfo and the shared
    // quote were copied from the incoming record and keep 44.
    if (currInfo->setcode == 44) currInfo->setcode = 1;
    // Comes before the class 103 test and the calculation, since the market class depends on the
    // flag set here.
    outerMarketRule();

    // Taken before the swap, because the first minutes to arrive in an empty view call for a new
    // layout, while later refreshes don't.
    const std::size_t before = m_MinuteData.size();
    {
        // The lock covers just the exchange of the series; the host calls and the calculation
        // follow once it is released.
        std::lock_guard lock(dataCondition);
        m_MinuteData.clear();
        // An empty answer leaves the series cleared and doesn't mark the auction as over.
        if (!minutes.empty()) {
            m_bjhjjoverflag = 1;
            m_MinuteData = minutes;
        }
    }
    if (m_bkivvertmode || m_bheriflag || m_bdpydflag) toBars(host_->todayDate());
    if (before == 0 && !m_MinuteData.empty()) host_->OnReSize();
    host_->setTimeAxiesLabel();
    zeroLastVolumeOfClass103();
    industryLabels(true);
    calIt();
    host_->setVolumeCaption(QString());
}

void ZstModel::showHisMinute2(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote, int date) {
    if (!m_bhisflag || m_bduorzst) return;
    host_->setHisDate(QString::number(date));
    slideFlag = 0;
    dataFlag = true;
    ndate = date;
    if (quote) {
        adoptQuote(*quote, nullptr);
        calcInfo = quote->deepCopy();
        if (shared_) shared_->quote = quote->deepCopy();
        if (currInfo->setcode == 44) currInfo->setcode = 1;
    } else {
        // No quote record: the view has none either, and calculates nothing.
        currInfo.reset();
        calcInfo.reset();
    }
    // History takes the flag from a leading A in the code rather than from outerMarketRule; with
    // no quote it is false.
    m_bwpflag = currInfo && currInfo->gpcode.startsWith(QLatin1Char('A'));
    float hi = 0;
    float lo = 999999;
    for (const Minute_Unit& m : minutes) {
        // Minutes without a price are left out of the range, as a zero would become the low: 10.2,
        // 0 and 10.5 give a high of 10.5 and a low of 10.2.
        if (m.now <= 0.001f) continue;
        hi = std::max(hi, m.now);
        lo = std::min(lo, m.now);
    }
    if (currInfo) {
        currInfo->maxP = hi;
        currInfo->minP = lo;
    }
    const std::size_t before = m_MinuteData.size();
    {
        std::lock_guard lock(dataCondition);
        m_MinuteData = minutes;
    }
    if (m_bkivvertmode || m_bdpydflag) toBars(date);
    if (before == 0 && !m_MinuteData.empty()) host_->OnReSize();
    host_->setTimeAxiesLabel();
    // Leaves early because the caption below reads the last minute, which an empty series doesn't
    // have. The calculation still runs, so that the results follow the emptied series.
    if (m_MinuteData.empty()) {
        calIt();
        return;
    }
    zeroLastVolumeOfClass103();
    industryLabels(false);
    calIt();
    if (m_bkivvertmode_hisflag && currInfo) {
        const QString v = formatVol(static_cast<float>(m_MinuteData.back().nowvol));
        const std::int16_t type = getMarketTypeFromSetCode(static_cast<std::int16_t>(currInfo->setcode));
        // Index-like instruments are captioned by amount, the others by volume.
        const bool indexLike = type == 104 || type == 105 || currInfo->zsflag;
        QString caption;
        if (m_custom && m_custom->btirbflag()) {
            const QString total = formatVol(currInfo->volume);
            caption = indexLike ? QStringLiteral("额: %1   现额: %2").arg(total, v)
                                : QStringLiteral("量: %1   现手: %2").arg(total, v);
        } else {
            caption = indexLike ? QStringLiteral("成交额 %1").arg(v) : QStringLiteral("成交量   现手 %1").arg(v);
        }
        host_->setVolumeCaption(caption);
    } else {
        host_->setVolumeCaption(QString());
    }
}

void ZstModel::joinFiveDays(const std::vector<Minute_Unit>& minutes) {
    const long n = static_cast<long>(minutes.size());
    const long days = m_5zstans.recentnum;
    const long len = m_5zstans.jyminlen;
    if (days < 1) return;
    // The input holds the newest day first, perhaps unfinished, then full earlier days going back.
    // With 1000 minutes, 5 days and 240 a day, 1000 - 960 leaves 40 for the newest.
    const long today = n - len * (days - 1);
    for (long d = days - 1; d >= 1; --d) {
        const long k = d - 1;
        // The oldest block sits last in the input and is written first: in that example minutes
        // 760..999, then 520..759, 280..519 and 40..279, and after the loops the newest day's
        // 0..39.
        for (long i = 0; i < len; ++i) {
            const long at = today + k * len + i;
            // When fewer minutes arrive than the full days need, today turns negative and the
            // positions before the start are skipped.
            if (at >= 0 && at < n) m_MinuteData.push_back(minutes[static_cast<std::size_t>(at)]);
        }
    }
    for (long at = 0; at < today && at < len && at < n; ++at)
        m_MinuteData.push_back(minutes[static_cast<std::size_t>(at)]);
}

void ZstModel::show5Minute(const std::vector<Minute_Unit>& minutes, const mp_5zst_ans& head,
                           const EKivSinHqInfo* quote) {
    if (!quote) return;
    // The period bar is set even when the flags below refuse the data.
    host_->selectPeriod(1);
    host_->bringPeriodBarToFront();
    if (m_bhisflag || !m_bduorzst) return;
    host_->setVolumeCaption(QString());
    m_5zstans = head;
    // Later code divides by this length and steps through the days with it, so it must be
    // positive.
    if (m_5zstans.jyminlen <= 0) m_5zstans.jyminlen = 240;
    // The date and close arrays have five places; a negative count has none.
    m_5zstans.recentnum = std::clamp<std::int16_t>(m_5zstans.recentnum, 0, 5);
    const int days = m_5zstans.recentnum;
    for (int i = 0; i < days; ++i) {
        // Reads from head, not from the copy being written, so the reversal can't overwrite
        // entries it still needs. With 5 days, place 0 takes head's place 4, which puts the dates
        // in the same oldest-first order as the joined minutes.
        m_5zstans.ldate[i] = head.ldate[days - 1 - i];
        m_5zstans.fClose[i] = head.fClose[days - 1 - i];
    }
    host_->setHisDate(QString());
    dataFlag = true;
    ndate = 0;
    const bool first = !currInfo.has_value();
    currInfo = quote->deepCopy();
    host_->crossClose(currInfo->closeP);
    if (first) host_->showFullViewIcon();
    calcInfo = quote->deepCopy();
    if (shared_) shared_->quote = quote->deepCopy();
    if (currInfo->setcode == 44) currInfo->setcode = 1;
    host_->crossDecimals(quote->xsflag);
    outerMarketRule();

    const std::size_t before = m_MinuteData.size();
    {
        std::lock_guard lock(dataCondition);
        m_MinuteData.clear();
        joinFiveDays(minutes);
    }
    if (m_bkivvertmode || m_bheriflag) toBars(host_->todayDate());
    if (before < 1 && !m_MinuteData.empty()) host_->OnReSize();
    host_->setTimeAxiesLabel();
    // Unlike the one-day intakes, an empty five-day answer clears the series but starts no
    // calculation.
    if (!m_MinuteData.empty()) {
        zeroLastVolumeOfClass103();
        industryLabels(true);
        calIt();
    }
}

void ZstModel::showJhjj(const std::vector<Jhjj_Unit>& steps) {
    if (m_bhisflag || m_bduorzst) return;
    // The steps are only stored here; they are taken up by whatever calculates or draws next.
    std::lock_guard lock(dataCondition);
    m_JhjjData = steps;
}

void ZstModel::showPzxh(const std::vector<Signal_Unit>& list) {
    if (m_bduorzst) return;
    std::lock_guard lock(dataCondition);
    m_PzxhData = list;
    m_pzxhdict.clear();
    for (const Signal_Unit& s : list) {
        const QString key = QString::number(s.SignalTime);
        // Signals sharing a time leave one key, kept in the order of first appearance, while
        // m_PzxhData keeps them all.
        if (!m_pzxhdict.contains(key)) m_pzxhdict << key;
    }
}

void ZstModel::showMinute_LayZs(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote) {
    if (m_bhisflag || m_bduorzst || !quote) return;
    // The raw quote is replaced even when the overlay isn't on the right axis; only the overlay's
    // own fields wait for that test.
    rawcurrInfo = quote->deepCopy();
    if (!IsRightLay()) return;
    m_nzssetcode = rawcurrInfo->zssetcode_zst;
    m_zscode = rawcurrInfo->zscode_zst;
    m_zsname = rawcurrInfo->zsname_zst;
    if (host_->overlayLabelAlpha() == 0) host_->OnReSize();
    m_maxprice_layzs = quote->maxP;
    m_minprice_layzs = quote->minP;
    m_fbaseprice_layzs = quote->closeP;
    m_fopenprice_layzs = quote->openP;
    // Locked last, so that the resize above runs without holding the lock.
    std::lock_guard lock(dataCondition);
    m_MinuteData_LayZs = minutes;
}

}  // namespace kiv::charts
