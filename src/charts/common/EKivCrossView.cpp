/*
 * Draws the crosshair over a chart and places the boxes that go with it: history links, price,
 * change, time and volume. refreshShow brings texts, boxes and lines up to the current position
 * and flags, while relayout only fits the boxes to a new size. In both passes the place methods
 * queue their raises and lowers, which restackBoxes then applies in one go. The lines are worked
 * out by crossLines alone, for painting as well as for finding what must be repainted.
 */
#include "charts/common/EKivCrossView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPainter>
#include <QPainterPath>

#include "charts/common/ChartSchemes.h"
#include "charts/common/ColourSpans.h"
#include "charts/common/crossdelegate.h"
#include "charts/indicators/ChartViewTag.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"

namespace {

// The periods the history links react to. At the first, a click only opens the history; at the
// second it opens and closes it in turn; at the third a link is placed but a click does nothing.
constexpr std::int32_t kDayPeriod = 4;
constexpr std::int32_t kVerticalDay = 1004;
constexpr std::int32_t kVerticalOther = 1005;
constexpr float kLineStrip = 3;

// A history link: its text may carry colour spans, each drawn in its own
// colour, the whole centred as a plain label's text is.
class HistoryLinkLabel : public NSLabel {
public:
    using NSLabel::NSLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), backgroundColor1());
        if (text().isEmpty() || !font()) return;
        const std::vector<kiv::charts::ColourRun> runs = kiv::charts::colourRuns(text());
        const QSizeF whole = sizeWithMyFont2(kiv::charts::plainText(text()), *font(), kVersion);
        // The runs are drawn from the left, each moving x on by its width, so the start comes from
        // the width of the whole text. Text of 30 in a box of 20 would start at -5 and is held at
        // 1.
        double x = std::max(1.0, (width() - whole.width()) / 2);
        const double y = (height() - whole.height()) / 2;
        for (const kiv::charts::ColourRun& run : runs) {
            const QColor colour = run.colour.value_or(textColor1().value_or(QColor(Qt::red)));
            x += drawAtMyPoint(painter, run.text, QPointF(x, y), *font(), kVersion, colour).width();
        }
    }
};

// The fallback serves both without a scheme and when the scheme leaves this colour unset.
QColor schemeColour(const ColourInfo* scheme, const KivColour& (ColourInfo::*getter)() const, const QColor& fallback) {
    if (!scheme) return fallback;
    const KivColour& colour = (scheme->*getter)();
    return colour ? toQColor(*colour) : fallback;
}

// Rounds the position to the nearest pixel but the size up, so that a measured text is not cut: x
// 10.6 and width 24.2 give 11 and 25.
QRect toFrame(float x, float y, float w, float h) {
    return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::ceil(w)),
                 static_cast<int>(std::ceil(h)));
}

// A pane of no height counts as not shown wherever pane rectangles are searched.
bool nonZeroHeight(const QRectF& r) { return r.height() != 0; }

// Whether w stands above (or below) every sibling widget already. Qt
// repaints all a widget covers at each raise or lower, even one that
// changes no order, and the boxes restack at every move of the pointer.
bool atEnd(const QWidget* w, bool top) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return true;
    // Qt keeps the children in stacking order, the lowest first, with objects that are no widgets
    // among them; these are skipped.
    const QObjectList& siblings = parent->children();
    const auto widget = [](const QObject* o) { return o->isWidgetType(); };
    if (top) {
        const auto it = std::find_if(siblings.crbegin(), siblings.crend(), widget);
        return it != siblings.crend() && *it == w;
    }
    const auto it = std::find_if(siblings.cbegin(), siblings.cend(), widget);
    return it != siblings.cend() && *it == w;
}

void raiseOnce(QWidget* w) {
    if (!atEnd(w, true)) w->raise();
}

void lowerOnce(QWidget* w) {
    if (!atEnd(w, false)) w->lower();
}

