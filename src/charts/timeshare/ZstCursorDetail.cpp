// The values of the minute under the crosshair: in the panel layout of
// the dynamic display the header's price, change, percentage and arrow,
// otherwise the title row's texts; and the crosshair's volume text by the
// market's volume rules. The minute is read into a copy: a minute without
// a price is shown with the reference price as its average, and the
// series is left as it is.
#include <algorithm>

#include "charts/timeshare/ZstLayout.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// Rule F: 万 or 亿 with two, one or no decimals.
QString fractional(std::uint32_t v) {
    const double x = v;
    const bool yi = x >= 100000000;
    const double y = yi ? x / 100000000 : x / 10000;
    const char* format = y < 10 ? "%.2f" : y < 100 ? "%.1f" : "%.0f";
    return QString::asprintf(format, y) + (yi ? QStringLiteral("亿") : QStringLiteral("万"));
}

// Rule W: whole 万 above 100,000.
QString wholeWan(std::uint32_t v) {
    if (v <= 100000) return QString::number(v);
    return QString::number(v / 10000) + QStringLiteral("万");
}

// Rule Y: whole 亿 above 100,000,000.
QString wholeYi(std::uint32_t v) {
    if (v <= 100000000) return wholeWan(v);
    return QString::number(v / 100000000) + QStringLiteral("亿");
}

QString tableDecimals(float v, int decimals) {
    const int d = decimals >= 0 && decimals <= 3 ? decimals : 3;
    return QString::asprintf("%.*f", d, static_cast<double>(v));
}

}  // namespace

std::optional<QString> zstCursorVolume(std::uint32_t volume, int marketClass, bool index) {
    switch (marketClass) {
        case 100: return index ? fractional(volume) : wholeWan(volume);
        case 101:
        case 103: return index ? fractional(volume) : wholeYi(volume);
        case 104:
        case 105: return fractional(volume);
        case 102: return wholeWan(volume);
        default: return std::nullopt;
    }
}

float ZstLayout::fiveDayClose(int index) const {
    const int d = m_.m_5zstans.jyminlen > 0 ? m_.m_5zstans.jyminlen : 240;
    // Past the five days held, the last day's close.
    const int day = std::clamp(index / d, 0, 4);
    return m_.m_5zstans.fClose[day];
}

