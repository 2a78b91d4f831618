// The chart widget's side of the input: Qt's pointer events translated for
// the input model, and what the model asks of the screen carried out on the
// crosshair, the data box, the side-panel arrow, the after-hours button
// and the K-line arrows; the marks' colours, fonts and trades handed to the
// painting.
#include <optional>

#include <QKeyEvent>
#include <QMouseEvent>

#include "charts/common/EKivCrossView.h"
#include "charts/timeshare/DataDetailComponent.h"
#include "charts/timeshare/EKivZstView.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/Clock.h"

namespace kiv::charts {

namespace {

// Passes mouse and key events to m_input and, in the other direction, copies the state m_input
// keeps (cross, detail, m_plrview) into the widgets that show it. Positions are in the chart's own
// coordinates, and m_clicks supplies the click argument of presses and releases. After the
// crosshair or the data box changes, clearAxisUnderCursor runs last, because it compares the axis
// values with where those boxes now stand. The last methods load the trades and fill paintStyle_,
// which borrows trades_ by pointer.
FxtPoint pointOf(const QMouseEvent* event) { return {event->position().x(), event->position().y()}; }

QColor inputQcolour(const KivColour& c, const QColor& fallback) {
    if (!c) return fallback;
    return QColor::fromRgbF(static_cast<float>(c->red), static_cast<float>(c->green), static_cast<float>(c->blue),
                            static_cast<float>(c->alpha));
}

}  // namespace

// ---- Pointer events ----

void EKivZstView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_input->mouseDown(pointOf(event), m_clicks.pressed());
}

void EKivZstView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Qt sends this event in place of the second press, so it must reach the model as a mouseDown
    // too, or that press would be lost.
    m_input->mouseDown(pointOf(event), m_clicks.doublePressed());
}

void EKivZstView::mouseMoveEvent(QMouseEvent* event) {
    const FxtPoint p = pointOf(event);
    // A move event names no button of its own, so the held ones are read from buttons(). A drag is
    // passed on wherever it goes, even outside the price pane.
    if (event->buttons() & Qt::LeftButton) {
        m_input->mouseDragged(p);
        return;
    }
    // Moves are tracked over the price pane only.
    if (!m_input->tracking || !ZstInput::IsPtInRect(p, model_.GetZbRect(ZstModel::kTop))) return;
    m_input->mouseMoved(p);
}