// The widgets in stacking order, lowest first, so that two orders can be compared.
std::vector<const QObject*> widgetsOf(const QObjectList& children) {
    std::vector<const QObject*> widgets;
    for (const QObject* o : children)
        if (o->isWidgetType()) widgets.push_back(o);
    return widgets;
}

}  // namespace

// The boxes are children of this view and are found again by their tags. The dated link and the
// change and time boxes are made only if their settings are on at this moment.
EKivCrossView::EKivCrossView(const QRect& frame, float rowHeight, const EKivGetData* getdata,
                             KIVCoreSDKDelegateios* sdk, bool heriflag, QWidget* parent)
    : QWidget(parent), m_eGetData(getdata), m_heri(heriflag) {
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    m_custom = sdk ? sdk->GetCustomSetting() : nullptr;
    m_ColourInfo = kiv::charts::chartColourInfo(sdk, heriflag);
    perRowHeight = rowHeight;
    viewWidth = static_cast<float>(frame.width());
    viewHeight = frame.height();

    const QColor labText = schemeColour(m_ColourInfo, &ColourInfo::GGHQ4_LabTxtColor, Qt::black);
    const QColor labBack = schemeColour(m_ColourInfo, &ColourInfo::GGHQ4_LabBackColor, Qt::white);
    const QColor hstText = schemeColour(m_ColourInfo, &ColourInfo::GGK_HstTxtColor, Qt::white);
    const QColor hstBack = schemeColour(m_ColourInfo, &ColourInfo::GGK_HstBackColor, Qt::darkGray);
    const QRect historyFrame = toFrame((frame.width() - 20) / 2.0f, static_cast<float>(btmRect.y()) - 20, 20, 20);
    const auto make = [](NSLabel* label, int tag, const QString& text, const QColor& textColour, const QColor& back,
                         const QRect& first, int fontSize) {
        kiv::charts::setViewTag(label, tag);
        label->setFont(kivFontOfSize(fontSize, false));
        label->setText(text);
        label->setTextColor(textColour);
        label->setBackgroundColor(back);
        label->setAlignment(tag == kVolume ? KivTextAlign::Left : KivTextAlign::Center);
        label->setFrame(first);
        // A box is shown from the start but fully transparent; later passes bring it in and out
        // through its alpha.
        label->setAlpha(0);
        label->show();
    };
    const QString li = QStringLiteral("历");
    auto* link = new HistoryLinkLabel(this);
    make(link, kHistoryLink, li, labText, labBack, historyFrame, 12);
    link->setUserInteractionEnabled(true);
    link->initWithTarget(this, [this](QObject*) { OnHisZst(); });
    if (historyTexts()) {
        auto* dated = new HistoryLinkLabel(this);
        make(dated, kHistoryDateLink, li, hstText, hstBack, historyFrame, 12);
        dated->setUserInteractionEnabled(true);
        dated->initWithTarget(this, [this](QObject*) { OnHisZst(); });
    }
    make(new NSLabel(this), kVolume, QString(), Qt::yellow, Qt::transparent,
         toFrame((frame.width() - 200) / 2.0f, static_cast<float>(btmRect.y()) - 20, 200, 30), 12);
    make(new NSLabel(this), kPrice, QString(), labText, labBack, QRect(1, 0, 20, 20), 12);
    if (edition()) {
        make(new NSLabel(this), kChange, QString(), hstText, hstBack, QRect(1, 0, 20, 20), 12);
        make(new NSLabel(this), kTime, QString(), hstText, hstBack, QRect(1, 0, 20, 20), 9);
    }
}

bool EKivCrossView::edition() const { return m_custom && m_custom->btirbflag() != 0; }

bool EKivCrossView::historyTexts() const {
    return m_custom && (m_custom->btirbflag() != 0 || m_custom->m_bfxtls_textflag() != 0);
}

