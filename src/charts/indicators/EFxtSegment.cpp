/*
 * Lays a row or column of EFxtCheckView buttons end to end on a document widget inside a scroll
 * area without scroll bars, and keeps one of them selected. A click arrives in OnClick, as the bar
 * is its buttons' delegate; it updates the looks, then tells the owner the bar's tag and the
 * index. All layout is measured from m_rect, so setFrame stores it first. Buttons belong to the
 * document, and ResetTitle replaces both together. Border labels are children of the bar, found
 * again by their tags.
 */
#include "charts/indicators/EFxtSegment.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "charts/indicators/ChartKeyFilter.h"
#include "charts/indicators/ChartViewTag.h"
#include "charts/indicators/EFxtCheckView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/EKivGetData.h"

namespace {

constexpr int kBlackScheme = 1;

void fillWith(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

EFxtSegment::EFxtSegment(const QRect& frame, bool topflag, const QStringList& objects, const EKivGetData* getdata,
                         int index, int tag, bool vertflag, bool upvertflag, KIVCoreSDKDelegateios* sdk,
                         QWidget* parent)
    : QWidget(parent),
      m_viewtag(tag),
      m_ncurindex(index),
      m_btopflag(topflag),
      m_rect(frame),
      m_eGetData(getdata),
      m_bvertflag(vertflag),
      m_bupvertflag(upvertflag),
      m_SDKDelegate(sdk) {
    setGeometry(frame);
    setFocusPolicy(Qt::ClickFocus);
    m_scrollview = new QScrollArea(this);
    m_scrollview->setFrameShape(QFrame::NoFrame);
    m_scrollview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollview->setWidgetResizable(false);
    m_scrollview->setGeometry(0, 0, frame.width(), frame.height());
    // Must come before newDocument, which fills the new document with m_back; applyScheme itself
    // copes with there being no document yet.
    applyScheme();
    newDocument();

    const int count = static_cast<int>(objects.size());
    // Spares a division by zero for an empty list; three titles in 200 pixels start at 66 each.
    const int initial = count < 2 ? kDefaultSegWidth : frame.width() / count;
    for (int i = 0; i < count; ++i) {
        EFxtCheckView* button = makeButton(objects[i], i, i == index, initial);
        button->setGeometry(0, 0, initial, frame.height());
    }
    makeBorders();
}

EFxtSegment::~EFxtSegment() = default;

QWidget* EFxtSegment::documentView() const { return m_scrollview->widget(); }

EFxtCheckView* EFxtSegment::makeButton(const QString& title, int i, bool selected, int length) {
    auto* button = new EFxtCheckView(QRect(0, 0, length, m_rect.height()), title, selected ? 1 : 0, i, 0, m_eGetData,
                                     m_bvertflag, m_SDKDelegate, m_ncheckmode, documentView());
    button->setDelegate(this);
    button->setAppDelegate(m_app);
    button->show();
    // The list is in layout order. The document owns the buttons as their parent, so the list must
    // be cleared whenever the document is replaced.
    m_segviewarr.push_back(button);
    return button;
}

void EFxtSegment::newDocument() {
    auto* document = new QWidget;
    fillWith(document, m_back);
    document->setGeometry(0, 0, m_rect.width(), m_rect.height());
    // The old document (and its buttons) may be in the middle of a click.
    if (QWidget* old = m_scrollview->takeWidget()) old->deleteLater();
    // setWidget deletes a document that is still installed at once, so the old one has to be taken
    // out first.
    m_scrollview->setWidget(document);
}

int EFxtSegment::buttonLength(const EFxtCheckView& button, int position, bool last) const {
    // The last button may take what is left: position 120 in a bar 200 wide gives 80, whatever its
    // title or m_nsegwidth.
    if (last && m_bfillresetflag) return (m_bvertflag ? m_rect.height() : m_rect.width()) - position;
    if (!m_bdynawidth) return m_nsegwidth;
    return m_bvertflag ? button.GetLabelTextHeight() : button.GetTotalSize();
}

void EFxtSegment::placeButtons() {
    int p = 0;
    for (std::size_t i = 0; i < m_segviewarr.size(); ++i) {
        EFxtCheckView* button = m_segviewarr[i];
        const int length = buttonLength(*button, p, i + 1 == m_segviewarr.size());
        button->setGeometry(m_bvertflag ? QRect(0, p, m_rect.width(), length) : QRect(p, 0, length, m_rect.height()));
        p += length;
    }
    sizeDocument(p);
}

void EFxtSegment::sizeDocument(int extent) {
    // The document grows only along the bar and does not fall below the frame: in a bar 200 wide,
    // buttons ending at 180 give 200, and buttons ending at 300 give 300, the rest being reached
    // by scrolling.
    const int w = m_rect.width();
    const int h = m_rect.height();
    documentView()->setGeometry(m_bvertflag ? QRect(0, 0, w, std::max(h, extent))
                                            : QRect(0, 0, std::max(w, extent), h));
}

void EFxtSegment::setFrame(const QRect& frame) {
    // Stored first, because setGeometry may call resizeEvent at once; with m_rect already at the
    // new size that handler does not come back here.
    m_rect = frame;
    setGeometry(frame);
    m_scrollview->setGeometry(0, 0, frame.width(), frame.height());
    documentView()->setGeometry(0, 0, frame.width(), frame.height());
    if (m_segviewarr.empty()) return;
    placeButtons();
    placeBorders();
}

void EFxtSegment::resizeEvent(QResizeEvent*) {
    if (size() != m_rect.size()) setFrame(QRect(pos(), size()));
}

void EFxtSegment::ResetTitle(const QStringList& titles, int index) {
    // The old buttons live on until the event loop deletes them, but from here the bar no longer
    // knows them. An index outside the titles selects the first: 5 among three titles becomes 0.
    // The owner is not told.
    m_segviewarr.clear();
    const int count = static_cast<int>(titles.size());
    m_ncurindex = index >= 0 && index < count ? index : 0;
    newDocument();
    for (int i = 0; i < count; ++i) makeButton(titles[i], i, i == m_ncurindex, m_nsegwidth);
    placeButtons();
}

void EFxtSegment::select(int index) {
    m_ncurindex = index;
    for (EFxtCheckView* button : m_segviewarr) {
        // Matched by the button's own index, not its place in the list; an index no button has
        // leaves them all unselected.
        button->setCheck(button->m_nindex() == index);
        if (button->m_nindex() == index && m_bscrollflag) scrollTo(button);
    }
    update();
}

void EFxtSegment::SelSegment(int index) {
    if (index == m_ncurindex) return;
    select(index);
}

// Applies the look and the scroll even for the current index, which SelSegment skips; neither
// calls the owner.
void EFxtSegment::SelSegment3(int index) { select(index); }

void EFxtSegment::OnClick(int index, int) {
    // Selection and looks are settled before the owner is called, so its handler sees the new
    // state. A click on the current button is reported too.
    m_ncurindex = index;
    EFxtCheckView* clicked = nullptr;
    for (EFxtCheckView* button : m_segviewarr) {
        button->setCheck(button->m_nindex() == index);
        if (button->m_nindex() == index) clicked = button;
    }
    // The owner may replace the titles from its handler: scroll only to a
    // button the bar still holds.
    if (m_owner && clicked) m_owner->OnClick(m_viewtag, index);
    if (clicked && m_bscrollflag &&
        std::find(m_segviewarr.begin(), m_segviewarr.end(), clicked) != m_segviewarr.end()) {
        scrollTo(clicked);
    }
    update();
}

void EFxtSegment::scrollTo(EFxtCheckView* button) {
    ++m_scrollRequests;
    // ensureWidgetVisible needs laid-out geometry, which a hidden bar has.
    m_scrollview->ensureWidgetVisible(button, 0, 0);
}

void EFxtSegment::SetSegWidth(int width) {
    // Ends title-sized buttons; the new width shows at the next placeButtons, from setFrame or
    // ResetTitle.
    m_bdynawidth = false;
    m_nsegwidth = width;
}

void EFxtSegment::SetFontSize(int size) {
    for (EFxtCheckView* button : m_segviewarr) button->SetFontSize(size);
}

void EFxtSegment::SetCheckMode(int mode) {
    // The edges can be deleted here because no pointer to them is kept: placeBorders looks them up
    // by tag. kBottomLine and kTopLine stay.
    for (int tag : {kLeftEdge, kTopEdge, kRightEdge, kBottomEdge}) delete kiv::charts::viewWithTag(this, tag);
    m_ncheckmode = mode;
    for (EFxtCheckView* button : m_segviewarr) button->SetCheckMode(mode);
    update();
}

void EFxtSegment::setAppDelegate(KIVCoreSDKDelegate* app) {
    m_app = app;
    for (EFxtCheckView* button : m_segviewarr) button->setAppDelegate(app);
}

void EFxtSegment::setBackgroundColors(const QColor& colour) {
    m_back = colour;
    for (EFxtCheckView* button : m_segviewarr) button->setBackgroundColour(colour);
    update();
}

void EFxtSegment::applyScheme() {
    if (m_eGetData) {
        const tagEKIVCLRCFG& cfg = m_eGetData->colorcfg();
        m_back =
            toQColor(EKivGetData::GetNSColor(m_bvertflag ? cfg.HQ_FXTZQSEG_BACKCOLOR2 : cfg.HQ_FXTZQSEG_BACKCOLOR));
    }
    fillWith(m_scrollview->viewport(), m_back);
    if (QWidget* document = m_scrollview->widget()) fillWith(document, m_back);
}

void EFxtSegment::changeScheme() {
    applyScheme();
    for (EFxtCheckView* button : m_segviewarr) button->changeScheme();
    // The edges are the scheme's own: the black one frames the bar, the
    // others do not; the new scheme's edges replace the old ones.
    for (int tag : {kLeftEdge, kTopEdge, kRightEdge, kBottomEdge, kBottomLine, kTopLine})
        delete kiv::charts::viewWithTag<NSLabel>(this, tag);
    // Only after the deletion: makeBorders adds new labels without looking for old ones, and
    // placeBorders serves just the first it finds per tag, so a leftover would take the new
    // label's frame.
    makeBorders();
    update();
}

void EFxtSegment::Redraw() {
    for (EFxtCheckView* button : m_segviewarr) button->update();
    update();
}

void EFxtSegment::DrawRect(const QRectF& r, QPainter& painter) {
    // Draws a single line, the right side of r, with the painter's current pen: x 10 and width 50
    // give a line at x 60.
    painter.drawLine(QPointF(r.x() + r.width(), r.y()), QPointF(r.x() + r.width(), r.y() + r.height()));
}

void EFxtSegment::makeBorders() {
    const QColor line =
        m_eGetData ? toQColor(EKivGetData::GetNSColor(m_eGetData->colorcfg().HQ_FXTZQSEG_LINECOLOR)) : QColor(Qt::gray);
    std::vector<int> tags;
    // This style frames a bar of either direction; otherwise a vertical bar gets one line and a
    // horizontal bar none.
    if (m_eGetData && m_eGetData->m_nstyle() == kBlackScheme) {
        tags = {kLeftEdge, kTopEdge, kRightEdge, kBottomEdge};
    } else if (m_bvertflag) {
        tags = {m_bupvertflag ? kBottomLine : kTopLine};
    }
    for (int tag : tags) {
        auto* border = new NSLabel(QRect(), this);
        border->setBackgroundColor(line);
        kiv::charts::setViewTag(border, tag);
        border->show();
    }
    placeBorders();
}

void EFxtSegment::placeBorders() {
    const double w = m_rect.width();
    const double h = m_rect.height();
    const std::pair<int, QRectF> frames[] = {
        {kLeftEdge, {0, 0, 0.5, h}},         {kTopEdge, {0.5, 0, w - 1, 0.5}},
        {kRightEdge, {w - 0.5, 0, 0.5, h}},  {kBottomEdge, {0.5, h - 0.5, w - 1, 0.5}},
        {kBottomLine, {0, h - 0.5, w, 0.5}}, {kTopLine, {0, 0, w, 0.5}}};
    // The edges are found in one pass over the children (a bar is placed at
    // every relayout of its chart), then placed and raised in the order above.
    NSLabel* borders[std::size(frames)] = {};
    for (QObject* child : children()) {
        // These are direct children only, so the labels inside the buttons are not met here.
        auto* label = qobject_cast<NSLabel*>(child);
        if (!label) continue;
        const int tag = kiv::charts::viewTag(label);
        for (std::size_t i = 0; i < std::size(frames); ++i) {
            if (frames[i].first == tag && !borders[i]) borders[i] = label;
        }
    }
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        if (!borders[i]) continue;
        // toAlignedRect rounds outwards to whole pixels, so a half-pixel edge becomes one pixel:
        // with w 100 the right edge at 99.5 gets x 99 and width 1.
        borders[i]->setFrame(frames[i].second.toAlignedRect());
        borders[i]->raise();
    }
}

void EFxtSegment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_back);
}

void EFxtSegment::keyPressEvent(QKeyEvent* event) {
    // A key not taken here goes to the base handler, which ignores it so that Qt offers it to the
    // parent.
    if (!kiv::charts::dealChartKey(*event, m_app)) QWidget::keyPressEvent(event);
}
