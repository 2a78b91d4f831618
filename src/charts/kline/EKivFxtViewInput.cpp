// The chart widget's side of the input: Qt's pointer events translated for
// the input model, and what the model asks of the screen carried out on the
// crosshair, the detail box, the period bar and the owner.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QtMath>

#include "charts/common/EKivCrossView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/kline/DataFxtDetailComponent.h"
#include "charts/kline/EKivFxtView.h"
#include "quote/core/KivCore.h"
#include "ui/common/KIVCoreSDKDelegateios.h"

using namespace kiv::charts;

namespace {

constexpr int kNotch = 120;  // wheel units of one notch

FxtPoint pointOf(const QMouseEvent* event) { return {event->position().x(), event->position().y()}; }

// Whether `widgets` are the topmost children of their parent, in this
// order. Qt repaints all a widget covers at each raise, even one that
// changes no order: only views another came above are raised.
bool onTop(const std::vector<QWidget*>& widgets) {
    QWidget* parent = widgets.empty() ? nullptr : widgets.front()->parentWidget();
    // An empty list counts as already on top, so raiseCross has nothing to do when neither view
    // exists. A widget without a parent counts as not on top.
    if (!parent) return widgets.empty();
    std::vector<QWidget*> top;
    // Qt keeps child widgets in stacking order, the topmost last, and raise() moves a widget to
    // the end. Comparing the tail of the list therefore answers the question.
    for (QObject* o : parent->children())
        if (o->isWidgetType()) top.push_back(static_cast<QWidget*>(o));
    // The size test comes first: without it the iterator could be moved to before the start of the
    // list.
    return top.size() >= widgets.size() && std::equal(widgets.begin(), widgets.end(), top.end() - widgets.size());
}

}  // namespace

void EKivFxtView::keyPressEvent(QKeyEvent* event) {
    using Key = ChartKey;
    // Stays empty for keys the chart has no use for, which then fall through to the base class.
    std::optional<Key> key;
    switch (event->key()) {
        case Qt::Key_Left: key = Key::Left; break;
        case Qt::Key_Right: key = Key::Right; break;
        case Qt::Key_Up: key = Key::Up; break;
        case Qt::Key_Down: key = Key::Down; break;
        case Qt::Key_Escape: key = Key::Escape; break;
        default: break;
    }
    // Other keys (letters for the keyboard wizard, page keys) go on to the
    // screen that holds the chart.
    if (key && m_input->keyDown(*key)) {
        // Reached only when the model reports the key as used. An arrow key or Escape that the
        // model declines goes on to the base class like any other key.
        applyLayout();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EKivFxtView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A click on a signal or ex-rights mark is the mark's.
    if (m_drawView.click(event->position().x(), event->position().y())) return;
    // The click tracker hears of a press only after no mark has taken it, and its answer goes to
    // the model together with the point.
    m_input->mouseDown(pointOf(event), m_clicks.pressed());
}

void EKivFxtView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Qt sends a double click in place of the second press (press, release, double click,
    // release), so this handler must give the model its mouse-down too.
    m_input->mouseDown(pointOf(event), m_clicks.doublePressed());
}

void EKivFxtView::mouseMoveEvent(QMouseEvent* event) {
    const FxtPoint p = pointOf(event);
    // A drag is passed on wherever the pointer is, also outside the main pane; the limits below
    // hold only for moves without the left button.
    if (event->buttons() & Qt::LeftButton) {
        m_input->mouseDragged(p);
        return;
    }
    // Tracking covers the main pane of the active window only.
    if (!isActiveWindow() || !FxtLayout::IsPtInRect(p.x, p.y, m_model.kLineRect)) return;
    m_input->mouseMoved(p);
}

void EKivFxtView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_input->mouseUp(pointOf(event), m_clicks.released());
}

void EKivFxtView::wheelEvent(QWheelEvent* event) {
    // High-resolution wheels report pixels: they add up to whole notches.
    m_wheelUnits += event->pixelDelta().isNull() ? event->angleDelta().y() : event->pixelDelta().y();
    // The remainder is kept for the next event: 300 units make two notches and leave 60, and -130
    // makes one the other way and leaves -10.
    while (std::abs(m_wheelUnits) >= kNotch) {
        const int away = m_wheelUnits > 0 ? 1 : -1;
        m_wheelUnits -= away * kNotch;
        // Away from the user zooms in: fewer bars.
        m_input->scrollWheel(-away);
    }
    // Accepted even when no full notch has come together, so that a parent does not scroll on the
    // same turn.
    event->accept();
}