// Types 5 and 6 are drawn and placed as type 4. Other values pass through, and crossLines draws
// nothing for those outside 1 to 4.
std::int32_t EKivCrossView::drawType() const { return typeFlag == 5 || typeFlag == 6 ? 4 : typeFlag; }

NSLabel* EKivCrossView::label(int tag) const { return kiv::charts::viewWithTag<NSLabel>(this, tag); }

// The crosshair's x, held at 2 or more, and the left edge of a link 20 wide centred on it, held at
// 5 or more. With no offset, xPos 100 gives 99 and 89, xPos 8 gives 7 and 5.
EKivCrossView::Common EKivCrossView::common() const {
    const float h = xPos - 3 + 2 + fjhjj_offset;
    const float hx = std::max(2.0f, h);
    return {m_crossdelegate ? m_crossdelegate->GetPeriod() : 0, hx, std::max(5.0f, hx - 10)};
}

// A tag without a box is accepted, so callers may hide the boxes that depend on a setting without
// testing for them.
void EKivCrossView::hide(int tag) {
    if (NSLabel* box = label(tag)) {
        box->setAlpha(0);
        box->setFrame(QRect());
    }
}

QSizeF EKivCrossView::measure(int tag, const QString& text) const {
    const NSLabel* box = label(tag);
    const QFont font = box && box->font() ? *box->font() : kivFontOfSize(12, false);
    // Every move of the pointer measures its boxes' texts again.
    const MeasureKey key{text, font};
    if (const auto it = m_measured.constFind(key); it != m_measured.constEnd()) return *it;
    const QSizeF size = sizeWithMyFont2(text, font, NSLabel::kVersion);
    // Prices keep bringing new texts, so the store is emptied as a whole at its limit instead of
    // growing with every move.
    if (m_measured.size() >= kMeasuredTexts) m_measured.clear();
    m_measured.insert(key, size);
    return size;
}

// Chooses which link shows and where. Without a crosshair, with m_bzstflag set or at a period that
// has no history, both fade. The day period takes the plain link; the two vertical periods take
// the dated one if dated texts are on and the box exists, else the plain one.
void EKivCrossView::placeHistoryLinks(bool refreshing) {
    NSLabel* link = label(kHistoryLink);
    NSLabel* dated = label(kHistoryDateLink);
    // The links draw their own centred runs, which no placement setting of
    // a plain label changes: a link left where it was is not repainted.
    const auto show = [this](NSLabel* box, const QRect& frame) {
        if (box->geometry() != frame) box->setFrame(frame);
        box->setAlpha(1);
        stackBox(box, true);
    };
    const auto fade = [](NSLabel* box) {
        if (box) box->setAlpha(0);
    };
    const Common c = common();
    const bool vertical = c.period == kVerticalDay || c.period == kVerticalOther;
    const float top = static_cast<float>(topRect.height());
    if (!showFlag || m_bzstflag || (c.period != kDayPeriod && !vertical)) {
        fade(link);
        fade(dated);
        return;
    }
    if (c.period == kDayPeriod) {
        show(link, toFrame(c.m, refreshing ? top - 28 : static_cast<float>(btmRect.y()) - 18, 20, 20));
        fade(dated);
        return;
    }
    if (historyTexts() && dated) {
        if (refreshing) {
            dated->setText(m_hiszst ? GetLiStr2() : GetLiStr());
        } else {
            hide(kHistoryLink);
        }
        // The width is that of the text without its colour tags, which are not drawn, plus 5 on
        // either side.
        const float w = static_cast<float>(measure(kHistoryDateLink, GetLiStr3()).width()) + 10;
        // Centred on the crosshair, at least 5 from the left and from topRect's right edge; the
        // right limit is applied last and wins if both cannot hold. With the edge at 320, a width
        // of 90 and hx 300, the centred 255 becomes 225.
        const float x =
            std::min(std::max(5.0f, c.hx - w / 2), static_cast<float>(topRect.x() + topRect.width()) - w - 5);
        float yb = GetFxtZbBottom();
        // The box is 20 high, so this lifts it by its own height.
        if (m_crossdelegate && m_crossdelegate->GetTimeFlag() == 1.0f) yb -= 20;
        show(dated, toFrame(x, yb + 1, w, 20));
        return;
    }
    // Raised, the link of height 20 ends 2 above the bottom of the top pane; otherwise it starts 2
    // below it.
    const bool raised = refreshing && m_crossdelegate && m_crossdelegate->IsFtMaxFlag();
    show(link, toFrame(c.m, raised ? top - 22 : top + 2, 20, 20));
    fade(dated);
}

