/*
 * Converts between clock times and positions in a market's trading day. getValidTimeWithMarketID
 * supplies the session boundaries, fixed for markets 0 and 1 and taken from the best matching
 * table row for others. The minute and bar functions read them through boundaries() as alternating
 * opens and closes. Nothing is cached, so a changed table takes effect at the next call.
 */
#include "charts/kline/TradingTime.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "SessionManager/bridge/text/BreedType.h"
#include "quote/core/Timecfgmx.h"
#include "quote/core/timecfgInfo.h"

namespace kiv::charts {
namespace {

// Four sessions at most: the boundaries beyond the eighth are not read.
constexpr int kMaxBoundaries = 8;
constexpr std::uint8_t kMarketGH = 71;
constexpr std::int32_t kMarketKH = 31;

bool isMainland(std::uint8_t marketId) { return marketId == 0 || marketId == 1; }

std::vector<std::int32_t> boundaries(const timecfgInfo& table, std::uint8_t marketId, const QString& code) {
    QStringList texts;
    getValidTimeWithMarketID(table, marketId, texts, code);
    std::vector<std::int32_t> t;
    for (const QString& text : texts) {
        if (static_cast<int>(t.size()) == kMaxBoundaries) break;
        t.push_back(text.trimmed().toInt());
    }
    return t;
}

// The trading minutes of the complete sessions of a table.
std::int32_t wholeDay(const std::vector<std::int32_t>& t) {
    std::int32_t total = 0;
    // Pairs an open with the close after it; a last open without a close adds nothing. Market 0
    // gives 120 + 120 + 0 + 0 = 240.
    for (std::size_t i = 0; i + 1 < t.size(); i += 2) total += t[i + 1] - t[i];
    return total;
}

}  // namespace

QString marketKey(std::uint8_t marketId) { return QStringLiteral("'%1'").arg(QString::fromLatin1(GetSCJC(marketId))); }

const Timecfgmx* findTradingTimeEntry(const timecfgInfo& table, std::uint8_t marketId, const QString& code) {
    const QString key = marketKey(marketId);
    const Timecfgmx* best = nullptr;
    std::int32_t bestMatch = -1;
    for (const Timecfgmx& row : table.timecfgs()) {
        const bool qualifies = row.strjc == key || (marketId == kMarketGH && row.theSetcode == kMarketKH);
        if (!qualifies) continue;
        const std::int32_t match = row.GetSameIndex(code);
        // Starting from -1 lets a row with a match of 0 qualify, and the strict comparison keeps
        // the earlier row on a tie.
        if (match > bestMatch) {
            bestMatch = match;
            best = &row;
        }
    }
    return best;
}

std::int16_t getValidTimeWithMarketID(const timecfgInfo& table, std::uint8_t marketId, QStringList& timeArray,
                                      const QString& pzdm) {
    timeArray.clear();
    if (isMainland(marketId)) {
        // The repeated 900s form two empty sessions that add no minutes; the returned count leaves
        // them out.
        timeArray = {QStringLiteral("570"), QStringLiteral("690"), QStringLiteral("780"), QStringLiteral("900"),
                     QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("900"), QStringLiteral("900")};
        return 2;
    }
    const Timecfgmx* row = findTradingTimeEntry(table, marketId, pzdm);
    if (!row) return 0;
    timeArray = row->timeArray;
    return static_cast<std::int16_t>(row->secNum);
}

std::int16_t getTimeDistanceWithMarketID(const timecfgInfo& table, std::uint8_t marketId, const QString& pzdm) {
    if (isMainland(marketId)) return 240;
    const Timecfgmx* row = findTradingTimeEntry(table, marketId, pzdm);
    return row ? static_cast<std::int16_t>(row->allMinNum) : 0;
}

std::int32_t getKivMinute(const timecfgInfo& table, int hour, int minute, int theSetcode, const QString& pzdm) {
    // Wide arithmetic: a nonsense clock time must not overflow.
    const std::int64_t T = 60 * static_cast<std::int64_t>(hour) + minute;
    const std::vector<std::int32_t> t = boundaries(table, static_cast<std::uint8_t>(theSetcode & 0xFF), pzdm);
    const int n = static_cast<int>(t.size());
    if (n == 0) return 0;
    if (T <= t[0]) return 1;
    // Walk the boundaries: inside a session count its minutes, inside a
    // break answer the minutes before it.
    std::int32_t before = 0;
    for (int i = 1; i < n; ++i) {
        // Odd i is a close, even i an open. The strict test puts a time equal to a close into the
        // break after it: for market 0, 10:00 gives 600 - 570 + 1 = 31, 11:30 and 12:00 give 120,
        // 13:00 gives 121.
        if (T < t[i]) {
            if (i % 2 == 1) return before + static_cast<std::int32_t>(T - t[i - 1]) + 1;
            return before;
        }
        if (i % 2 == 1) before += t[i] - t[i - 1];
    }
    return wholeDay(t);
}

std::int32_t getBarEnd(const timecfgInfo& table, int hour, int minute, int barMinutes, int theSetcode,
                       const QString& pzdm) {
    const std::vector<std::int32_t> t = boundaries(table, static_cast<std::uint8_t>(theSetcode & 0xFF), pzdm);
    const std::int32_t day = wholeDay(t);
    if (day <= 0 || barMinutes < 1) return 0;
    const std::int64_t m = getKivMinute(table, hour, minute, theSetcode, pzdm);
    // Rounds the position up to a full bar, then holds it to the day. With 50-minute bars on
    // market 0, 15:00 is position 240: 239 / 50 * 50 + 50 = 250, cut to 240.
    const std::int64_t end =
        std::min<std::int64_t>((std::max<std::int64_t>(m, 1) - 1) / barMinutes * barMinutes + barMinutes, day);
    std::int64_t before = 0;
    for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
        const std::int32_t length = t[i + 1] - t[i];
        // Equality counts as inside, so a bar that fills a session ends at its close: on market 0,
        // end 120 gives 690, not 780, and end 180 gives 780 + 60 = 840.
        if (end <= before + length) return static_cast<std::int32_t>(t[i] + (end - before));
        before += length;
    }
    return t.size() >= 2 ? t[t.size() - 1] : 0;
}

std::int32_t getMinuteFromFZ(const timecfgInfo& table, int fz, int fzNum, int theSetcode, const QString& pzdm) {
    const std::vector<std::int32_t> t = boundaries(table, static_cast<std::uint8_t>(theSetcode & 0xFF), pzdm);
    const int n = static_cast<int>(t.size());
    if (n == 0) return 0;
    // Wide arithmetic: a bar index far past the day must not overflow.
    std::int64_t end = t[0] + static_cast<std::int64_t>(fzNum) * (static_cast<std::int64_t>(fz) + 1);
    for (int close = 1; close + 1 < n; close += 2) {
        // Earlier breaks must be added before a later close is tested, because end is then a clock
        // time. With 60-minute bars on market 0, bar 2 goes from 750 to 840; bar 1 lands exactly
        // on 690 and moves to 780, where getBarEnd gives 690.
        if (end >= t[close]) end += t[close + 1] - t[close];
    }
    // The last close ends the day; a table that ends on an open has no
    // last close to hold to.
    if (n % 2 == 0) end = std::min<std::int64_t>(end, t[n - 1]);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(end, INT32_MIN, INT32_MAX));
}

}  // namespace kiv::charts
