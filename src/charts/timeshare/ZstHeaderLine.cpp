// calIt's label stages: the overlay label, the frames of the axis labels,
// the header line of the last minute (time, price, change, average, volume
// and open interest, with the quote-delay notice) and its layout.
#include <algorithm>
#include <cmath>

#include "charts/timeshare/ZstLayout.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// A text for which KivUtil::F gives no value becomes an empty string.
QString fixed(const QString& text) { return KivUtil::F(text).value_or(QString()); }

// 123456 gives 12.3万.
QString tenThousands(double v) { return QString::asprintf("%.1f", v / 10000) + QStringLiteral("万"); }
QString hundredMillions(double v) { return QString::asprintf("%.1f", v / 100000000) + QStringLiteral("亿"); }

}  // namespace

// Shows the overlay's name in one of two places: with btirbflag() in m_laylabel itself, otherwise
// in m_zsnameLabel to its left. Without an active overlay the name is emptied, and with
// btirbflag() m_laylabel gets its fixed caption back.
void ZstLayout::placeOverlayLabel() {
    if (!labels_.made()) return;
    const CustomSetting* cs = m_.m_custom;
    const bool tirb = cs && cs->btirbflag();
    ZstLabel* lay = labels_.m_laylabel;
    ZstLabel* name = labels_.m_zsnameLabel;
    const bool active = !m_.m_MinuteData_LayZs.empty() && cs && cs->m_nautolayType_zst() > 0 &&
                        (m_.m_bkivvertmode || tirb || m_.m_bheriflag) && !m_.m_bduorzst && !m_.m_bhisflag &&
                        m_.IsRightLay();
    const QString zsname = m_.currInfo ? m_.currInfo->zsname_zst : QString();
    const auto frameMarker = [&] {
        if (!lay->marker) return;
        ZstMarker& mk = *lay->marker;
        // The marker's frame is relative to the label: 5 points from its right edge and centred in
        // its height. In a label of 60 by 20, a marker of 10 by 10 stands at 45, 5.
        mk.frame = {lay->frame.width - mk.imageSize.width() - 5, (lay->frame.height - mk.imageSize.height()) / 2,
                    mk.imageSize.width(), mk.imageSize.height()};
        mk.front = labels_.nextStamp();
    };
    if (active) {
        if (tirb) {
            lay->text = zsname;
            lay->fontSize = shrinkToFit(lay->text, static_cast<float>(lay->frame.width), 11);
            frameMarker();
        } else {
            // The name is 45 wide and ends 10 points left of m_laylabel.
            name->frame = {lay->frame.x - 55, lay->frame.y, 45, lay->frame.height};
            const ZstLabel* top = labels_.m_topzblabel;
            // The name gives way when m_topzblabel would come closer than 5 points. With the name
            // at x 245, a top label ending at 240 leaves it shown and one ending at 241 empties
            // it.
            name->text =
                top->frame.x + top->frame.width + 5 > name->frame.x ? QString() : QStringLiteral("X ") + zsname;
            name->fontSize = shrinkToFit(name->text, static_cast<float>(name->frame.width), 11);
            name->setAlpha(1);
            labels_.bringToFront(name);
        }
        labels_.bringToFront(lay);
        return;
    }
    name->text.clear();
    if (tirb) {
        lay->text = QStringLiteral("叠加");
        frameMarker();
    }
    if (alphaViewAlpha == 0) labels_.bringToFront(lay);
}