void EKivCrossView::placePriceBox(bool refreshing) {
    NSLabel* price = label(kPrice);
    if (!showFlag) {
        for (int tag : {kPrice, kChange, kTime}) hide(tag);
        return;
    }
    if (refreshing) {
        // The format is built from this number, so it is bounded first: 2 builds %.2f, which turns
        // a price of 12.5 into 12.50.
        const int decimals = std::clamp(nxsflag, 0, kMaxDecimals);
        price->setText(QString::asprintf(QString::asprintf("%%.%if", decimals).toLatin1().constData(), m_fyprice));
    }
    // Before the first price arrives, a sample text gives the box its size.
    const QString shown = price->text().isEmpty() ? QStringLiteral("123.25") : price->text();
    const QSizeF size = measure(kPrice, shown);
    const float tw = static_cast<float>(size.width());
    const float th = static_cast<float>(size.height());
    // The box is two pixels higher than its text, so this centres it on yPos: at 100 with a text
    // height of 14 it runs from 92 to 108.
    const float y0 = yPos - th / 2 - 1;
    float y = y0;
    if (m_bzstflag) {
        const std::int32_t type = drawType();
        const bool clamp = refreshing ? type == 1 || (type == 4 && m_heri) : type == 1 || type == 4;
        // Holds the box to the four rows under the title: with titleHeight 20, rows of 50 and a
        // text height of 14, y stays between 21 and 205.
        if (clamp) y = std::min(std::max(y0, titleHeight + 1), titleHeight + 4 * perRowHeight - th - 1);
    } else {
        y = std::min(std::max(y0, 1.0f), static_cast<float>(topRect.height()) - th - 1);
    }
    float x = 0;
    // The box stands at the left edge; where it would cover the area to keep clear, it moves just
    // right of it.
    if (!keepClear.isEmpty() && keepClear.intersects(QRectF(x, y, tw + 5, th + 2)))
        x = static_cast<float>(keepClear.right()) + 1;
    price->setFrame(toFrame(x, y, tw + 5, th + 2));
    price->setAlpha(1);

    // These two boxes appear only in a refresh. A relayout takes the other branch, which hides
    // them until the next refresh.
    if (refreshing && edition() && drawType() == 4 && m_bzstflag) {
        NSLabel* change = label(kChange);
        QString text;
        // A closing price of practically zero cannot be divided by and gives 0.00%. Otherwise 10.5
        // against 10 gives +5.00%, and 9.5 gives -5.00% with the sign of the number itself.
        if (m_fclosep > 0.0001f) {
            m_fyzf = (m_fyprice - m_fclosep) * 100 / m_fclosep;
            text = QString::asprintf(m_fyzf > 0 ? "+%.2f%%" : "%.2f%%", m_fyzf);
        } else {
            m_fyzf = 0;
            text = QString::asprintf("%.2f%%", 0.0);
        }
        change->setText(text);
        const float w = static_cast<float>(measure(kChange, text).width());
        change->setFrame(toFrame(viewWidth - w - 5, y, w + 5, th + 2));
        change->setAlpha(1);
        stackBox(change, true);

        NSLabel* time = label(kTime);
        time->setText(m_strtime);
        time->setAlpha(1);
        const QSizeF timeSize = measure(kTime, m_strtime);
        const float width = static_cast<float>(timeSize.width()) + 5;
        const float x = xPos + fjhjj_offset;
        const float s = std::max(5.0f, x - width / 2);
        // Centred under the crosshair unless that passes the right edge; then the box ends at the
        // crosshair. In a view 320 wide, a box of 60 at x 300 would start at 270 and end at 330,
        // so it starts at 240.
        time->setFrame(toFrame(viewWidth < width + s ? x - width : s, GetZbBottom() + 1, width,
                               static_cast<float>(timeSize.height())));
    } else {
        hide(kChange);
        hide(kTime);
    }
    // Queued after the change box, so the price lies on top where the two meet.
    stackBox(price, true);
}

