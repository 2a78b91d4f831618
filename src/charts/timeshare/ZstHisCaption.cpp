// The header of a past day's chart: the table and price labels emptied,
// then either one centred title with the security and the date, or, in
// the vertical history layout of the panel editions, the short date and a
// line with the day's last price, change and percentage.
#include <algorithm>

#include "charts/timeshare/ZstLayout.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// Both constants index titleArray, so drawHisCaption needs at least 17 labels there.
constexpr int kDateLabel = 16;
constexpr int kPriceLabel = 15;

void hideLabel(ZstLabel* l) {
    l->text.clear();
    l->hide();
}

}  // namespace

void ZstLayout::drawHisCaption() {
    // Checking the highest index used covers all the fixed indices below. With a shorter array
    // nothing is touched, not even the price labels.
    if (labels_.titleArray.size() <= kDateLabel) return;
    for (ZstLabel* l : {labels_.lOpen, labels_.lHigh, labels_.lLow, labels_.lClose}) l->text.clear();
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14}) labels_.titleArray[static_cast<std::size_t>(i)]->text.clear();
    const auto colour = [&](_EKIVCOLORREF tagEKIVCLRCFG::*field) -> ZstColour {
        if (!m_.colorcfg) return std::nullopt;
        return EKivGetData::GetNSColor(m_.colorcfg->*field);
    };
    // ndate packs the day as decimal digits: 20240315 gives 20240315 / 10000 = 2024, 315 / 100 = 3
    // and 20240315 % 100 = 15.
    const int year = m_.ndate / 10000, month = m_.ndate % 10000 / 100, day = m_.ndate % 100;
    const CustomSetting* cs = m_.m_custom;
    // The price line needs the vertical history layout and at least one of the two settings;
    // without settings it stays off, and the date label goes with it.
    const bool lineShown = m_.m_bkivvertmode_hisflag && cs && (cs->btirbflag() || cs->m_bfxtls_textflag());
    ZstLabel* D = labels_.titleArray[kDateLabel];
    ZstLabel* L = labels_.titleArray[kPriceLabel];
    float dateWidth = 0;
    if (m_.m_bkivvertmode_hisflag) {
        if (lineShown) {
            D->text = QString::asprintf("%04i-%02i-%02i", year, month, day);
            D->alignment = 0;
            dateWidth = static_cast<float>(measurer_.measure(D->text, D->fontSize).width());
            D->frame = {static_cast<double>(m_.m_nleftblank), 0, dateWidth + 5.0, m_.titleHeight + 5.0};
            D->setAlpha(1);
            D->textColor = colour(&tagEKIVCLRCFG::HQ_GRAPHCOLOR);
        } else {
            hideLabel(D);
        }
    } else if (m_.m_bhisflag) {
        // Without a quote record both stay empty and the title still carries the date.
        const QString name = m_.currInfo ? m_.currInfo->gpname : QString();
        const QString code = m_.currInfo ? m_.currInfo->gpcode : QString();
        D->text = QStringLiteral("%1  %2(%3年%4月%5日)")
                      .arg(name, code, QString::asprintf("%04i", year), QString::asprintf("%02i", month),
                           QString::asprintf("%02i", day));
        D->alignment = 2;
        D->frame = {0, 0, static_cast<double>(m_.viewWidth), m_.titleHeight};
        D->setAlpha(1);
        D->textColor = colour(&tagEKIVCLRCFG::HQ_GRAPHCOLOR);
    } else {
        hideLabel(D);
    }
    // From here on the vertical branch has run, so dateWidth holds the measured date.
    if (!lineShown) {
        hideLabel(L);
        return;
    }
    const float close = m_.currInfo ? m_.currInfo->closeP : 0;
    float q = m_.currInfo ? m_.currInfo->nowP : 0;
    // A price below 0.0001 counts as missing. The last minute's price replaces it, or the previous
    // close when there are no minutes, which makes the change 0.
    if (q < 0.0001f) q = m_.m_MinuteData.empty() ? close : m_.m_MinuteData.back().now;
    const int decimals = std::clamp(m_.currInfo ? static_cast<int>(m_.currInfo->xsflag) : 2, 0, 6);
    const float change = close > 0.00001f ? q - close : 0;
    // With a close of 10.00 and a price of 10.50 the line shows 0.50 and 5.00%. Without a close
    // both stay 0, which avoids a division by zero.
    const float percent = close > 0.00001f ? (q - close) * 100 / close : 0;
    L->text = QStringLiteral("最新: ") + QString::number(static_cast<double>(q), 'f', decimals) +
              QString::asprintf("     %.2f    %.2f%%", static_cast<double>(change), static_cast<double>(percent));
    L->alignment = 0;
    const float lineWidth = static_cast<float>(measurer_.measure(L->text, L->fontSize).width());
    // The line starts 15 after the date text: a left blank of 10 and a date 70 wide put it at 95,
    // while the date's frame ends at 85.
    L->frame = {m_.m_nleftblank + dateWidth + 15.0, 0, lineWidth + 15.0, m_.titleHeight + 5.0};
    L->setAlpha(1);
    L->textColor = colour(q > close   ? &tagEKIVCLRCFG::HQ_KPCOLOR
                          : q < close ? &tagEKIVCLRCFG::HQ_KNCOLOR
                                      : &tagEKIVCLRCFG::HQ_LEVELCOLOR);
}

}  // namespace kiv::charts