// Sets the axis texts, then their frames in one of two layouts. In m_btirbmode prices stand inside
// the pane at the left and percentages at the right; otherwise prices and volume stand in the
// blank column right of the pane and the percentages are hidden. An empty frame is what hides a
// label here, so its text may still be set.
void ZstLayout::layoutAxisLabels() {
    if (!labels_.made()) return;
    ZstLabels& l = labels_;
    const ZstAxisTexts& texts = m_.axisTexts();
    l.aMaxP->text = texts.aMaxP;
    l.aBaseP->text = texts.aBaseP;
    l.aMinP->text = texts.aMinP;
    l.aMaxZf->text = texts.aMaxZf;
    l.aMinZf->text = texts.aMinZf;
    l.aMaxV->text = texts.aMaxV;
    const float W = static_cast<float>(m_.viewWidth);
    const float R = m_.m_nrightblank;
    const float top = m_.GetZtZbTop();
    const float zh = m_.GetZtZbHeight();
    const float bottom = m_.GetZtZbBottom();
    if (m_.m_btirbmode) {
        const float h = static_cast<float>(measurer_.measure(QStringLiteral("11.11"), l.aMaxP->fontSize).height());
        // The auction section at the left pushes the labels aside: a width of 300 at a rate of
        // 0.25 gives trunc(75) + 7 = 82.
        const float x0 = m_.IsJhjjFlag() ? std::trunc(m_.mySecWidth * m_.m_fbaserate) + 7 : 7;
        l.aBaseP->frame = {x0, top + zh / 2 - h, 150, h};
        l.aMaxP->frame = {x0, top + 1, 150, h};
        l.aMinP->frame = {x0, bottom - h, 150, h};
        if (m_.m_bkivvertmode || m_.m_bheriflag || m_.m_bdpydflag) {
            l.aMaxV->frame = {};
        } else {
            l.aMaxV->frame = {x0, m_.GetZbTop(), 150, h};
        }
        for (ZstLabel* a : {l.aMaxP, l.aMinP, l.aMaxV}) a->alignment = 0;
        const float x = W - 200 - (m_.m_bdynaMode ? R : 0);
        if (m_.m_custom && m_.m_custom->b3zstfxtflag()) {
            l.CCLLabel->frame = {x, m_.GetZbTop() + m_.perSecHeight - 18, 190, 19};
        } else {
            l.CCLLabel->frame = {x, m_.GetZbTop() + 2, 190, h};
        }
        // The percentages end 2 points before the right blank: width 375 and blank 40 give x 183
        // and a right edge of 333.
        const float q = std::trunc(W - R - 152);
        l.aMaxZf->frame = {q, top + 1, 150, h};
        l.aMinZf->frame = {q, bottom - h, 150, h};
        l.aMaxZf->alignment = l.aMinZf->alignment = 1;
        plateAxisValues();
        placeHintRow();
        return;
    }
    const float T = m_.titleHeight;
    const float e = static_cast<float>(measurer_.measure(QStringLiteral("111"), 12).height());
    const float x = std::trunc(W - R + 2);
    const auto place = [&](ZstLabel* a, float y) {
        a->frame = {x, y, R - 3, T};
        a->alignment = 0;
    };
    // Frames are T high, so this one is centred on the pane's middle, taking the pane's top as
    // titleHeight just as getYFromValue does in this mode. T 20 and zh 200 give y 110 and a centre
    // of 120.
    place(l.aBaseP, T + zh / 2 - T / 2);
    place(l.aMaxP, T / 2 + 7);
    // The offsets by (T - e) / 2 allow for text e high centred in a frame T high. With T 20, zh
    // 200 and e 14, the lowest price has y 203 and its text ends at 220, the pane's bottom; the
    // volume has y 237 and its text starts at 240.
    place(l.aMinP, zh + (T - e) / 2);
    place(l.aMaxV, 2 * T + zh - (T - e) / 2);
    if (m_.m_bkivvertmode || m_.m_bdpydflag) l.aMaxV->frame = {};
    l.aMaxZf->frame = l.aMinZf->frame = {};
    l.afullTip->text.clear();
    l.afullTip->frame = {};
}

