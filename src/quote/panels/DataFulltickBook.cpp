// The order-book drawings of DataFulltickComponent: the five-level book,
// the ten-level book and its two-column form, and the level-2 order queue.
// Every drawing measures the texts it is about to draw, then draws them.
#include <algorithm>

#include <QPainter>

#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelTexts.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/PositionInfo.h"

using namespace kiv::panels;

namespace {

// A price fit to print. Both bounds are exclusive, so 0, negative prices and 10000000 or more are
// refused, and so is a NaN, which fails both comparisons. bookSideTexts leaves a refused price
// blank.
bool InRange(float price) { return price > 0.00001f && price < 10000000.0f; }

// When F gives no converted text, the plain one is used. Labels are measured and drawn through
// this same call, so that a column's width belongs to the characters shown in it.
QString Traditional(const char* text) {
    const QString plain = QString::fromUtf8(text);
    return KivUtil::F(plain).value_or(plain);
}

}  // namespace

// The columns shared by the rows of one book. measureBook fills everything but gap, which the
// caller sets afterwards because it depends on the width the layout offers. From the left a row
// holds label, gap, price, gap, volume.
struct DataFulltickComponent::BookColumns {
    QFont font;
    double E = 0;
    double L = 0;  // label column
    double P = 0;  // widest price
    double V = 0;  // widest volume
    double gap = 0;
};

// A futures market names its first level with plain sell and buy words instead of a numbered one.
// An index outside 0 to 9 takes the nearest label of the table, so 12 reads as the tenth level.
QString DataFulltickComponent::levelLabel(bool bSell, int i) const {
    static const char* const kLabels[2][10] = {
        {"买一", "买二", "买三", "买四", "买五", "买六", "买七", "买八", "买九", "买十"},
        {"卖一", "卖二", "卖三", "卖四", "卖五", "卖六", "卖七", "卖八", "卖九", "卖十"},
    };
    if (i == 0 && MarketType(mySetcode) == kFuturesMarkets) return Traditional(bSell ? "卖出" : "买入");
    // The level is clamped into a plain int and the table picked by index:
    // GCC 12 miscompiles a subscript holding std::clamp's reference to its
    // literal bounds on a conditional between two arrays (the bounds are
    // set on one arm only), which gave every bid the same label.
    const int level = std::clamp(i, 0, 9);
    return Traditional(kLabels[bSell ? 1 : 0][level]);
}

// A volume of 0 gives a null string, which measures and draws as nothing. With m_bpkvolflag set,
// which OnClickVol toggles, the bare number is shown; otherwise the market decides how the amount
// is written.
QString DataFulltickComponent::volumeText(float price, std::uint64_t volume) const {
    if (volume == 0) return {};
    if (m_bpkvolflag) return QString::number(volume);
    return BookAmountText(price, volume, MarketType(mySetcode));
}

// Takes the widest price and the widest volume over both sides, so that sell and buy rows line up
// in the same columns. An empty range leaves P and V at 0. The font is stored with the widths,
// since they hold for that font alone.
DataFulltickComponent::BookColumns DataFulltickComponent::measureBook(const QFont& font, int nFirst, int nCount,
                                                                      bool bOnlyFirst) const {
    BookColumns c;
    c.font = font;
    c.E = m_PosInfo ? m_PosInfo->GGKPanKou_Edge() : 0;
    const float v = iosversion();
    c.L = sizeWithMyFont(Traditional("买一"), font, v).width();
    // The end is capped by the levels really held. With nFirst 0, nCount 5 and three levels
    // stored, the loop covers 0 to 2; with bOnlyFirst it covers level 0 alone.
    const int nEnd = std::min<int>(nFirst + (bOnlyFirst ? std::min(nCount, 1) : nCount), m_mmpData.size());
    for (int i = nFirst; i < nEnd; ++i) {
        const MmpInfo& level = m_mmpData[static_cast<std::size_t>(i)];
        for (const auto& [price, volume] : {std::pair{level.sellp, level.sellv}, std::pair{level.buyp, level.buyv}}) {
            c.P = std::max(c.P, sizeWithMyFont(PriceText(InRange(price) ? price : 0, dataPre), font, v).width());
            // A volume without a price does not widen V, because drawSide lets such a volume run
            // over the price column as well.
            if (price > 0.00001f) c.V = std::max(c.V, sizeWithMyFont(volumeText(price, volume), font, v).width());
        }
    }
    return c;
}