ZstCursorDetail ZstLayout::showzstDetail(int index, int realcursor) {
    ZstCursorDetail out;
    if (m_.m_bhisflag || !m_.currInfo) return out;
    const std::vector<Minute_Unit>& series = m_.m_MinuteData;
    const int count = static_cast<int>(series.size());
    const bool header = m_.m_btirbmode && m_.m_bdynaMode && index >= 0 && index < count;
    if (!header && (series.empty() || index < 0 || index >= count)) return out;
    const EKivSinHqInfo& q = *m_.currInfo;
    Minute_Unit m = series[static_cast<std::size_t>(index)];
    float reference = q.closeP;
    if (m_.m_bduorzst) {
        if (header) {
            reference = fiveDayClose(index);
        } else {
            reference = index == 0 ? m_.m_5zstans.fClose[0] : series[static_cast<std::size_t>(index - 1)].average;
        }
    }
    if (m.now < 0.00001f) m.average = reference;
    out.shown = true;
    out.minute = m;
    out.reference = reference;
    const int marketClass = m_.getMarketTypeFromSetCode(static_cast<std::int16_t>(q.setcode));
    const std::optional<QString> volume = zstCursorVolume(m.nowvol, marketClass, q.zsflag != 0);
    const ZstColour up = recordColour(&tagEKIVCLRCFG::HQ_KPCOLOR), down = recordColour(&tagEKIVCLRCFG::HQ_KNCOLOR),
                    level = recordColour(&tagEKIVCLRCFG::HQ_LEVELCOLOR);
    const auto direction = [&](float v) { return v > reference ? up : v < reference ? down : level; };
    const bool crossVolume = cross_.showFlag && !m_.m_bkivvertmode;
    if (header) {
        if (labels_.titleArray.size() <= 16) return out;
        const int decimals = std::clamp(static_cast<int>(q.xsflag), 0, 6);
        ZstLabel* P = labels_.titleArray[10];
        ZstLabel* C = labels_.titleArray[14];
        ZstLabel* R = labels_.titleArray[15];
        ZstLabel* A = labels_.titleArray[16];
        const QString price = QString::asprintf("%.*f", decimals, static_cast<double>(m.now));
        P->textColor = direction(m.now);
        P->text = price;
        const bool TH = m_.m_custom && m_.m_custom->btirbflag() && m_.m_bheriflag;
        if (TH) {
            P->fontSize = 28;
            P->bold = true;
            P->frame.width = measurer_.measure(price, 28).width() + 10;
        } else {
            P->bold = false;
            P->fontSize = shrinkToFit(price, static_cast<float>(P->frame.width), 38);
        }
        C->textColor = direction(m.now);
        R->textColor = A->textColor = C->textColor;
        const QString percent =
            reference > 0.00001f
                ? QString::asprintf("%.2f", static_cast<double>((m.now - reference) * 100 / reference)) +
                      QLatin1Char('%')
                : QString();
        const QString change = QString::asprintf("%.*f", decimals, static_cast<double>(m.now - reference));
        C->text = m.now > reference ? QLatin1Char('+') + change : change;
        R->text = m.now > reference ? QLatin1Char('+') + percent : percent;
        A->text = m.now > reference ? QStringLiteral("▲") : m.now < reference ? QStringLiteral("▼") : QString();
        if (TH) {
            C->fontSize = R->fontSize = 14;
            C->frame = {P->frame.x - 10, C->frame.y, measurer_.measure(C->text, 14).width() + 5, C->frame.height};
            R->frame = {C->frame.x + C->frame.width + 2, C->frame.y, measurer_.measure(R->text, 14).width() + 5,
                        C->frame.height};
        } else {
            C->fontSize = shrinkToFit(C->text, static_cast<float>(C->frame.width), 14);
            R->fontSize = shrinkToFit(R->text, static_cast<float>(R->frame.width), 14);
        }
        out.time = getTimeFromMinute(m.minute);
        out.price = price;
        out.percent = percent;
        out.average = QString::asprintf("%.*f", decimals, static_cast<double>(m.average));
        if (volume && crossVolume) out.crossVolume = realcursor < count ? *volume : QString();
        return out;
    }
    header_.lTime = getTimeFromMinute(m.minute);
    header_.lNow = tableDecimals(m.now, q.dataPreMac);
    header_.lAve = tableDecimals(m.average, q.dataPreMac);
    header_.lNowColour = header_.lZafColour = direction(m.now);
    header_.lAveColour = direction(m.average);
    header_.lZaf = reference > 0.00001f
                       ? QString::asprintf(q.dataPreMac >= 0 && q.dataPreMac <= 3 ? "%.2f" : "%.3f",
                                           static_cast<double>((m.now - reference) * 100 / reference)) +
                             QLatin1Char('%')
                       : QString();
    if (volume) {
        const bool plainIndex = marketClass == 100 && q.zsflag != 0;
        header_.lVol = plainIndex ? *volume : KivUtil::F(*volume).value_or(QString());
    }
    if (marketClass == 102) {
        const std::int32_t oi = m.volinstock;
        const QString text = oi < 100001
                                 ? QString::number(oi)
                                 : QString::number(static_cast<std::uint32_t>(oi) / 10000) + QStringLiteral("万");
        header_.cclValue = KivUtil::F(text).value_or(QString());
    }
    if (crossVolume) out.crossVolume = header_.lVol;
    AutoProcessTitle();
    return out;
}

}  // namespace kiv::charts