// Fills the header from the last minute, by market class, then lets AutoProcessTitle place the
// open interest label. CCLLabel serves two purposes: the open interest caption for class 102, and
// the notice on delay or source for classes other than 100 and 102. m_bysflag marks the second
// use, and this method only ever sets it.
void ZstLayout::layoutHeader() {
    if (!labels_.made()) return;
    if (cross_.showFlag) return;  // the crosshair's read-out stands
    ZstLabel* ccl = labels_.CCLLabel;
    const CustomSetting* cs = m_.m_custom;
    if (!m_.m_MinuteData.empty() && m_.currInfo) {
        const EKivSinHqInfo& q = *m_.currInfo;
        const Minute_Unit& last = m_.m_MinuteData.back();
        // The bytes are kept in a local because constData() points into them for both prices.
        const QByteArray format = m_.priceFormat().toLatin1();
        const bool index = q.zsflag != 0;
        header_.lTime = getTimeFromMinute(last.minute);
        header_.lNow = QString::asprintf(format.constData(), static_cast<double>(last.now));
        header_.lAve = QString::asprintf(format.constData(), static_cast<double>(last.average));
        // Without a previous close there is no change to show.
        if (q.closeP != 0 && std::isfinite(q.closeP)) {
            const int decimals = std::clamp(q.dataPreMac, 0, 6);
            // The change is a percentage of the previous close: 10.25 against 10 gives 2.50%. More
            // than three price decimals give the percentage a third one.
            const double change = (static_cast<double>(last.now) - q.closeP) * 100 / q.closeP;
            header_.lZaf = QString::asprintf(decimals <= 3 ? "%.2f" : "%.3f", change) + QStringLiteral("%");
        } else {
            header_.lZaf.clear();
        }
        const double vol = last.nowvol;
        const auto indexVolume = [&] {
            // The bounds are exclusive: 100000 is printed whole, and 100000000 still counts in 万,
            // as 10000.0万.
            if (vol > 100000000) return hundredMillions(vol);
            if (vol > 100000) return tenThousands(vol);
            return QString::asprintf("%.0f", vol);
        };
        const auto plainVolume = [&] {
            return last.nowvol < 100001 ? QString::number(last.nowvol) : tenThousands(vol);
        };
        const int cls = m_.getMarketTypeFromSetCode(static_cast<std::int16_t>(q.setcode));
        header_.cclValue.clear();
        if (cls == 100) {
            header_.volCaption = fixed(index ? QStringLiteral("成交额 ") : QStringLiteral("成交量 "));
            if (index) {
                const double w = vol * 100;
                // The unit is chosen by the volume before it is multiplied by 100: 2000 prints as
                // 200000, while 100001 becomes 10000100 and prints as 1000.0万.
                header_.lVol = fixed(last.nowvol > 100000 ? tenThousands(w) : QString::asprintf("%.0f", w));
            } else {
                header_.lVol = fixed(plainVolume());
            }
            ccl->alphaValue = 0;
            header_.cclValueAlpha = 0;
        } else if (cls == 102) {
            header_.volCaption = fixed(QStringLiteral("成交量 "));
            header_.lVol = fixed(index ? indexVolume() : plainVolume());
            if (index) {
                ccl->alphaValue = 0;
                header_.cclValueAlpha = 0;
            } else {
                ccl->text = fixed(QStringLiteral("持仓量 "));
                ccl->setAlpha(1);
                header_.cclValueAlpha = 1;
                header_.cclValue =
                    fixed(last.volinstock < 100001 ? QString::number(last.volinstock) : tenThousands(last.volinstock));
            }
        } else {
            header_.volCaption = fixed(index ? QStringLiteral("成交额 ") : QStringLiteral("成交量 "));
            if (index) {
                header_.lVol = fixed(indexVolume());
            } else if (vol >= 100000001) {
                header_.lVol = fixed(hundredMillions(vol));
            } else if (vol >= 100001) {
                header_.lVol = fixed(tenThousands(vol));
            } else {
                header_.lVol = fixed(QString::number(last.nowvol));
            }
            const std::int64_t delay = q.ndelaymin;
            const bool tirb = cs && cs->btirbflag();
            // A delay takes precedence over the source notice. Its text is shown only with
            // btirbflag(); otherwise the label is left empty but still counts as a notice.
            if (delay > 0) {
                m_bysflag = true;
                const QString notice = cls == 101 && env_.getDataNggqsflag == 1
                                           ? QStringLiteral("数据至少延时%1分钟(行情由岚舟湾公司提供)").arg(delay)
                                           : QStringLiteral("行情延时最少%1分钟").arg(delay);
                ccl->text = tirb ? fixed(notice) : QString();
                ccl->setAlpha(1);
                ccl->fontSize = shrinkToFit(ccl->text, static_cast<float>(ccl->frame.width), 10);
            } else if (cs && cs->m_nggqsflag() != 0 && cls == 101 && env_.l2Hqflag) {
                m_bysflag = true;
                ccl->text = fixed(QStringLiteral("行情由岚舟湾公司提供"));
                ccl->setAlpha(1);
                ccl->fontSize = shrinkToFit(ccl->text, static_cast<float>(ccl->frame.width), 10);
            }
            header_.cclValueAlpha = 0;
            const float x =
                static_cast<float>(m_.viewWidth) - 200 - (m_.m_bdynaMode && m_.m_btirbmode ? m_.m_nrightblank : 0);
            // Only x and width change; the row is the one the label already had. A view 375 wide
            // gives x 175 and a right edge of 365, less the right blank when both modes are on.
            ccl->frame = {x, ccl->frame.y, 190, ccl->frame.height};
        }
    }
    // This layout has no header line, so what was just worked out is emptied again, except the
    // time and a notice in CCLLabel.
    if (m_.m_btirbmode) {
        header_.volCaption.clear();
        header_.cclValue.clear();
        header_.lVol.clear();
        header_.lZaf.clear();
        header_.lAve.clear();
        header_.lNow.clear();
        if (!m_bysflag) ccl->text.clear();
    }
    // This comes last because the label's width is measured from its final text.
    AutoProcessTitle();
}

void ZstLayout::AutoProcessTitle() {
    if (!labels_.made()) return;
    ZstLabel* ccl = labels_.CCLLabel;
    if (m_.m_btirbmode) {
        // A notice keeps its place.
        if (!m_bysflag) ccl->frame = {};
        return;
    }
    // The caption and volume places before the open interest are not made:
    // their widths are the allowances alone.
    const float w1 = 5;
    const float w2 = 10;
    if (!m_bysflag) {
        const int w3 = static_cast<int>(measurer_.measure(ccl->text, 12).width()) + 5;
        // The label starts at 5 + 10 + 4 = 19, one point below a price pane of 4 * perSecHeight
        // under the title. A text measuring 40 gets a width of 45.
        ccl->frame = {w1 + w2 + 4, m_.titleHeight + 4 * m_.perSecHeight + 1, static_cast<double>(w3),
                      m_.titleHeight - 2};
    }
}

}  // namespace kiv::charts