bool EKivFxtView::event(QEvent* event) {
    // Once the grab or the active window is lost, the release that ends a drag may not arrive, so
    // the model is told here. The event still goes on to QWidget. The tests of m_input cover
    // events that come while there is no model.
    if ((event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate) && m_input &&
        m_input->m_bdragedflag != 0)
        m_input->mouseGrabLost();
    if (event->type() == QEvent::NativeGesture && m_input) {
        nativeGesture(static_cast<QNativeGestureEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void EKivFxtView::nativeGesture(QNativeGestureEvent* event) {
    switch (event->gestureType()) {
        // Only the fact of a pinch is passed on; its scale is not read.
        case Qt::ZoomNativeGesture: m_input->OnPinchKLine(); break;
        case Qt::SwipeNativeGesture: {
            // The swipe's direction in degrees, counter-clockwise from the
            // right: 90 is up, 270 down.
            const double s = std::sin(qDegreesToRadians(event->value()));
            // The limit of 0.5 gives each direction a sector of 120 degrees: 30 to 150 counts as
            // up, 210 to 330 as down. A swipe at 200 degrees has a sine of about -0.34 and does
            // nothing.
            if (s > 0.5) m_input->OnSwipKLine_Up();
            else if (s < -0.5) m_input->OnSwipKLine_Down();
            break;
        }
        default: break;
    }
    event->accept();
}

void EKivFxtView::ReInitInfo(const QString& code, const QString& name, int setcode, const QString& gglb) {
    QString breed = gglb;
    // An empty gglb is looked up by market and code, which works only when the delegate is a
    // KivCore; otherwise it is handed on empty.
    if (breed.isEmpty())
        if (KivCore* core = dynamic_cast<KivCore*>(m_SDKDelegate))
            breed = core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code);
    m_input->InitWithGGInfos(code, name, setcode, breed);
    // The unchanged frame is set again, after the model has received the new security.
    setFrame(m_rect);
}

// ---- What the input asks of the screen ----

void EKivFxtView::refreshShow() {
    if (!m_fxtCross) return;
    // The model owns the crosshair state; the view holds a copy, so a change in the model shows
    // only after this method has run.
    const FxtCrossState& s = m_input->cross;
    m_fxtCross->showFlag = s.showFlag;
    m_fxtCross->xPos = s.xPos;
    m_fxtCross->yPos = s.yPos;
    m_fxtCross->m_fyprice = s.m_fyprice;
    m_fxtCross->nhisdate = s.nhisdate;
    // Here dPer is half a bar's width, not the model's dPer, which is the distance from one bar to
    // the next.
    m_fxtCross->dPer = m_model.m_dWidth * 0.5f;
    m_fxtCross->refreshShow();
}

void EKivFxtView::raiseCross() {
    // Listed from bottom to top: raising them in this order leaves the detail box above the
    // crosshair.
    std::vector<QWidget*> order;
    if (m_fxtCross) order.push_back(m_fxtCross);
    if (m_detail) order.push_back(m_detail);
    if (onTop(order)) return;
    for (QWidget* w : order) w->raise();
}

DataFxtDetailComponent* EKivFxtView::detailView() const { return m_detail; }

void EKivFxtView::showFxtDetail() {
    // The flag only records the wish. placeDetail decides, because the caption must also have a
    // detail to show.
    m_detailShown = true;
    placeDetail();
}

void EKivFxtView::hideFxtDetail() {
    m_detailShown = false;
    placeDetail();
}

void EKivFxtView::placeDetail() {
    const FxtCaption::Detail& d = m_caption.detail;
    // All conditions must hold: the wish, the caption's own flag and a frame with a real area. If
    // one fails, the box is hidden but kept for the next time.
    if (!m_detailShown || !d.shown || d.frame.width <= 0 || d.frame.height <= 0) {
        if (m_detail) m_detail->hide();
        // An empty box lifts the restriction on the cursor's price box.
        keepCrossPriceClear(QRect());
        return;
    }
    const QRect frame = QRectF(d.frame.x, d.frame.y, d.frame.width, d.frame.height).toRect();
    if (!m_detail) {
        m_detail = new DataFxtDetailComponent(frame, m_SDKDelegate, this);
        if (m_fxtCross) m_fxtCross->keepBelow(m_detail);
    }
    // currInfo is optional and may be read only when it holds a value.
    if (m_model.currInfo) m_detail->setCurrInfo(*m_model.currInfo);
    m_detail->setShowType(m_model.periodIndex);
    m_detail->setGeometry(frame);
    m_detail->showDetail(d.bar, d.pre);
    m_detail->show();
    // This must follow show(), since keepDetailOnTop passes over a box that is not visible.
    keepDetailOnTop();
    keepCrossPriceClear(frame);
}

void EKivFxtView::keepCrossPriceClear(const QRect& box) {
    // The box stands over the crosshair: the cursor's price box, at the
    // chart's left edge, moves beside it instead of under it.
    if (!m_fxtCross) return;
    // The box is in the chart's coordinates and is moved into the crosshair's own: with the
    // crosshair at x 50, a box at x 60 becomes x 10.
    const QRectF clear = box.isEmpty() ? QRectF() : QRectF(box.translated(-m_fxtCross->pos()));
    // An unchanged rectangle ends here and spares the crosshair a redraw.
    if (m_fxtCross->keepClear == clear) return;
    m_fxtCross->keepClear = clear;
    m_fxtCross->refreshShow();
}

void EKivFxtView::keepDetailOnTop() {
    if (m_detail && m_detail->isVisible() && !onTop({m_detail})) m_detail->raise();
}

void EKivFxtView::display(bool dragging) {
    // The caption sees the drag flag for this one drawing only; it is back at 0 afterwards, so a
    // plain display() does not count as dragging.
    m_caption.m_bdragflag = dragging ? 1 : 0;
    display();
    m_caption.m_bdragflag = 0;
}

void EKivFxtView::OnFxtSingleClick() {
    // This and the calls below pass the model's requests on to the owner; a chart without one
    // drops them.
    if (m_owner) m_owner->OnFxtSingleClick();
}
void EKivFxtView::OnFxtDoubleClick() {
    if (m_owner) m_owner->OnFxtDoubleClick();
}
void EKivFxtView::OnFxtL2Expand(bool expanded) {
    if (m_owner) m_owner->OnFxtL2Expand(expanded);
}
void EKivFxtView::switchToZst() {
    if (m_owner) m_owner->switchToZst();
}
void EKivFxtView::switchToZst2() {
    if (m_owner) m_owner->switchToZst2();
}
void EKivFxtView::switchToHisZst(int date) {
    if (m_owner) m_owner->switchToHisZst(date);
}
void EKivFxtView::switchToHisZst2(int date, float top) {
    if (m_owner) m_owner->switchToHisZst2(date, top);
}
void EKivFxtView::switchToHisZst3(int date) {
    if (m_owner) m_owner->switchToHisZst3(date);
}
void EKivFxtView::HideHisZst() {
    if (m_owner) m_owner->HideHisZst();
}
void EKivFxtView::OnSelZbFromFxt(int formula) {
    if (m_owner) m_owner->OnSelZbFromFxt(formula);
}
void EKivFxtView::OnSelZbFromFxt2(int formula) {
    if (m_owner) m_owner->OnSelZbFromFxt2(formula);
}
void EKivFxtView::SwitchPreFxt() {
    if (m_owner) m_owner->SwitchPreFxt();
}
void EKivFxtView::SwitchNextFxt() {
    if (m_owner) m_owner->SwitchNextFxt();
}

void EKivFxtView::segmentTitles(const QStringList& titles, int current) {
    if (!m_zqsegment) return;
    m_zqsegment->ResetTitle(titles, current);
    m_zqsegment->SetFontSize(14);
}
void EKivFxtView::segmentSelect(int index) {
    if (m_zqsegment) m_zqsegment->SelSegment(index);
}
void EKivFxtView::segmentMark(int index) {
    if (m_zqsegment) m_zqsegment->SelSegment3(index);
}
void EKivFxtView::segmentCheckMode(int mode) {
    if (m_zqsegment) m_zqsegment->SetCheckMode(mode);
}

std::optional<QVariantMap> EKivFxtView::GetParms(const QVariantMap& request) {
    // Without a delegate the answer is nullopt, not an empty map.
    return m_SDKDelegate ? m_SDKDelegate->GetParms(request) : std::nullopt;
}

void EKivFxtView::CloseHisZst() {
    if (m_fxtCross) m_fxtCross->CloseHisZst();
}

void EKivFxtView::onAction(FxtAction action) {
    FxtInput& in = *m_input;
    switch (action) {
        // OnSetView and OnChipClick are the widget's own work, since they change views the model
        // does not hold; the other actions listed go to the model.
        case FxtAction::OnSetView: OnSetView(); break;
        case FxtAction::OnSelMainZb: in.OnSelMainZb(); break;
        case FxtAction::OnSelVolZb: in.OnSelVolZb(); break;
        case FxtAction::OnSelZb: in.OnSelZb(); break;
        case FxtAction::OnSelZbf3: in.OnSelZbf3(); break;
        case FxtAction::OnSelZbf4: in.OnSelZbf4(); break;
        case FxtAction::OnSelZbf5: in.OnSelZbf5(); break;
        case FxtAction::OnSubView: in.OnSubView(); break;
        case FxtAction::OnAddView: in.OnAddView(); break;
        case FxtAction::OnPreClick: in.OnPreClick(); break;
        case FxtAction::OnNextClick: in.OnNextClick(); break;
        case FxtAction::OnZqClick: in.OnZqClick(); break;
        case FxtAction::OnZbClick: in.OnZbClick(); break;
        case FxtAction::OnFqClick: in.OnFqClick(); break;
        case FxtAction::OnFullScreen: in.OnFullScreen(); break;
        case FxtAction::OnExitFullScreen: in.OnExitFullScreen(); break;
        case FxtAction::OnHpClick: in.OnHpClick(); break;
        case FxtAction::OnChipClick: OnChipClick(); break;
        // Actions not listed are ignored.
        default: break;
    }
}