// A level outside the book gives empty texts. Inside it, the label and the volume are filled even
// when the price is out of range and stays blank, as with orders that carry no price.
DataFulltickComponent::BookSideTexts DataFulltickComponent::bookSideTexts(bool bSell, int level) const {
    BookSideTexts texts;
    if (level < 0 || static_cast<std::size_t>(level) >= m_mmpData.size()) return texts;
    const MmpInfo& m = m_mmpData[static_cast<std::size_t>(level)];
    const float price = bSell ? m.sellp : m.buyp;
    texts.label = levelLabel(bSell, level);
    if (InRange(price)) texts.price = PriceText(price, dataPre);
    texts.volume = volumeText(price, bSell ? m.sellv : m.buyv);
    texts.priceFlag = priceFlag(price);
    return texts;
}

// Draws one side of one level and moves the click row with that tag onto it, so that later clicks
// match the drawing. The level must lie within m_mmpData, which is indexed here without a check;
// the callers bound their loops by its size.
void DataFulltickComponent::drawSide(QPainter& painter, const BookColumns& c, double xOrigin, const QRectF& rowRect,
                                     bool bSell, int level, int tag) {
    const MmpInfo& m = m_mmpData[static_cast<std::size_t>(level)];
    const float price = bSell ? m.sellp : m.buyp;
    const BookSideTexts texts = bookSideTexts(bSell, level);
    const double y = rowRect.y();
    const double h = rowRect.height();
    const float v = iosversion();
    // Labels of one width: clipped, so a label a fraction wider than the one
    // measured never wraps.
    drawInMyRect(painter, texts.label, QRectF(xOrigin, y, c.L, h), c.font, KivLineBreak::Clipping, KivTextAlign::Left,
                 v, panelColour(m_ColourInfo ? m_ColourInfo->GGKPanKou_TxtColor() : std::nullopt, Qt::black));
    // With xOrigin 5, L 30, gap 20 and P 50, the price starts at 55 and the volume at 125.
    const double xPrice = xOrigin + c.L + c.gap;
    const double xVolume = xPrice + c.gap + c.P;
    if (!texts.price.isEmpty()) {
        drawInMyRect(painter, texts.price, QRectF(xPrice, y, c.P, h), c.font, KivLineBreak::TruncatingTail,
                     KivTextAlign::Center, v, upDown(texts.priceFlag));
    }
    // A side without volume ends here, after its label and price, and its click row keeps the
    // frame and hidden state it had.
    if ((bSell ? m.sellv : m.buyv) == 0) return;
    // Without a price the volume takes both columns and the gap between them. Its right edge,
    // xPrice + P + V + gap, equals xVolume + V, so it still ends in line with the other volumes.
    const QRectF volumeRect = price > 0.00001f ? QRectF(xVolume, y, c.V, h) : QRectF(xPrice, y, c.P + c.V + c.gap, h);
    drawInMyRect(painter, texts.volume, volumeRect, c.font, KivLineBreak::TruncatingTail, KivTextAlign::Right, v,
                 panelColour(m_ColourInfo ? m_ColourInfo->GGKPanKou_VolumeColor() : std::nullopt, Qt::black));
    // row() gives null for a tag the panel has no row for; the level is then drawn but cannot be
    // clicked.
    if (ClickRow* r = row(tag)) {
        r->frame = rowRect;
        r->hidden = false;
        // The child is held relative to the row's frame, hence the subtraction of rowRect.x(),
        // which matters for the right half of draw102. mouseReleaseEvent translates it back before
        // testing.
        if (r->child) r->child = QRectF(xVolume - rowRect.x(), 0, rowRect.right() - xVolume, h);
    }
}