void EKivCrossView::placeVolume(bool refreshing) {
    NSLabel* volume = label(kVolume);
    // Only a refresh decides whether the volume shows; a relayout moves the box and leaves its
    // alpha as it was.
    if (refreshing && !(showFlag && m_bzstflag)) {
        volume->setAlpha(0);
        stackBox(volume, false);
        return;
    }
    const bool tall = refreshing && m_heri && !(edition() && m_bduorzst);
    const float e = tall ? 19 : 5;
    const float w = static_cast<float>(measure(kVolume, volume->text()).width());
    const float room = refreshing ? xPos + w + 10 : xPos + w + 10 + fjhjj_offset;
    // The text goes right of the crosshair if it fits there, else the box of 200 ends 3 left of it
    // with its text aligned right. With no offset, xPos 250 and a text of 80 need 340, so in a
    // view of 320 the box runs from 47 to 247.
    const bool left = viewWidth > room;
    volume->setAlignment(left ? KivTextAlign::Left : KivTextAlign::Right);
    const float x = left ? xPos + 3 + fjhjj_offset : xPos - 203 + fjhjj_offset;
    const float y = static_cast<float>(e + 4.5 * perRowHeight + titleHeight) + 2;
    volume->setFrame(toFrame(x, y, 200, 30));
    if (refreshing) {
        volume->setAlpha(1);
        stackBox(volume, true);
    }
}

void EKivCrossView::refreshShow() {
    const std::int32_t period = m_crossdelegate ? m_crossdelegate->GetPeriod() : 0;
    // The crosshair has gone while the history is open, so the history is closed too. This comes
    // before the links are placed, as their text depends on m_hiszst. The period can only match
    // when there is a delegate, so the calls below need no test.
    if (!showFlag && period == kVerticalDay && !m_bzstflag && m_hiszst) {
        m_crossdelegate->OnHideHisZst();
        m_hiszst = false;
        label(kHistoryLink)->setText(GetLiStr());
    }
    placeHistoryLinks(true);
    placePriceBox(true);
    placeVolume(true);
    // Must follow all three place methods, which only queue their steps.
    restackBoxes();
    if (showFlag) {
        raiseAboveSiblings();
    } else {
        lowerOnce(this);
    }
    repaintLines();
}

// The box stays above this view from the next raise on; nothing is restacked here.
void EKivCrossView::keepBelow(QWidget* box) { m_keptAbove = box; }

void EKivCrossView::raiseAboveSiblings() {
    QWidget* above = m_keptAbove;
    // A box that is hidden or has another parent cannot be ordered against this view, which then
    // simply goes to the top.
    if (!above || above->parentWidget() != parentWidget() || above->isHidden()) {
        raiseOnce(this);
        return;
    }
    const std::vector<const QObject*> order = widgetsOf(parentWidget()->children());
    // Already the two topmost in the right order, so raising them would only cause repaints.
    if (order.size() >= 2 && order[order.size() - 2] == this && order.back() == above) return;
    raise();
    above->raise();
}

void EKivCrossView::stackBox(QWidget* box, bool top) { m_stacking.push_back({box, top}); }

