// The tick-list drawing of DataFulltickComponent: time, price, volume and
// a direction mark or contract description per trade, newest at the
// bottom (one column) or the first twenty in two columns.
#include <algorithm>

#include <QPainter>

#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/PanelTexts.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/PositionInfo.h"

using namespace kiv::panels;

namespace {

// One trade with its place in the view. The pointer refers into m_tickData, so a row is valid only
// within the drawing that built it and while that vector stays unchanged.
struct TickRow {
    const TickInfo* tick = nullptr;
    double x = 0;  // the column's left edge
    double y = 0;
};

// An eight-character code counts as a contract on set codes 7, 8, 9 and 47; on a futures market
// the code's length does not matter. The answer selects the mark text, the volume case and the
// smaller fonts.
bool TickIsContract(std::int16_t setcode, const QString& code) {
    return (code.size() == 8 && (setcode == 7 || setcode == 8 || setcode == 9 || setcode == 47)) ||
           MarketType(setcode) == kFuturesMarkets;
}

}  // namespace

// Turns one trade into display texts without touching the component's state, so drawtick and
// tickTexts give the same wording.
DataFulltickComponent::TickRowTexts DataFulltickComponent::tickRowTexts(const TickInfo& t) const {
    const std::int16_t type = MarketType(mySetcode);
    const bool bContract = TickIsContract(mySetcode, m_zqdm);
    TickRowTexts x;
    x.time = TimeFromSecond(static_cast<int>(t.second));
    x.price = PriceText(t.nowPrice, dataPre);
    x.priceFlag = priceFlag(t.nowPrice);
    TickVolumeCase volumeCase = TickVolumeCase::Plain;
    // The contract test comes first, so an index that is also a contract gets ContractIndex
    // whatever its market type. Without zsFlag the volume stays Plain.
    if (zsFlag) {
        volumeCase = bContract               ? TickVolumeCase::ContractIndex
                     : type == kStockMarkets ? TickVolumeCase::StockIndex
                                             : TickVolumeCase::OtherIndex;
    }
    x.volume = TickVolumeText(t.nowVol, volumeCase);
    // An index has no direction mark: the mark stays empty and markFlag keeps its default 2.
    if (zsFlag) return x;
    // Flags other than 0 and 1 leave the mark empty, and drawtick then draws nothing in the mark
    // column for that row.
    if (mySetcode == 0 || mySetcode == 1) {
        if (t.inOutFlag == 1) x.mark = QStringLiteral("S"), x.markFlag = 1;
        if (t.inOutFlag == 0) x.mark = QStringLiteral("B"), x.markFlag = 0;
    } else if (bContract) {
        x.mark = QHTickDescription(t);
        // The flag's range gives the colour: 250 yields 0 (rise), 12000 yields 1 (fall), and
        // -10000, below both ranges, yields 2 (level).
        x.markFlag = t.inOutFlag >= -9999 && t.inOutFlag <= 9999 ? 0 : t.inOutFlag >= 10000 ? 1 : 2;
    } else if (type == kHongKongMarkets) {
        if (t.hkinoutflag == 1) x.mark = QStringLiteral("S"), x.markFlag = 1;
        if (t.hkinoutflag == 0) x.mark = QStringLiteral("B"), x.markFlag = 0;
    }
    return x;
}

std::vector<DataFulltickComponent::TickRowTexts> DataFulltickComponent::tickTexts() const {
    std::vector<TickRowTexts> rows;
    rows.reserve(m_tickData.size());
    for (const TickInfo& t : m_tickData) rows.push_back(tickRowTexts(t));
    return rows;
}