// Rows centre their text, so the line is raised from yBase by half of what the row height leaves
// over the text height. With h 20, text 14 and yBase 100, d is 6 and the line lies at 97.
void DataFulltickComponent::drawDivider(QPainter& painter, const QFont& font, double y0, double h, double yBase,
                                        bool bSecond) {
    const double t = sizeWithMyFont(Traditional("买一"), font, iosversion()).height();
    const double d = h - t;
    const double E = m_PosInfo ? m_PosInfo->GGKPanKou_Edge() : 0;
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(panelColour(m_ColourInfo ? m_ColourInfo->GGKPanKou_DivideColor() : std::nullopt, Qt::gray));
    pen.setWidthF(m_PosInfo ? m_PosInfo->GGKPanKou_MMPSpanLine() : 1);
    painter.setPen(pen);
    const double y = yBase - d / 2;
    painter.drawLine(QPointF(E, y), QPointF(tickrect.width() - E, y));
    if (bSecond) {
        // The second line falls just below the tenth row: with y0 8, h 20 and d 6 it is 8 + 200 +
        // 3 * (2 - 3) = 205.
        const double y2 = y0 + 10 * h + 3 * (2 - d / 2);
        painter.drawLine(QPointF(E, y2), QPointF(tickrect.width() - E, y2));
    }
}

// Stacks the sell levels above the buy levels with the best of each next to the divider. The
// geometry comes from tickrect and the view size; the rectangle passed in is not used.
void DataFulltickComponent::draw5(QPainter& painter, const QRectF&) {
    painter.fillRect(QRectF(0, 0, viewWidth, viewHeight),
                     panelColour(m_ColourInfo ? m_ColourInfo->GGKPanKou_BackColor() : std::nullopt, Qt::white));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double y0 = m_bkivvertmode ? tickrect.y() - 1 : tickrect.y() + 3;
    // setTickGeometry takes 5 off the height, so this is a view exactly 40 high. Such a view gets
    // fixed row heights, starts its rows at the top and has no divider.
    const bool b35 = tickrect.height() == 35;
    const double B = bonlymmpflag ? 0 : 10;
    // The number of rows the height is divided into. A book-only view 220 high has a tickrect of
    // 215: h is 210 / 10 = 21, or 210 / 14 = 15 for tick flag 99, which leaves room below the ten
    // book rows.
    const double D = m_ntickflag == 99 ? 14 : 10;
    const double h = b35 ? (bonlymmpflag ? 15 : 10) : (tickrect.height() - B - 5) / D;
    const int n = std::min<int>(m_mmpData.size(), 5);
    const std::int16_t type = MarketType(mySetcode);
    // These books show one sell and one buy row. A Hong Kong book does so only while it holds
    // exactly one level; with more it is drawn in full.
    const bool bBest =
        type == kFuturesMarkets || type == kOtherMarkets || (type == kHongKongMarkets && m_mmpData.size() == 1);
    const QFont font = levelFont(0);
    BookColumns c = measureBook(font, 0, n, bBest);
    // The width left by the margins and the three columns is split into two gaps: with a view of
    // 320, E 5, L 30, P 60 and V 50, each gap is 85.
    c.gap = (viewWidth - 2 * c.E - c.L - c.P - c.V) / 2;
    if (bBest) {
        if (n > 0) {
            // The pair takes rows 4 and 5 of the ten, the places the best levels have in a full
            // book, so the divider at 5 * h lies between them as usual.
            drawSide(painter, c, c.E, QRectF(0, b35 ? y0 : y0 + 4 * h, viewWidth, h), true, 0, 1000);
            drawSide(painter, c, c.E, QRectF(0, b35 ? y0 + h + 4 : y0 + 5 * h + 4, viewWidth, h), false, 0, 1005);
        }
        // Levels that are not drawn must not answer clicks at places from an earlier layout.
        // mouseReleaseEvent skips hidden rows, and drawSide shows a row again once it draws its
        // level with a volume.
        for (int i = 1; i < n; ++i) {
            for (int tag : {1000 + i, 1005 + i}) {
                if (ClickRow* r = row(tag)) {
                    r->frame = QRectF();
                    r->hidden = true;
                }
            }
        }
    } else {
        for (int i = n - 1; i >= 0; --i) {
            // Level 0 always lands on row 4, just above the divider. A book of three levels fills
            // rows 2 to 4 and leaves the top two rows blank.
            drawSide(painter, c, c.E, QRectF(0, y0 + (4 - i) * h, viewWidth, h), true, i, 1000 + i);
        }
        for (int i = 0; i < n; ++i) {
            // The 4 pixels added to the buy rows open a break after the sell rows; the divider is
            // based at its middle, 5 * h + 2.
            drawSide(painter, c, c.E, QRectF(0, y0 + (5 + i) * h + 4, viewWidth, h), false, i, 1005 + i);
        }
    }
    if (!b35) drawDivider(painter, font, y0, h, y0 + 5 * h + 2, m_ntickflag == 99);
}