void EKivCrossView::restackBoxes() {
    // Takes the steps and empties the queue, so that none is applied again in the next pass.
    const std::vector<Stacking> steps = std::exchange(m_stacking, {});
    // The order the steps give, worked out first: a pass that leaves the
    // order as it is raises nothing.
    const std::vector<const QObject*> before = widgetsOf(children());
    std::vector<const QObject*> after = before;
    for (const Stacking& s : steps) {
        // Each step takes its box out and puts it at one end, as a real raise or lower would. With
        // link, price and volume stacked in that order, raising price and then volume ends in the
        // same order, and nothing is touched.
        after.erase(std::remove(after.begin(), after.end(), s.box), after.end());
        after.insert(s.top ? after.end() : after.begin(), s.box);
    }
    if (after == before) return;
    for (const Stacking& s : steps) s.top ? s.box->raise() : s.box->lower();
}

// A move that keeps the size sends no resize event, so the boxes are placed from here as well.
void EKivCrossView::setFrame(const QRect& frame) {
    setGeometry(frame);
    relayout();
}

void EKivCrossView::resizeEvent(QResizeEvent*) {
    // The resize Qt delivers when a view is first shown changes no size.
    if (width() != static_cast<int>(viewWidth) || height() != static_cast<int>(viewHeight)) relayout();
}

void EKivCrossView::relayout() {
    // The stored size comes first, since the placement below reads it and resizeEvent compares
    // against it.
    viewWidth = static_cast<float>(width());
    viewHeight = height();
    placeHistoryLinks(false);
    placePriceBox(false);
    hide(kChange);
    hide(kTime);
    placeVolume(false);
    restackBoxes();
    update();
}

// The box is not moved here: its side depends on the width of the text, which the next refresh or
// relayout measures.
void EKivCrossView::SetVol(const QString& text) { label(kVolume)->setText(text); }

void EKivCrossView::setvolColor(const QColor& colour) { label(kVolume)->setTextColor(colour); }

void EKivCrossView::OnHisZst() {
    if (!showFlag || m_bzstflag || !m_crossdelegate) return;
    const std::int32_t period = m_crossdelegate->GetPeriod();
    if (period == kVerticalDay) {
        if (m_hiszst) {
            m_crossdelegate->OnHideHisZst();
        } else {
            m_crossdelegate->OnHisZst();
        }
        // Only this period keeps an open state; at the day period each click just asks the
        // delegate for the history.
        m_hiszst = !m_hiszst;
        NSLabel* link = label(kHistoryLink);
        link->setText(m_hiszst ? GetLiStr2() : GetLiStr());
        if (NSLabel* dated = label(kHistoryDateLink); dated && historyTexts()) dated->setText(link->text());
    } else if (period == kDayPeriod) {
        m_crossdelegate->OnHisZst();
    }
}

// Closes an open history even without a crosshair, unlike a click. A second call does nothing, as
// the flag is cleared by the first.
void EKivCrossView::CloseHisZst() {
    if (m_bzstflag || !m_crossdelegate || !m_hiszst || m_crossdelegate->GetPeriod() != kVerticalDay) return;
    m_crossdelegate->OnHideHisZst();
    m_hiszst = false;
    label(kHistoryLink)->setText(GetLiStr());
}

float EKivCrossView::GetZbBottom() const {
    if (m_crossdelegate) {
        // The highest numbered pane that has a height decides.
        for (int pane = 5; pane >= 0; --pane) {
            const std::optional<QRectF> r = m_crossdelegate->GetZstZbRect(pane);
            if (r && nonZeroHeight(*r)) return static_cast<float>(r->y() + r->height() - 0.5);
        }
    }
    return titleHeight + 4.5f;
}

// The last pane with a height, from f5Rect back to midRect, else topRect. The result counts from
// topRect's top: with topRect at y 30 and the last pane at 300 with a height of 80, it is 349.5.
float EKivCrossView::GetFxtZbBottom() const {
    QRectF lowest = topRect;
    for (const QRectF* r : {&f5Rect, &f4Rect, &f3Rect, &btmRect, &midRect}) {
        if (nonZeroHeight(*r)) {
            lowest = *r;
            break;
        }
    }
    return static_cast<float>(lowest.y() + lowest.height()) - 0.5f - static_cast<float>(topRect.y());
}

