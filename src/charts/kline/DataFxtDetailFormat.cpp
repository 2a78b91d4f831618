/*
 * Turns a bar, its predecessor and the quote record into labelled, coloured texts. detailRows sets
 * the titles first, then rebuilds each row around its title with a value and a colour. The number
 * formatters pick unit and decimals from the size of the value, and the two price helpers take
 * decimals from the quote and colour from the previous close. Nothing is kept between calls, so
 * the result depends on the arguments alone.
 */
#include "charts/kline/DataFxtDetailFormat.h"

#include <cmath>

#include "charts/kline/FxtVolume.h"
#include "formula/records/analyse_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

namespace kiv::charts {
namespace {

constexpr double kYi = 100000000.0;
constexpr double kWan = 10000.0;
// Capital at or below this counts as absent, which also keeps a near-zero value from becoming the
// divisor of the turnover rate.
constexpr float kNoCapital = 0.00001f;

// Also formats the percentages of the change and amplitude rows, so these carry the same two or
// three decimals as the prices.
QString priceText(double value, const EKivSinHqInfo& info) {
    return QString::asprintf(info.xsflag == 2 ? "%.2f" : "%.3f", value);
}

DetailColour upDown(float value, float reference) {
    if (value > reference) return DetailColour::Up;
    if (value < reference) return DetailColour::Down;
    return DetailColour::Level;
}

}  // namespace

QString getTimeFromMinute(std::int32_t minutes) {
    const std::int32_t hours = minutes / 60;
    const std::int32_t rest = minutes % 60;
    return QString::asprintf(minutes < 600 ? "%02i:%02i" : "%i:%02i", hours, rest);
}

QString getDateFromMinute(std::int32_t date, std::int32_t type) {
    if (date < 999999) return QStringLiteral("-");
    // 20240315 leaves 315 after the modulo, so the month is 3 and the day 15: "3/15" or
    // "2024/3/15".
    const std::int32_t month = (date % 10000) / 100;
    const std::int32_t day = date % 100;
    if (type <= 0) return QString::asprintf("%i/%i", month, day);
    return QString::asprintf("%i/%i/%i", date / 10000, month, day);
}

QString detailVolumeText(float volume, float unit) { return FxtVolumeText(volume / (unit > 0 ? unit : 1)); }

QString detailAmountText(float amount) {
    const double a = amount;
    if (a >= kYi) {
        // x counts 亿, and decimals shrink as it grows: 23,450,000,000 gives 234.5 and "234.5亿",
        // while 1,500,000,000,000 gives 15000 and moves up to "1.50万亿".
        const double x = a / kYi;
        if (x >= 10000.0) return QString::asprintf("%.2f万亿", x / 10000.0);
        if (x >= 1000.0) return QString::asprintf("%.0f亿", x);
        if (x >= 100.0) return QString::asprintf("%.1f亿", x);
        return QString::asprintf("%.2f亿", x);
    }
    const double x = a / kWan;
    if (x >= 1000.0) return QString::asprintf("%.0f万", x);
    if (x > 100.0) return QString::asprintf("%.1f万", x);
    return QString::asprintf("%.2f万", x);
}

QString detailCapitalText(float capital) {
    const double c = capital;
    // The input already counts 万 shares, so dividing by 10,000 gives 亿: 123456 becomes 12.3456 and
    // prints as "12.3亿".
    if (c >= 1000000.0) return QString::asprintf("%.0f亿", c / kWan);
    if (c >= 100000.0) return QString::asprintf("%.1f亿", c / kWan);
    if (c >= 10000.0) return QString::asprintf("%.2f亿", c / kWan);
    return QString::asprintf("%.0f万", c);
}

float detailCapital(const Analyse_Unit& bar, const EKivSinHqInfo& info, bool volumesAdjusted) {
    // The sign is dropped because it is no part of the amount: layoutMarks in the drawing surface
    // reads a negative fSettle as the condition for an ex-rights mark.
    if (!volumesAdjusted && std::fabs(bar.fSettle) > kNoCapital) return std::fabs(bar.fSettle);
    if (info.ActiveCapital > kNoCapital) return info.ActiveCapital;
    return 0;
}

DetailRows detailRows(const Analyse_Unit& bar, const Analyse_Unit& previous, const EKivSinHqInfo& info,
                      std::int32_t showType, bool volumesAdjusted) {
    static const char* const kTitles[kDetailRowCount] = {"时间",   "开盘价", "最高价", "最低价", "收盘价", "成交量",
                                                         "成交额", "涨跌",   "振幅",   "换手率", "流通股"};
    DetailRows rows;
    for (int i = 0; i < kDetailRowCount; ++i) rows[i].title = QString::fromUtf8(kTitles[i]);

    const float prev = previous.closep;
    // Periods 0 to 3 show date and clock time. A bar.time of 34200 is divided to 570 minutes, so
    // the row reads like "3/15/09:30".
    const bool minutePeriod = showType >= 0 && showType < 4;
    rows[0] = {rows[0].title,
               minutePeriod ? getDateFromMinute(bar.date, 0) + QLatin1Char('/') + getTimeFromMinute(bar.time / 60)
                            : getDateFromMinute(bar.date, 1),
               DetailColour::Text};
    const float prices[4] = {bar.openp, bar.highp, bar.lowp, bar.closep};
    for (int i = 0; i < 4; ++i) rows[1 + i] = {rows[1 + i].title, priceText(prices[i], info), upDown(prices[i], prev)};
    const float unit = FxtVolumeUnit(info.setcode, info.gpcode);
    rows[5] = {rows[5].title, detailVolumeText(bar.volumn, unit), DetailColour::Volume};
    rows[6] = {rows[6].title, detailAmountText(bar.amount), DetailColour::Level};

    // Percentages of a previous close that is not a price would be
    // infinite or meaningless.
    const bool hasPrev = prev > 0;
    // Widened before subtracting so the difference is not rounded to float. A close of 10.50 after
    // 10.00 reads "0.50(5.00%)" with two decimals.
    const double change = static_cast<double>(bar.closep) - prev;
    const double range = static_cast<double>(bar.highp) - bar.lowp;
    rows[7] = {rows[7].title,
               hasPrev ? QStringLiteral("%1(%2%)").arg(priceText(change, info), priceText(change * 100.0 / prev, info))
                       : QStringLiteral("-"),
               upDown(bar.closep, prev)};
    rows[8] = {rows[8].title,
               hasPrev ? QStringLiteral("%1(%2%)").arg(priceText(range, info), priceText(range * 100.0 / prev, info))
                       : QStringLiteral("-"),
               DetailColour::Level};
    rows[9].colour = rows[10].colour = DetailColour::Level;
    if (info.zsflag == 0) {
        const float capital = detailCapital(bar, info, volumesAdjusted);
        // Capital is scaled from 万 shares to shares to match the bar: 5,000,000 shares against a
        // capital of 50000 give 0.01, shown as "1.00%". Without a capital the rate is 0 instead of
        // a division by zero.
        const double rate = capital > 0 ? FxtBarShares(bar.volumn, unit) / (capital * kWan) : 0.0;
        rows[9].value = QString::asprintf("%.2f%%", rate * 100.0);
        rows[10].value = detailCapitalText(capital);
    }
    return rows;
}

}  // namespace kiv::charts