// The breed is tested before m_bdraw10flag, so the two Hong Kong breeds get the five-level book
// even when the two-column form is chosen. Without a delegate the breed is a null string and the
// ten-level layouts apply.
void DataFulltickComponent::draw10(QPainter& painter, const QRectF& rect) {
    const QString breed = m_SDKDelegateios ? m_SDKDelegateios->GetBreedTypeStr2(mySetcode, m_zqdm) : QString();
    if (breed == "HKGG" || breed == "HKQZ") {
        draw5(painter, rect);
        return;
    }
    if (m_bdraw10flag) {
        draw102(painter, rect);
        return;
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double y0 = m_bkivvertmode ? tickrect.y() - 1 : tickrect.y();
    const double B = bonlymmpflag ? 0 : 10;
    // Twenty rows share the height left. With a tickrect of 416 and B 10 this is 400 / 20 = 20.
    const double h = (tickrect.height() - B - 6) / 20;
    const QFont font = levelFont(-2);
    const std::int16_t type = MarketType(mySetcode);
    const bool bFirstOnly = type == kFuturesMarkets || type == kOtherMarkets;
    // A book of more than ten levels is not one this layout can show.
    const int n = m_mmpData.size() > 10 ? 0 : static_cast<int>(m_mmpData.size());
    BookColumns c = measureBook(font, 0, std::min<int>(m_mmpData.size(), 10), bFirstOnly);
    c.gap = (viewWidth - 2 * c.E - c.L - c.P - c.V) / 2;
    for (int i = 0; i < (bFirstOnly ? std::min(n, 1) : n); ++i) {
        // Both best levels meet in the middle, the sell side on row 9 and the buy side on row 10.
        // The buy rows are shifted by 2 and the divider is based at 1, inside that break. Buy tags
        // start at 1010, because OnClickPk counts ten levels a side when bLevel2 is set.
        drawSide(painter, c, c.E, QRectF(0, y0 + (9 - i) * h, viewWidth, h), true, i, 1000 + i);
        drawSide(painter, c, c.E, QRectF(0, y0 + (10 + i) * h + 2, viewWidth, h), false, i, 1010 + i);
    }
    drawDivider(painter, font, y0, h, y0 + 10 * h + 1, false);
}

// Puts the sell side in the left half and the buy side in the right. Level 0 is the top row of
// both, unlike the stacked books, where the sell levels run upwards.
void DataFulltickComponent::draw102(QPainter& painter, const QRectF&) {
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double y0 = m_bkivvertmode ? tickrect.y() - 1 : tickrect.y() + 3;
    const double B = bonlymmpflag ? 0 : 10;
    // Matches the offset y0 has from tickrect, so that the ten rows make up for starting lower.
    // With a tickrect of 216, B 10 and V0 3, h is 200 / 10 = 20.
    const double V0 = m_bkivvertmode ? 1 : 3;
    const double h = (tickrect.height() - B - V0 - 3) / 10;
    const double half = tickrect.width() / 2;
    const QFont font = levelFont(-2);
    const std::int16_t type = MarketType(mySetcode);
    const bool bFirstOnly = type == kFuturesMarkets || type == kOtherMarkets;
    const int n = m_mmpData.size() > 10 ? 0 : static_cast<int>(m_mmpData.size());
    BookColumns c = measureBook(font, 0, std::min<int>(m_mmpData.size(), 10), bFirstOnly);
    // Each half spends one E in all, half of it on either side, which is why the rows start at E /
    // 2. With half 160, E 8, L 30, P 50 and V 40 the gap is 16.
    c.gap = (half - c.E - c.L - c.P - c.V) / 2;
    for (int i = 0; i < (bFirstOnly ? std::min(n, 1) : n); ++i) {
        const double y = y0 + i * h;
        drawSide(painter, c, c.E / 2, QRectF(0, y, half, h), true, i, 1000 + i);
        drawSide(painter, c, half + c.E / 2, QRectF(half, y, half, h), false, i, 1010 + i);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(panelColour(m_ColourInfo ? m_ColourInfo->GGKPanKou_DivideColor() : std::nullopt, Qt::gray));
    pen.setWidthF(0);  // the half-point hairline: one device pixel
    painter.setPen(pen);
    for (double x : {half - 0.5, tickrect.width() - 0.5}) {
        painter.drawLine(QPointF(x, 2), QPointF(x, tickrect.height() - 4));
    }
}

// ---- level-2 order queue ----

struct DataFulltickComponent::QueueHeader {
    double x = 0;  // left edge of the half
    double y = 0;
    double width = 0;
    double height = 0;
    QColor text;
    // Points to a UTF-8 literal that the header does not own; drawQueueHeader converts it through
    // Traditional.
    const char* avgLabel = "";
    // Below 0.00001 the value is left blank, while its label is still drawn. Otherwise it is
    // coloured against closep.
    float avg = 0;
    std::uint32_t total = 0;
    // The colour of the total, worked out beforehand by trendColour.
    QColor trend;
};

// One half of the queue: its place, its cell sizes and the stretch of m_mmpQueueData it shows.
// Both halves read the same list, in which the buy orders come first.
struct DataFulltickComponent::QueueSide {
    bool bAsk = false;
    double x = 0;    // left edge of the half
    int nFirst = 0;  // position of the first order in the queue data
    int nCount = 0;
    double top = 12;  // top of the first row
    double r = 0;     // row height
    double c = 0;     // column width
    double t = 0;     // text height
    QFont font;
};

// Compares the total with the last different one and records it when it changes. With last 100 and
// lastlast 80, a total of 120 is rising and leaves 120 and 100 behind; a repaint with 120 again
// finds no change, compares with 100 and still shows rising.
QColor DataFulltickComponent::trendColour(std::uint32_t total, std::int32_t& last, std::int32_t& lastlast) const {
    // Widened so that the comparison with the signed history is made by value; between 32-bit
    // types the signed side would be converted to unsigned.
    const auto now = static_cast<std::int64_t>(total);
    int flag = 2;
    if (now > last) {
        flag = 0;
    } else if (now < last) {
        flag = 1;
    } else {
        flag = now > lastlast ? 0 : now < lastlast ? 1 : 2;
    }
    // The history moves only on a change. Were it shifted at every repaint, both values would soon
    // be equal and the colour would fall back to unchanged.
    if (now != last) {
        lastlast = last;
        last = static_cast<std::int32_t>(total);
    }
    return upDown(flag);
}

// The header of one half of the queue: the average's label and value, then
// the total's label and value, each value right-aligned in its cell. The
// texts are measured first: the font shrinks (to no less than 8 pixels)
// until the four fit the half, the room left over is shared between the
// two cells, and values that still do not fit are cut with an ellipsis.
void DataFulltickComponent::drawQueueHeader(QPainter& painter, const QueueHeader& header) {
    constexpr double kMargin = 3;   // from the frame and the middle divider
    constexpr double kInner = 3;    // between a label and its value
    constexpr double kBetween = 8;  // between the two cells
    constexpr double kSmallest = 8;
    const float v = iosversion();
    const QString labels[2] = {Traditional(header.avgLabel), Traditional("总")};
    const QString values[2] = {
        header.avg < 0.00001f ? QString() : PriceText(header.avg, 2),
        header.total == 0 ? QString() : QString::number(header.total),
    };
    const double room = header.width - 2 * kMargin;
    QFont font;
    double w[2][2] = {};
    double need = 0;
    // The first try is already 3 below the panel's font, and each pass takes off one more. From 13
    // the sizes asked for are 10, 9 and 8, where the loop ends even if the texts do not fit.
    for (double delta = -3;; --delta) {
        font = levelFont(delta);
        need = kBetween;
        for (int k = 0; k < 2; ++k) {
            w[k][0] = sizeWithMyFont(labels[k], font, v).width();
            w[k][1] = sizeWithMyFont(values[k], font, v).width();
            // A blank value needs no space between itself and its label, so kInner is counted only
            // for a value with text.
            need += w[k][0] + w[k][1] + (values[k].isEmpty() ? 0 : kInner);
        }
        if (need <= room || font.pixelSize() <= kSmallest) break;
    }
    if (need > room) {
        // Still too wide at the smallest size: both values give up room in
        // proportion to their widths.
        const double values = w[0][1] + w[1][1];
        // With values of 60 and 40, need 220 and room 200, keep is (100 - 20) / 100 = 0.8 and the
        // widths become 48 and 32. The test for 0 avoids a division by zero when both values are
        // blank.
        const double keep = values > 0 ? std::max(0.0, values - (need - room)) / values : 0;
        w[0][1] *= keep;
        w[1][1] *= keep;
    }
    const double share = std::max(0.0, room - need) / 2;
    const double h = header.height;
    double x = header.x + kMargin;
    for (int k = 0; k < 2; ++k) {
        const double labelRight = x + w[k][0];
        // The first cell ends after its value and its share of the spare room. The second is
        // pinned to the right margin of the half, so it takes up whatever remains, its own share
        // included.
        const double cellRight = k == 0 ? labelRight + kInner + w[0][1] + share : header.x + header.width - kMargin;
        drawInMyRect(painter, labels[k], QRectF(x, header.y, w[k][0], h), font, KivLineBreak::Clipping,
                     KivTextAlign::Left, v, header.text);
        const QRectF valueRect(labelRight + kInner, header.y, std::max(0.0, cellRight - labelRight - kInner), h);
        drawInMyRect(painter, values[k], valueRect, font, KivLineBreak::TruncatingTail, KivTextAlign::Right, v,
                     k == 0 ? priceColour(header.avg) : header.trend);
        x = cellRight + kBetween;
    }
}

// Draws the frame and dividers, then the header and the orders of each half, sell side left and
// buy side right. Drawing also advances the stored totals behind the trend colours, so it changes
// the component's state.
void DataFulltickComponent::drawQueue(QPainter& painter, const QRectF& rect) {
    const QFont font = levelFont(-3);
    const float v = iosversion();
    const double t = sizeWithMyFont(Traditional("卖均"), font, v).height();
    // The header band holds one line of text below the frame's top edge.
    const double headerTop = 3;
    // The band grows with the text but is never lower than 13: a text height of 8 gives 13, one of
    // 12 gives 16.
    const double headerBottom = std::max(13.0, headerTop + t + 1);

    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(panelColour(m_ColourInfo ? m_ColourInfo->GGKPanKou_DivideColor() : std::nullopt, Qt::gray));
    pen.setWidthF(0);  // the half-point hairline: one device pixel
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(5, headerTop, rect.width() - 10, rect.height() - 5));
    const double x0 = tickrect.x() + 5;
    painter.drawLine(QPointF(x0, headerBottom), QPointF(tickrect.x() + tickrect.width() - 5, headerBottom));
    const double half = (tickrect.width() - 10) / 2;
    painter.drawLine(QPointF(x0 + half, tickrect.y() - 2), QPointF(x0 + half, tickrect.y() + tickrect.height() - 2));

    painter.setRenderHint(QPainter::Antialiasing, true);
    QueueHeader header;
    header.y = headerTop + 0.5;
    header.height = headerBottom - header.y;
    header.width = half;
    header.text = panelColour(m_ColourInfo ? m_ColourInfo->GGKPanKou_TxtColor() : std::nullopt, Qt::black);
    header.x = x0;
    header.avgLabel = "卖均";
    header.avg = m_sellavg;
    header.total = m_selltotal;
    header.trend = trendColour(m_selltotal, m_nlastsell1num, m_nlastlastsell1num);
    drawQueueHeader(painter, header);
    header.x = x0 + half;
    header.avgLabel = "买均";
    header.avg = m_buyavg;
    header.total = m_buytotal;
    header.trend = trendColour(m_buytotal, m_nlastbuy1num, m_nlastlastbuy1num);
    drawQueueHeader(painter, header);

    QueueSide side;
    side.top = headerBottom - 1;
    // Aims at seven rows below the header, each at most 12 high. With a top of 12, a tickrect of
    // 82 gives 70 / 7 = 10, and one of 110 gives 14, cut to 12.
    side.r = std::min((tickrect.height() - side.top) / 7, 12.0);
    side.c = half / 4;
    side.t = t;
    side.font = font;
    // This count is also where the sell orders begin in the list: with 20 buy orders the sell half
    // starts at position 20. The cap of 50 therefore applies to the start as well as to the number
    // drawn.
    const int nBuy = std::min<int>(m_Queueans.buy1num, 50);
    side.bAsk = true;
    side.x = x0;
    side.nFirst = nBuy;
    side.nCount = std::min<int>(m_Queueans.sell1num, 50);
    drawQueueHalf(painter, side);
    side.bAsk = false;
    side.x = x0 + half;
    side.nFirst = 0;
    side.nCount = nBuy;
    drawQueueHalf(painter, side);
}

// Fills rows of four from left to right and stops at the first row that would pass the bottom of
// tickrect, whatever orders remain.
void DataFulltickComponent::drawQueueHalf(QPainter& painter, const QueueSide& side) {
    const float v = iosversion();
    double y = side.top;
    for (int j = 0; j < side.nCount; ++j) {
        if (j > 0 && j % 4 == 0) y += side.r;
        if (y + side.r > tickrect.height()) return;
        const int nPos = side.nFirst + j;
        QString text;
        int nValue = 0;
        // The counts arrive apart from the list and may exceed it, so a position past its end
        // shows dashes instead of being read.
        if (nPos >= m_mmpQueueData.size()) {
            text = QStringLiteral("--");
        } else {
            const QVariant& element = m_mmpQueueData.at(nPos);
            nValue = element.isValid() ? element.toInt() : 0;
            // The number is written in 16 bits and read back, so that the colour test below judges
            // the figure shown: 70000 appears as 4464.
            text = nValue < 1 ? QStringLiteral("0") : QString::asprintf("%hu", static_cast<unsigned short>(nValue));
            nValue = text.toInt();
        }
        const int col = j % 4;
        // True for the last cell of the last row that fits, where dots replace the order. With y
        // 75, r 12 and a height of 90 this row ends at 87 and the next would end at 99.
        const bool bMore = col == 3 && y + 2 * side.r > tickrect.height();
        QColor colour = upDown(side.bAsk ? 1 : 0);
        // Orders from 500 up leave the side's colour for the big-order one; if that is not
        // configured, the volume colour is used, then dark yellow.
        if (nValue > 499) {
            const auto big = m_ColourInfo ? m_ColourInfo->GGKPanKou_BigMountColor() : std::nullopt;
            colour = panelColour(big ? big : (m_ColourInfo ? m_ColourInfo->GGKPanKou_VolumeColor() : std::nullopt),
                                 Qt::darkYellow);
        }
        // The text height is centred in the row, so y may start slightly above it when r is
        // smaller than t. The last column is 3 narrower to keep its right-aligned text off the
        // divider or the frame.
        const QRectF cell(col * side.c + side.x + 1, y + (side.r - side.t) / 2, col == 3 ? side.c - 3 : side.c, side.t);
        drawInMyRect(painter, bMore ? QStringLiteral("...") : text, cell, side.font, KivLineBreak::TruncatingTail,
                     bMore ? KivTextAlign::Center : KivTextAlign::Right, v, colour);
    }
}
