/*
 * Turns quote numbers into the short texts the panels show. Each text is built in two steps: a
 * size or case test picks a unit and a number of decimals, then Format prints the scaled value.
 * The functions share no state of their own, but the trade descriptions and tick volumes also pass
 * through TextTraditional, whose result follows the program's character setting.
 */
#include "quote/panels/PanelTexts.h"

#include <algorithm>
#include <cstdio>

#include "quote/core/MarketZones.h"
#include "quote/core/MultiHqQuote.h"
#include "ui/common/KivUtil.h"

namespace kiv::panels {

namespace {

QString TextTraditional(const QString& text) { return KivUtil::F(text).value_or(text); }

// printf's own rounding (halves to even), which the unit texts follow.
QString Format(const QString& format, double dValue) {
    // The clamp turns a negative snprintf result into an empty text and cuts an overlong one to
    // the 63 bytes the buffer holds; the format must take exactly one double.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format.toUtf8().constData(), dValue);
    return QString::fromUtf8(buf, std::clamp(n, 0, static_cast<int>(sizeof buf) - 1));
}

// A NaN price fails both comparisons and so counts as out of range.
bool TextInRange(double dPrice) { return dPrice > 0.00001 && dPrice < 10000000.0; }

}  // namespace

std::int16_t MarketType(std::int16_t nSetcode) {
    // The range is tested before the lookup, so the zone table is asked for 0 to 76 and nothing
    // else.
    if (nSetcode < 0 || nSetcode > 76) return kOtherMarkets;
    return MarketZones::getMarketTypeFromSetCode(nSetcode);
}

QString PriceText(double dPrice, int nDecimals) { return kiv::quote::FormatPrice(dPrice, nDecimals); }

// Hours do not wrap at midnight: 34200 gives "09:30", 90000 gives "25:00".
QString TimeFromSecond(int nSeconds) { return QString::asprintf("%02i:%02i", nSeconds / 3600, (nSeconds % 3600) / 60); }

QString TimeFromMinute(int nMinutes) { return QString::asprintf("%02i:%02i", nMinutes / 60, nMinutes % 60); }

QString QHTickDescription(const TickInfo& tick) {
    const std::int64_t v = tick.nowVol;
    const std::int64_t d = tick.volinstock_dif;
    const auto f = static_cast<std::int16_t>(tick.inOutFlag);
    const bool bFirst = f >= -9999 && f <= 9999;
    const bool bSecond = f >= 10000 && f <= 19999;
    const char* text = nullptr;
    // The order of the tests matters: equality comes first, so a trade with volume 0 and change 0
    // reads "双开". With volume 10, a change of 10 gives "双开", -10 "双平", and 4 with direction code 0
    // "多开".
    if (d == v) {
        text = "双开";
    } else if (v + d == 0) {
        text = "双平";
    } else if (d == 0) {
        text = bFirst ? "多换" : bSecond ? "空换" : "换手";
    } else if (d > 0) {
        text = bFirst ? "多开" : bSecond ? "空开" : "开仓";
    } else {
        text = bFirst ? "空平" : bSecond ? "多平" : "平仓";
    }
    return TextTraditional(QString::fromUtf8(text));
}

QString BookAmountText(float fPrice, std::uint64_t nVolume, std::int16_t nMarketType) {
    if (!TextInRange(fPrice)) return {};
    float fAmount = fPrice * static_cast<float>(nVolume);
    // Price 12.5 and volume 3000 on a stock market make 3,750,000, shown as "375万"; elsewhere the
    // same level is 37,500, "3.75万".
    if (nMarketType == kStockMarkets) fAmount *= 100;
    if (fAmount >= 100000000.0f) {
        const float f = fAmount / 100000000.0f;
        return Format(QString::fromUtf8(f < 10 ? "%.2f亿" : f < 100 ? "%.1f亿" : "%.0f亿"), f);
    }
    const float f = fAmount / 10000.0f;
    return Format(QString::fromUtf8(f < 10 ? "%.2f万" : f < 100 ? "%.1f万" : "%.0f万"), f);
}

QString TickVolumeText(std::uint32_t nVolume, TickVolumeCase volumeCase) {
    double dValue = nVolume;
    double dMiddle = 10000;
    const char* middle = "%.0f万";
    switch (volumeCase) {
        case TickVolumeCase::ContractIndex: middle = "%.1f万"; break;
        // An index's trades are its members' hands, shown as they come
        // (docs/protocol.md, "Volume units").
        case TickVolumeCase::StockIndex: break;
        case TickVolumeCase::OtherIndex: dMiddle = 100000; break;
        case TickVolumeCase::Plain: break;
    }
    // The unit is converted while still part of the format, so the conversion must leave "%.1f"
    // intact. A volume of 12345 gives "1.2万" for ContractIndex, "1万" for Plain and "12345" for
    // OtherIndex.
    if (dValue >= 100000000.0) return Format(TextTraditional(QString::fromUtf8("%.1f亿")), dValue / 1e8);
    if (dValue >= dMiddle) return Format(TextTraditional(QString::fromUtf8(middle)), dValue / 1e4);
    return QString::number(static_cast<std::uint64_t>(dValue));
}

}  // namespace kiv::panels