void EKivZstView::keyPressEvent(QKeyEvent* event) {
    using Key = ChartKey;
    std::optional<Key> key;
    switch (event->key()) {
        case Qt::Key_Left: key = Key::Left; break;
        case Qt::Key_Right: key = Key::Right; break;
        case Qt::Key_Escape: key = Key::Escape; break;
        default: break;
    }
    // The key counts as used only when the model says so; otherwise the base class ignores it and
    // Qt offers it to the parent.
    if (key && m_input->keyDown(*key)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EKivZstView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_input->mouseUp(pointOf(event), m_clicks.released());
}

// ---- What the input asks of the screen ----

void EKivZstView::refreshShow() {
    if (!m_zstCross) return;
    const ZstCrossFields& c = m_input->cross;
    m_zstCross->showFlag = c.showFlag;
    m_zstCross->xPos = c.xPos;
    m_zstCross->yPos = c.yPos;
    m_zstCross->m_fyprice = c.m_fyprice;
    m_zstCross->m_strtime = c.m_strtime;
    m_zstCross->m_bduorzst = c.m_bduorzst;
    m_zstCross->m_blayandjhjjflag = c.m_blayandjhjjflag;
    // Zero or less means the model has no row height, and the one applyLayout set stays.
    if (c.perRowHeight > 0) m_zstCross->perRowHeight = c.perRowHeight;
    m_zstCross->refreshShow();
    clearAxisUnderCursor();
}

void EKivZstView::setTracking(bool on) { setMouseTracking(on); }

QWidget* EKivZstView::detailParent() { return m_zstCross ? static_cast<QWidget*>(m_zstCross) : this; }

void EKivZstView::makeDetail() {
    QWidget* on = detailParent();
    // A box made before the crosshair view existed hangs on the chart itself. It is deleted and
    // made anew on the crosshair view, so pointers to the box must not be kept across this call.
    if (m_detail && m_detail->parentWidget() != on) {
        delete m_detail;
        m_detail = nullptr;
    }
    if (!m_detail) m_detail = m_detailFactory ? m_detailFactory(on) : new DataDetailComponent(eGetData, on);
}

// Measuring needs a real box, so this may create one before anything is shown. The height is cut
// to whole points: 120.7 is measured as 120.
float EKivZstView::detailWidth(float height) {
    makeDetail();
    return static_cast<float>(m_detail->widthFor(static_cast<int>(height)));
}

void EKivZstView::showDetail(const FxtRect& frame) {
    // The box lies on the crosshair view, which raises itself over the
    // chart: so the box stays over the lines without restacking at each
    // move.
    QWidget* on = detailParent();
    makeDetail();
    const ZstCursorDetail& d = m_input->detail;
    if (model_.currInfo && d.shown) {
        m_detail->showDetail(d.minute, model_.currInfo->zsflag, model_.currInfo->xsflag, d.reference);
    }
    const QRect placed = QRectF(frame.x, frame.y, frame.width, frame.height).toRect();
    m_detail->setGeometry(placed.translated(-on->pos()));
    m_detail->show();
    // The cursor's price box stays off the box's rows.
    if (m_zstCross && m_zstCross->keepClear != QRectF(m_detail->geometry())) {
        m_zstCross->keepClear = QRectF(m_detail->geometry());
        m_zstCross->refreshShow();
        clearAxisUnderCursor();
    }
}

// Null when there is no box or when m_detailFactory made one of another type.
DataDetailComponent* EKivZstView::detailComponent() const { return dynamic_cast<DataDetailComponent*>(m_detail); }

void EKivZstView::detailChanged() {
    const ZstCursorDetail& d = m_input->detail;
    // Rewrites the rows of a box already on show; it neither shows nor moves it.
    if (!m_detail || m_detail->isHidden() || !d.shown || !model_.currInfo) return;
    m_detail->showDetail(d.minute, model_.currInfo->zsflag, model_.currInfo->xsflag, d.reference);
}

void EKivZstView::hideDetail() {
    if (m_detail) m_detail->hide();
    if (m_zstCross) m_zstCross->keepClear = QRectF();
    // Runs after the hide, so the axis values the box covered come back.
    clearAxisUnderCursor();
}

void EKivZstView::takeFocus() {
    // The chart takes the keyboard; the keys it leaves go on to its screen.
    setFocus(Qt::MouseFocusReason);
}

void EKivZstView::arrowChanged() {
    const ZstLrArrow& arrow = m_input->m_plrview;
    if (!arrow.created) return;
    // The view is made at the first arrow the model creates; later calls only give it a new image,
    // place and alpha.
    if (!m_plrview) {
        m_plrview = new KivNSImageView(QRect(), this);
        m_plrview->initWithTarget(this, [this](QObject*) { m_input->OnLeftRightZst(); });
    }
    m_plrview->setImage(GetKivSkinImg2(QStringLiteral("KivCore"), arrow.image));
    m_plrview->setGeometry(QRectF(arrow.frame.x, arrow.frame.y, arrow.frame.width, arrow.frame.height).toRect());
    m_plrview->setAlpha(arrow.alpha);
    m_plrview->setUserInteractionEnabled(arrow.interactive);
    m_plrview->raise();
}

void EKivZstView::afterHoursChanged() {
    KivNSImageView* star = imageView(kStarAfterHoursTag);
    if (!star) return;
    const ZstChild& placed = layout_.children().m_kcbphview;
    star->setGeometry(QRectF(placed.frame.x, placed.frame.y, placed.frame.width, placed.frame.height).toRect());
    star->setAlpha(m_input->kcbphAlpha);
    // An alpha of 0 only makes the view transparent; hiding it also keeps it from taking clicks.
    star->setVisible(m_input->kcbphAlpha > 0 && !star->geometry().isEmpty());
    if (m_input->kcbphFront) star->raise();
    else star->lower();
}

void EKivZstView::BringKLeftRight() {
    // raise() orders siblings only: the chart is lifted among its parent's children, then each
    // arrow among the chart's.
    raise();
    for (int tag : {kLeftArrowTag, kRightArrowTag}) {
        if (KivNSImageView* arrow = imageView(tag)) arrow->raise();
    }
}

QSizeF EKivZstView::skinImageSize(const QString& name) const {
    return QSizeF(GetKivSkinImg2(QStringLiteral("KivCore"), name).size());
}

// ---- Marks ----

void EKivZstView::setM_bmainzstflag(bool on) {
    // The flag is set first because UpdateJyBsData reads it to decide whether to load trades.
    m_input->setM_bmainzstflag(on);
    UpdateJyBsData();
}

void EKivZstView::UpdateJyBsData() {
    CustomSetting* custom = model_.m_custom;
    // With the flag off or no settings, trades_ and the account keep their last values; the
    // picture is invalidated either way, so a changed flag is repainted.
    if (custom && m_input->m_bmainzstflag) {
        custom->OnAnalyLsjy(m_SDKDelegate);
        trades_ = custom->m_lsjydict();
        paintStyle_.account = CustomSetting::GetMainJyZh(m_SDKDelegate).value_or(QString());
    }
    invalidatePicture();
}

void EKivZstView::showPzxh(const std::vector<Signal_Unit>& list) {
    model_.showPzxh(list);
    invalidatePicture();
}

void EKivZstView::markStyle() {
    ZstPaintStyle& s = paintStyle_;
    const CustomSetting* custom = model_.m_custom;
    s.mainChart = m_input->m_bmainzstflag;
    s.tradeMarks = custom && custom->m_bjymm_fsbst();
    s.costLine = custom && custom->m_bjymm_cbx();
    // A pointer into trades_, not a copy: when trades_ gains or loses its value, markStyle must
    // run again before the next painting.
    s.trades = trades_ ? &*trades_ : nullptr;
    // The date as one number: year times 10000, plus month times 100, plus day.
    s.today = kiv::platform::Clock::current().now().date().toString(QStringLiteral("yyyyMMdd")).toInt();
    s.backingScale = devicePixelRatioF();
    if (const ColourInfo* c = layout_.env().colours) {
        // The fallback is the colour already in the style, so one the skin leaves unset keeps its
        // former value.
        s.signalUp = inputQcolour(c->HQDPYDJL_Up(), s.signalUp);
        s.signalDown = inputQcolour(c->HQDPYDJL_Down(), s.signalDown);
        s.signalText = inputQcolour(c->HQDPYDJL_CtrlTxtColor(), s.signalText);
        s.buyColour = inputQcolour(c->GGKEX_BColor(), s.buyColour);
        s.sellColour = inputQcolour(c->GGKEX_SColor(), s.sellColour);
        s.bothColour = inputQcolour(c->GGKEX_TColor(), s.bothColour);
        s.costColour = inputQcolour(c->GGKEX_CbxColor(), s.costColour);
    }
    if (const PositionInfo* pos = m_SDKDelegate ? m_SDKDelegate->GetPosInfo() : nullptr) {
        // A size of zero or less keeps the present font size, while the bold flag is taken
        // whenever there is a PositionInfo.
        if (pos->HQDPZSTSZ_TitleFont() > 0) s.signalFont = pos->HQDPZSTSZ_TitleFont();
        s.signalBold = static_cast<int>(pos->HQDPZSTSZ_TitleFontBold()) != 0;
    }
}

}  // namespace kiv::charts
