/*
 * Turns one trade of a security into the texts and colour choices of a tick row. FullTickRow
 * drives the rest: the market type and the index flag pick the volume scale, then the kind of
 * mark. Nothing here keeps state, so each row depends on its two arguments alone.
 */
#include "quote/panels/FullTickCells.h"

#include "quote/panels/PanelTexts.h"
#include "ui/common/KivUtil.h"

namespace kiv::panels {

namespace {

bool IsDoubledMarket(std::int16_t setcode) { return setcode == 7 || setcode == 8 || setcode == 9 || setcode == 47; }

// Text that KivUtil::F cannot convert is used as it stands, so a unit is still shown.
QString TickUnit(const char* format, bool bTraditional) {
    const QString text = QString::fromUtf8(format);
    return bTraditional ? KivUtil::F(text).value_or(text) : text;
}

}  // namespace

bool IsOptionStyle(const FullTickSecurity& s) { return s.m_zqdm.size() == 8 && IsDoubledMarket(s.mySetcode); }

bool IsDerivativeTick(const FullTickSecurity& s) {
    return IsOptionStyle(s) || MarketType(s.mySetcode) == kFuturesMarkets;
}

double FullTickMarkWidth(const FullTickSecurity& s) {
    if (IsOptionStyle(s)) return 35;
    const std::int16_t type = MarketType(s.mySetcode);
    return type == kStockMarkets || type == kHongKongMarkets ? 20 : 35;
}

QString FullTickDescription(const TickInfo& tick, std::int16_t setcode) {
    TickInfo t = tick;
    // The doubling goes by market alone, without the 8-character test of IsOptionStyle. It is made
    // on a copy, so the caller's trade keeps its own volumes.
    if (IsDoubledMarket(setcode)) {
        t.nowVol = tick.nowVol * 2u;
        t.volinstock_dif = tick.volinstock_dif * 2;
    }
    return QHTickDescription(t);
}

// 99999 stays "99999" and 123456 becomes "12.3万".
QString FullTickVolumeText(std::uint64_t x, bool bTraditional) {
    if (x < 100000) return QString::number(x);
    if (x < 100000000) return QString::asprintf("%.1f", static_cast<double>(x) / 1e4) + TickUnit("万", bTraditional);
    return QString::asprintf("%.1f", static_cast<double>(x) / 1e8) + TickUnit("亿", bTraditional);
}

FullTickCell FullTickRow(const FullTickSecurity& s, const TickInfo& t) {
    FullTickCell cell;
    cell.time = TimeFromSecond(static_cast<int>(t.second));
    cell.priceFlag = t.nowPrice > s.closep ? 0 : t.nowPrice < s.closep ? 1 : 2;
    cell.price = PriceText(t.nowPrice, s.dataPre);

    const std::int16_t type = MarketType(s.mySetcode);
    const bool bDerivative = IsDerivativeTick(s);
    // These markets are tested before zsFlag, so an index on one of them is not multiplied by 100.
    if (bDerivative || type == kHongKongMarkets || type == kOtherMarkets) {
        cell.volume = FullTickVolumeText(t.nowVol, false);
    } else if (s.zsFlag) {
        // An index counts in hundreds; the product needs 64 bits.
        cell.volume = FullTickVolumeText(static_cast<std::uint64_t>(t.nowVol) * 100u, false);
    } else {
        cell.bBigVolume = t.nowVol >= 500;
        cell.volume = FullTickVolumeText(t.nowVol, true);
    }

    // An index has no mark; the cell keeps bMarkShown false.
    if (s.zsFlag) return cell;
    const auto mark = [&](const char* text, int flag) {
        cell.bMarkShown = true;
        cell.mark = QString::fromUtf8(text);
        cell.markFlag = flag;
    };
    if (bDerivative) {
        cell.bMarkShown = true;
        cell.mark = FullTickDescription(t, s.mySetcode);
        // Within ±9999 gives 0, from 10000 up 1, from -10000 down 2.
        cell.markFlag = t.inOutFlag >= -9999 && t.inOutFlag <= 9999 ? 0 : t.inOutFlag >= 10000 ? 1 : 2;
    } else if (s.mySetcode < 2) {
        // A flag other than 0, 1 or 5 leaves the row unmarked.
        if (t.inOutFlag == 0) mark("B", 0);
        if (t.inOutFlag == 1) mark("S", 1);
        if (t.inOutFlag == 5) mark("P", 0);
    } else if (type == kHongKongMarkets) {
        if (t.hkinoutflag == 0) mark("B", 0);
        if (t.hkinoutflag == 1) mark("S", 1);
    }
    return cell;
}

}  // namespace kiv::panels