QString EKivCrossView::historyText(bool closing) const {
    // Without dated texts only this branch uses closing; the dated text is the same whether the
    // history is open or not.
    if (!historyTexts()) return closing ? QStringLiteral("关") : QStringLiteral("历");
    // The date is one number of the form year * 10000 + month * 100 + day, taken apart by whole
    // divisions.
    const int year = nhisdate / 10000;
    const int month = (nhisdate - year * 10000) / 100;
    const int day = nhisdate - year * 10000 - month * 100;
    // Six hexadecimal digits, the only form colourRuns accepts; any other would leave the tags
    // visible in the link.
    const auto hex = [](const QColor& c) {
        return QString::asprintf("%02X%02X%02X", static_cast<int>(c.redF() * 255), static_cast<int>(c.greenF() * 255),
                                 static_cast<int>(c.blueF() * 255));
    };
    const std::int32_t period = m_crossdelegate ? m_crossdelegate->GetPeriod() : 0;
    if (period == kVerticalDay) {
        const QString colour = hex(schemeColour(m_ColourInfo, &ColourInfo::HQXZZBEX_SzBtnTxtColor, Qt::black));
        return QString::asprintf("%04i/%02i/%02i>>", year, month, day) +
               QStringLiteral("<font color=#%1>历</font>").arg(colour);
    }
    const QString colour = hex(schemeColour(m_ColourInfo, &ColourInfo::GGK_HstBackColor, Qt::black));
    // The dashes take the scheme's colour for the dated box's background, so there they widen the
    // text on both sides without standing out.
    const QString dash = QStringLiteral("<font color=#%1>一</font>").arg(colour);
    return dash + QString::asprintf("%04i/%02i/%02i", year, month, day) + dash;
}

QString EKivCrossView::GetLiStr() const { return historyText(false); }

QString EKivCrossView::GetLiStr2() const { return historyTexts() ? historyText(false) : QStringLiteral("关"); }

QString EKivCrossView::GetLiStr3() const {
    return historyTexts() ? kiv::charts::plainText(historyText(false)) : QStringLiteral("关");
}

// Every segment is vertical or horizontal, which stripOf relies on. The list is empty when no
// crosshair shows, for a type outside 1 to 4, and for types 2 and 3 from topRect's right edge on.
EKivCrossView::CrossLines EKivCrossView::crossLines() const {
    CrossLines lines;
    const int type = drawType();
    if ((type == 2 || type == 3) && xPos >= topRect.x() + topRect.width()) return lines;
    if (!showFlag || type < 1 || type > 4) return lines;
    lines.colour = schemeColour(m_ColourInfo, &ColourInfo::GGK_CrossColor, Qt::gray);
    lines.width = edition() ? 0.5 : 1.0;
    const auto segment = [&lines](double x0, double y0, double x1, double y1) {
        // A start that is not a number drops just this segment; the others are still drawn.
        if (std::isnan(x0) || std::isnan(y0)) return;
        lines.segments.emplace_back(x0, y0, x1, y1);
    };
    const double rows4 = 4.0 * perRowHeight;
    const double rows6 = 6.0 * perRowHeight;
    switch (type) {
        // The line is broken for the second title: with rows of 40 and titleHeight 20 it runs from
        // 20 to 180 and from 200 to 280.
        case 1: {
            const double x = xPos + fjhjj_offset;
            segment(x, titleHeight, x, titleHeight + rows4);
            segment(x, rows4 + 2.0 * titleHeight, x, rows6 + 2.0 * titleHeight);
            break;
        }
        case 2: {
            const double x = xPos + 3;
            segment(x, topRect.y(), x, topRect.y() + topRect.height());
            if (!m_btwomode) segment(x, titleHeight + midRect.y(), x, midRect.y() + midRect.height());
            segment(x, titleHeight + btmRect.y(), x, btmRect.y() + btmRect.height());
            break;
        }
        // The pane rectangles are turned into this view's coordinates by taking off topRect's y;
        // panes without height get no line.
        case 3: {
            const double x = std::max(2.0f, xPos - 1);
            segment(x, 0, x, topRect.height());
            for (const QRectF* r : {&midRect, &btmRect, &f3Rect, &f4Rect, &f5Rect}) {
                if (nonZeroHeight(*r)) segment(x, r->y() - topRect.y(), x, r->y() + r->height() - topRect.y());
            }
            segment(0, yPos, viewWidth, yPos);
            break;
        }
        // Only type 4 gets here, the others having returned above. The horizontal line is held
        // within the four upper rows even when yPos lies outside them.
        default: {
            const double x = xPos + fjhjj_offset;
            const double d = m_heri ? 19 : 5;
            segment(x, titleHeight, x, titleHeight + rows4);
            segment(x, rows4 + titleHeight + d, x, rows6 + titleHeight + d);
            const double y = std::min(std::max<double>(yPos, titleHeight), titleHeight + rows4);
            segment(0, y, viewWidth, y);
            break;
        }
    }
    return lines;
}