// Paints background and lines, works out how many rows fit, measures the chosen rows and then
// draws them. The rectangle argument is ignored; the geometry comes from tickrect, viewWidth and
// viewHeight, which must be set beforehand.
void DataFulltickComponent::drawtick(QPainter& painter, const QRectF&) {
    const float v = iosversion();
    const auto colour = [this](const std::optional<KivRgba>& c, const QColor& fallback) {
        return panelColour(c, fallback);
    };
    painter.fillRect(QRectF(0, 0, viewWidth, viewHeight),
                     colour(m_ColourInfo ? m_ColourInfo->GGKPanKou_BackColor() : std::nullopt, Qt::white));
    // Antialiasing is off for the lines, because a one-pixel line lying between device pixels
    // would be smeared over two; it is switched on again before the texts.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour(m_ColourInfo ? m_ColourInfo->GGKPanKou_DivideColor() : std::nullopt, Qt::gray));
    pen.setWidthF(0);  // the half-point hairline: one device pixel
    painter.setPen(pen);

    const bool bSmall = bsmallonlytickflag;
    // With a tickrect 330 high, one column gives rows of 30 and two columns give 33. Below 20 the
    // row height stops shrinking and fewer rows fit instead.
    const double h = bSmall ? 15 : std::max(20.0, tickrect.height() / (m_btwocolflag ? 10 : 11));
    const double C = bSmall ? tickrect.width() : tickrect.width() / 2;
    if (!bSmall) {
        const double x = tickrect.x() + tickrect.width() / 2;
        painter.drawLine(QPointF(x, tickrect.y() - 2), QPointF(x, tickrect.y() + tickrect.height() - 2));
    }
    const QFont F1 = levelFont(0);
    const QFont F2 = levelFont(-2);
    const QFont F3 = levelFont(-3);
    const double vText = sizeWithMyFont(QStringLiteral("1123"), F1, v).height();
    const std::int16_t type = MarketType(mySetcode);
    const bool bContract = TickIsContract(mySetcode, m_zqdm);
    const double E = m_PosInfo ? m_PosInfo->GGKPanKou_Edge() : 0;

    // Recomputed on each drawing, since a changed mode flag can take the label away; the row limit
    // below depends on the result.
    m_bmoreShown = false;
    if (!m_bnotickdividflag) {
        if (bSmall && !m_bablevel2flag && !m_btwocolflag) {
            if (m_bkivvertmode || m_bqhmgflag) {
                painter.drawLine(QPointF(E, 0.5), QPointF(tickrect.width() - E, 0.5));
            } else if (!m_bheriflag && m_bmoreLabel) {
                m_moreFrame = QRectF(0, tickrect.height() - h + 4, tickrect.width(), h);
                m_bmoreShown = true;
            }
        } else if (bSmall && m_bkivvertmode && m_bablevel2flag && m_bzstexpandvertflag) {
            painter.drawLine(QPointF(0, 2), QPointF(tickrect.width(), 2));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_bmoreShown) {
        drawInMyRect(painter,
                     KivUtil::F(QStringLiteral("点击查看更多明细")).value_or(QStringLiteral("点击查看更多明细")),
                     m_moreFrame, F1, KivLineBreak::TruncatingTail, KivTextAlign::Center, v,
                     colour(m_ColourInfo ? m_ColourInfo->GGKPanKou_TxtColor() : std::nullopt, Qt::black));
    }

    // The more label takes the height of one row, so the trades must end above it.
    const double limit = tickrect.height() - (m_bmoreShown ? h : 0);
    // Row k fits when k * h + vText is at most dLimit - 1. With h 15, vText 14 and a limit of 150,
    // row 9 gives 149 and fits, row 10 gives 164 and does not: ten rows.
    const auto fits = [&](int k, double dLimit) { return 5 + k * h + vText + 2 - dLimit <= 6; };
    const int nTicks = static_cast<int>(m_tickData.size());
    int n = 0;
    while (n < nTicks && fits(n, limit)) ++n;
    // In these modes row k moves up by k * N, closing the rows up. The count n was taken from h
    // alone, so it does not change.
    const double N = m_bkivvertmode || m_bqhmgflag ? (m_PosInfo ? m_PosInfo->GGKPanKou_MMPSpanLine() : 0) + 1.5 : 0;

    std::vector<TickRow> rows;
    if (m_btwocolflag) {
        // Index 0 to 9 fills the left column and 10 to 19 the right, counted from the front of
        // m_tickData. The fit test uses the row within the column, so a row that is too low is
        // dropped on both sides.
        for (int k = 0; k < std::min(nTicks, 20); ++k) {
            if (!fits(k % 10, tickrect.height())) continue;
            const double y = 5 + (k % 10) * h - (k == 9 || k == 19 ? 2 : 0);
            rows.push_back({&m_tickData[static_cast<std::size_t>(k)], k >= 10 ? C : 0, y});
        }
    } else {
        for (int k = 0; k < n; ++k) {
            // Takes the last n trades: with 50 held and room for 10, indexes 40 to 49 are drawn,
            // the newest lowest.
            rows.push_back({&m_tickData[static_cast<std::size_t>(nTicks - n + k)], 0, 5 + k * h - k * N});
        }
    }
    if (rows.empty()) return;

    // Column widths are the maxima over the drawn rows, so the columns line up. texts[i] belongs
    // to rows[i], which the drawing loop relies on.
    std::vector<TickRowTexts> texts;
    double c = 0, d = 0, b = 0, a = 0;
    for (const TickRow& r : rows) {
        texts.push_back(tickRowTexts(*r.tick));
        const TickRowTexts& x = texts.back();
        c = std::max(c, sizeWithMyFont(x.time, F1, v).width());
        d = std::max(d, sizeWithMyFont(x.price, F1, v).width());
        b = std::max(b, sizeWithMyFont(x.volume, bContract ? F2 : F1, v).width());
        a = std::max(a, sizeWithMyFont(x.mark, bContract ? F3 : F1, v).width());
    }
    const double W = m_btwocolflag ? C : viewWidth;
    // The free width is split into two equal gaps around the price. With W 200, E 5 and widths 40,
    // 40, 30 and 10, the gap is (200 - 10 - 120 - 2) / 2 = 34, and the mark ends at 195, one edge
    // from the right.
    const double gap = (W - 2 * E - c - d - b - a - (a > 0 ? 2 : 0)) / 2;
    const QColor timeColour = colour(m_ColourInfo ? m_ColourInfo->GGK_TimeColor() : std::nullopt, Qt::black);
    const QColor volumeColour = colour(m_ColourInfo ? m_ColourInfo->GGKPanKou_VolumeColor() : std::nullopt, Qt::black);
    const auto big = m_ColourInfo ? m_ColourInfo->GGKPanKou_BigMountColor() : std::nullopt;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TickRow& r = rows[i];
        const TickRowTexts& x = texts[i];
        const TickInfo& t = *r.tick;
        drawInMyRect(painter, x.time, QRectF(r.x + E, r.y, c, h), F1, v, timeColour);
        drawInMyRect(painter, x.price, QRectF(r.x + E + c + gap, r.y, d, h), F1, KivLineBreak::TruncatingTail,
                     m_btwocolflag ? KivTextAlign::Left : KivTextAlign::Center, v, upDown(x.priceFlag));
        // Volumes from 500 up take the big colour on stock markets, but only if the scheme defines
        // one; the last operand tests that the optional holds a value before it is dereferenced
        // below.
        const bool bBig = type == kStockMarkets && t.nowVol >= 500 && !zsFlag && !bContract && big;
        const double dLower = bContract ? 1 : 0;
        drawInMyRect(painter, x.volume, QRectF(r.x + E + c + 2 * gap + d, r.y + dLower, b, h), bContract ? F2 : F1,
                     KivLineBreak::TruncatingTail, KivTextAlign::Right, v, bBig ? toQColor(*big) : volumeColour);
        if (!x.mark.isEmpty()) {
            drawInMyRect(painter, x.mark, QRectF(r.x + E + c + 2 * gap + d + b + 2, r.y + (bContract ? 2 : 0), a, h),
                         bContract ? F3 : F1, KivLineBreak::TruncatingTail, KivTextAlign::Right, v, upDown(x.markFlag));
        }
    }
}