// The strip spans the whole view along the line and 3 pixels to either side, which leaves room for
// the pen: a vertical line at x 50 covers columns 47 to 53.
QRect EKivCrossView::stripOf(const QLineF& segment) const {
    if (segment.x1() == segment.x2()) {
        return QRect(static_cast<int>(segment.x1() - kLineStrip), 0, 2 * kLineStrip + 1, height());
    }
    return QRect(0, static_cast<int>(segment.y1() - kLineStrip), width(), 2 * kLineStrip + 1);
}

QRegion EKivCrossView::lineRegion() const {
    QRegion region;
    for (const QLineF& s : crossLines().segments) {
        // An infinite or undefined coordinate has no whole pixel to convert to, so such a segment
        // adds nothing.
        if (std::isfinite(s.x1()) && std::isfinite(s.y1())) region += stripOf(s);
    }
    return region;
}

void EKivCrossView::repaintLines() {
    CrossLines now = crossLines();
    // With another colour or width no segment counts as kept, and the strips of all old and new
    // ones are repainted.
    const bool samePen = now.colour == m_drawnLines.colour && now.width == m_drawnLines.width;
    const auto kept = [samePen](const CrossLines& in, const QLineF& s) {
        return samePen && std::find(in.segments.begin(), in.segments.end(), s) != in.segments.end();
    };
    // A segment drawn before and again draws the same pixels but where a
    // segment that went or came crosses it, which lies in that one's strip.
    QRegion changed;
    // Old segments that went must be wiped and new ones drawn, so both lists are searched, each
    // against the other. When type 4 moves straight up, the vertical parts stay and only the old
    // and new horizontal strips are repainted.
    for (const CrossLines* lines : {&m_drawnLines, &now}) {
        const CrossLines& other = lines == &now ? m_drawnLines : now;
        for (const QLineF& s : lines->segments) {
            if (!kept(other, s) && std::isfinite(s.x1()) && std::isfinite(s.y1())) changed += stripOf(s);
        }
    }
    if (!changed.isEmpty()) update(changed);
    m_drawnLines = std::move(now);
}

void EKivCrossView::paintEvent(QPaintEvent*) {
    // Worked out afresh from the current fields, so a repaint that Qt asks for itself draws the
    // right lines too.
    const CrossLines lines = crossLines();
    if (lines.segments.empty()) return;
    QPainter painter(this);
    QPen pen(lines.colour, lines.width);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    for (const QLineF& s : lines.segments) {
        path.moveTo(s.p1());
        path.lineTo(s.p2());
    }
    painter.drawPath(path);
}
