/*
 * Builds the chip panel's controls, lays them out, links them to m_model and paints the result. A
 * mode change goes through selectMode to the model, while a band choice only changes m_segindex
 * and repaints. The model calls back through its host functions, and its outcomes cross from the
 * calculation thread to the main thread in resultSink. Painting asks ChipDisplay for a list of
 * primitives and draws them in order. The mode, help and close controls start without a size and
 * get their places in setFrame, which reads the chart's geometry through the model's parent.
 */
#include "charts/indicators/EChipView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>

#include "charts/indicators/ChartViewTag.h"
#include "charts/indicators/EFxtSegment.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::charts;

namespace {

QImage chipImage(const QString& name) { return GetKivSkinImg2(QStringLiteral("KivCore"), name); }

// Size in device-independent points: a 48 pixel image of ratio 2 counts as 24. A null image gives
// QSize(), which is -1 by -1 rather than 0 by 0; place clamps such a width or height to 0.
QSize imageSize(const QImage& image) { return image.isNull() ? QSize() : image.size() / image.devicePixelRatio(); }

QSizeF measure(const QString& text, double size) {
    return sizeWithMyFont2(text, kivFontOfSize(size, false), NSLabel::kVersion);
}

QString traditional(const QString& text) { return KivUtil::F(text).value_or(text); }

}  // namespace

EChipView::EChipView(const QRect& frame, const EKivGetData* getdata, KIVCoreSDKDelegateios* sdk, int heriflag,
                     QWidget* parent, ChipExecutor* executor)
    : KivNSView(frame, parent),
      m_model(*this, executor ? *executor : chipThreadPool()),
      eGetData(getdata),
      m_SDKDelegate(sdk),
      m_bheriflag(heriflag),
      m_frame(frame) {
    m_custom = sdk ? sdk->GetCustomSetting() : nullptr;
    m_model.btirbflag = m_custom && m_custom->btirbflag();
    setAttribute(Qt::WA_OpaquePaintEvent);
    makeSubviews();
}

EChipView::~EChipView() = default;

void EChipView::makeSubviews() {
    const bool tirb = m_model.btirbflag;
    const QImage image1 = chipImage(QStringLiteral("ChipView1_Normal"));
    const QImage help = chipImage(QStringLiteral("ChipView_Help"));
    QImage close = chipImage(QStringLiteral("chip_close"));
    if (close.isNull()) close = chipImage(QStringLiteral("sclose"));
    m_size1 = imageSize(image1);
    m_size4 = tirb ? QSize(0, 0) : imageSize(help);
    m_size5 = imageSize(chipImage(QStringLiteral("chip_l_unsel")));
    m_size6 = imageSize(close);

    // A clickable area without an image. Each is created just before the image that belongs to it,
    // so the image stacks above it, and both carry the same action: a click beside the small image
    // counts as well.
    const auto back = [this](int tag, void (EChipView::*action)()) {
        auto* v = new KivNSView(QRect(), this);
        v->setNtag(tag);
        setViewTag(v, tag);
        v->initWithTarget(this, [this, action](QObject*) { (this->*action)(); });
        v->setUserInteractionEnabled(true);
        return v;
    };
    const auto imageView = [this](int tag, const QImage& image, void (EChipView::*action)()) {
        auto* v = new KivNSImageView(QRect(), this);
        v->setTag(tag);
        setViewTag(v, tag);
        v->setImage(image);
        v->initWithTarget(this, [this, action](QObject*) { (this->*action)(); });
        v->setUserInteractionEnabled(true);
        return v;
    };
    chipbackview1 = back(kBackView1, &EChipView::OnChipView1);
    m_chipview1 = imageView(kChipView1, image1, &EChipView::OnChipView1);
    chipbackview2 = back(kBackView2, &EChipView::OnChipView2);
    m_chipview2 = imageView(kChipView2, chipImage(QStringLiteral("ChipView2_Normal")), &EChipView::OnChipView2);
    chipbackview3 = back(kBackView3, &EChipView::OnChipView3);
    m_chipview3 = imageView(kChipView3, chipImage(QStringLiteral("ChipView3_Normal")), &EChipView::OnChipView3);
    m_chiphelpbackview = back(kHelpBackView, &EChipView::OnChipViewHelp);
    m_helpview = imageView(kHelpView, tirb ? QImage() : help, &EChipView::OnChipViewHelp);
    m_chipclosebackview = back(kCloseBackView, &EChipView::OnChipViewClose);
    m_closeview = imageView(kCloseView, close, &EChipView::OnChipViewClose);
    // The mode on show is marked in the panel's selection colour.
    const QColor selected =
        eGetData ? toQColor(EKivGetData::GetNSColor(eGetData->colorcfg().CMFB_TxtColor3_Sel)) : QColor();
    for (KivNSImageView* v : {m_chipview1, m_chipview2, m_chipview3}) v->setHighlightTint(selected);
    // Matches the model's starting mode 1; selectMode returns early for the mode already chosen
    // and would not set this mark.
    m_chipview1->setHighlighted(true);

    const auto bandLabel = [this](int tag, const QRect& frame, void (EChipView::*action)()) {
        auto* l = new NSLabel(frame, this);
        setViewTag(l, tag);
        l->setBackgroundColor(Qt::transparent);
        l->initWithTarget(this, [this, action](QObject*) { (this->*action)(); });
        l->setUserInteractionEnabled(true);
        return l;
    };
    m_90backLabel = bandLabel(k90BackLabel, QRect(0, 0, 100, 20), &EChipView::OnSel90);
    m_70backLabel = bandLabel(k70BackLabel, QRect(100, 0, 100, 20), &EChipView::OnSel70);

    m_chipseg = new EFxtSegment(QRect(), false, {QStringLiteral("90%筹码"), QStringLiteral("70%筹码")}, eGetData, 0,
                                kSegmentTag, false, false, m_SDKDelegate, this);
    m_chipseg->setM_delegate(this);
    setSelectorAlpha(0);
    m_chipseg->setBackgroundColors(chipColours(eGetData).back);
    m_chipseg->SetSegWidth(m_size5.width());
    m_chipseg->setBfillresetflag(true);
    m_chipseg->SetFontSize(11);
    m_chipseg->SetCheckMode(1);
}

QWidget* EChipView::subview(int tag) const { return viewWithTag(this, tag); }

// ---- Layout ----

void EChipView::place(QWidget* view, double x, double y, double w, double h) {
    const QRect frame = QRectF(x, y, std::max(0.0, w), std::max(0.0, h)).toRect();
    if (auto* v = dynamic_cast<KivNSView*>(view)) v->setFrame(frame);
    else view->setGeometry(frame);
}

// Centres the image in a strip of height c when it fits, else squeezes it to c - 1. An image 20
// high in a strip of 30 starts 5 below y0; in a strip of 16 it becomes 15 high.
void EChipView::placeImage(QWidget* view, double x, double w, double hi, double c, double y0) {
    if (c <= hi) place(view, x, y0, w, c - 1);
    else place(view, x, y0 + (c - hi) / 2, w, hi);
}

void EChipView::setFrame(const QRect& frame) {
    m_frame = frame;
    setGeometry(frame);
    const double W = frame.width(), H = frame.height();
    // Height 0 means the panel is collapsed: its controls get no area, and the return skips the
    // layout, which would give them one again.
    if (H == 0) {
        for (int tag : {kBackView1, kBackView2, kBackView3, kHelpBackView, kCloseBackView, kChipView1, kChipView2,
                        kChipView3, kHelpView, kCloseView, k90BackLabel, k70BackLabel})
            place(subview(tag), 0, 0, 0, 0);
        m_chipseg->setFrame(QRect());
        setSelectorAlpha(0);
        m_90backLabel->setAlpha(0);
        m_70backLabel->setAlpha(0);
        m_90backLabel->setVisible(false);
        m_70backLabel->setVisible(false);
        m_model.resetCacheKeys();
        return;
    }
    const ChipFxtParent* parent = m_model.parent();
    layoutTop(W, parent ? parent->GetChipHeight() : 0, parent ? parent->GetChipTop() : 0);
    const double w5 = m_size5.width(), h5 = m_size5.height();
    const double K = (parent ? parent->kLineRect().height() : 0) + m_model.titleHeightForPanel();
    // Six rows share the space below the price area, each at most 30 high. With H = 400 and K =
    // 216 the row is min(30, 180 / 6) = 30; a selector 20 high then gets Y = 400 - 90 + 5 = 315,
    // centred in the third row from the bottom.
    const double r = std::min(30.0, (H - K - 4) / 6);
    const double Y = H - 3 * r + (r - h5) / 2;
    // The click areas are 40 high around the lower selector: with Y = 315 and h5 = 20 they run
    // from 305 to 345, sharing the centre 325.
    place(m_90backLabel, 1, Y - (40 - h5) / 2, w5, 40);
    place(m_70backLabel, w5 + 1, Y - (40 - h5) / 2, w5, 40);
    m_chipseg->setFrame(QRectF(1, Y, 2 * w5, h5).toRect());
    const double a = m_model.selectorAlpha();
    setSelectorAlpha(a);
    m_90backLabel->setAlpha(static_cast<float>(a));
    m_70backLabel->setAlpha(static_cast<float>(a));
    m_90backLabel->setVisible(a > 0);
    m_70backLabel->setVisible(a > 0);
}

// Chooses among three layouts by m_bheriflag and btirbflag. Controls a layout leaves out are set
// to zero size, since the same views are reused and may hold a place from before.
void EChipView::layoutTop(double W, double c, double y0) {
    const double w1 = m_size1.width(), h1 = m_size1.height(), wh = m_size4.width(), hh = m_size4.height();
    const double w6 = m_size6.width();
    if (!m_bheriflag) {
        // Four columns: the three modes and close.
        const double q = W / 4;
        KivNSView* backs[] = {chipbackview1, chipbackview2, chipbackview3, m_chipclosebackview};
        for (int k = 0; k < 4; ++k) place(backs[k], k * q, y0, q, 40);
        KivNSImageView* images[] = {m_chipview1, m_chipview2, m_chipview3};
        for (int k = 0; k < 3; ++k) place(images[k], (q - w1) / 2 + k * q, y0, w1, c - 1);
        place(m_closeview, (q - w6) / 2 + 3 * q, y0, w6, c - 1);
        place(m_chiphelpbackview, 0, 0, 0, 0);
        place(m_helpview, 0, 0, 0, 0);
        return;
    }
    place(m_chipclosebackview, 0, 0, 0, 0);
    place(m_closeview, 0, 0, 0, 0);
    if (m_model.btirbflag) {
        // Three columns, no help and no close.
        const double q = W / 3;
        place(chipbackview1, 1, y0, q - 1, 40);
        place(chipbackview2, q, y0, q, 40);
        place(chipbackview3, 2 * q, y0, q - 1, 40);
        KivNSImageView* images[] = {m_chipview1, m_chipview2, m_chipview3};
        for (int k = 0; k < 3; ++k) placeImage(images[k], (q - w1) / 2 + k * q, w1, h1, c, y0);
        place(m_chiphelpbackview, 0, 0, 0, 0);
        place(m_helpview, 0, 0, 0, 0);
        return;
    }
    // The title, the help image after it, then the three modes.
    const double tw = measure(traditional(QStringLiteral("筹码分布")), 11).width() + 2;
    // s is the gap between two mode images and h half of it; 3 points stay free at the right. With
    // W = 300, wh = 16, tw = 50 and w1 = 30, s is 64.25 and the images start at 78.5, 172.75 and
    // 267, the last ending at 297.
    const double g = 10, s = (W - 12.5 - (wh + tw) - 3 * w1 - 3) / 2, h = s / 2;
    const double x0 = wh + 12.5 + tw;
    // The three areas meet in the middle of the gaps: in the same example at 140.625 and 234.875,
    // and the last ends at 300. A change to s or x0 must keep the image positions below in step,
    // as they spell out the same sums.
    place(chipbackview1, x0, y0, w1 + h + 2.5, 40);
    place(chipbackview2, x0 + w1 + h, y0, w1 + s, 40);
    place(chipbackview3, 2 * (s + w1) + x0 - h, y0, w1 + 3 + h, 40);
    place(m_chiphelpbackview, 0, y0, wh + g + tw, c);
    placeImage(m_helpview, tw, wh, hh, c, y0);
    placeImage(m_chipview1, 12.5 + wh + tw, w1, h1, c, y0);
    placeImage(m_chipview2, s + w1 + g + 2.5 + wh + tw, w1, h1, c, y0);
    placeImage(m_chipview3, tw + g + 2 * (s + w1) + 2.5 + wh, w1, h1, c, y0);
}

// ---- Controls ----

void EChipView::selectMode(int mode) {
    if (mode == m_model.m_nchiptype) return;
    m_chipview1->setHighlighted(mode == 1);
    m_chipview2->setHighlighted(mode == 2);
    m_chipview3->setHighlighted(mode == 3);
    m_model.selectMode(mode);
    update();
}

// A control of alpha 0 is also hidden, so that it neither shows nor takes
// clicks.
static void applyAlpha(QWidget* view, double alpha) {
    kiv::platform::setAlphaValue(view, alpha);
    view->setVisible(alpha > 0);
}

void EChipView::setSelectorAlpha(double alpha) { applyAlpha(m_chipseg, alpha); }

void EChipView::OnClick(int, int index) {
    // The band is only a choice of what to paint, so no new calculation is asked for.
    m_segindex = index;
    setSelectorAlpha(m_model.selectorAlpha());
    BringSubViews();
    update();
}

void EChipView::OnSel90() {
    m_chipseg->SelSegment(0);
    m_chipseg->Redraw();
}

void EChipView::OnSel70() {
    m_chipseg->SelSegment(1);
    m_chipseg->Redraw();
}

void EChipView::BringSubViews() {
    // The last widget raised lies on top, so the selector ends above its click areas and the mode
    // images above both. In modes 2 and 3 the selector is hidden and keeps its place in the stack.
    if (m_model.m_nchiptype == 1) {
        m_90backLabel->raise();
        m_70backLabel->raise();
        m_chipseg->raise();
    }
    m_chipview1->raise();
    m_chipview2->raise();
    m_chipview3->raise();
}

void EChipView::OnChipViewHelp() {
    if (m_model.btirbflag) return;
    if (ChipFxtParent* parent = m_model.parent()) parent->OnChipHelp();
}

void EChipView::OnChipViewClose() {
    if (ChipFxtDelegate* delegate = m_model.chipDelegate()) delegate->OnCloseChip();
}

// ---- Calculation hand-over ----

void EChipView::scheduleProcessNext() {
    // A zero timer runs after control returns to the event loop, outside OnCalcResult; with this
    // as its context Qt drops it when the panel is destroyed.
    QTimer::singleShot(0, this, [this] { m_model.OnProcessNext(); });
}

std::function<void(ChipOutcome)> EChipView::resultSink() {
    const QPointer<EChipView> self(this);
    return [self](ChipOutcome outcome) {
        // Runs on the calculation's thread, so it posts to the application object and does not
        // touch the panel. self is tested inside the queued call, on the main thread where widgets
        // are destroyed, so the panel cannot vanish between test and use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, outcome = std::move(outcome)] {
                if (self) self->m_model.OnCalcResult(outcome);
            },
            Qt::QueuedConnection);
    };
}

// ---- Drawing ----

std::vector<ChipPrimitive> EChipView::picture() const {
    ChipDrawContext context;
    context.model = &m_model;
    context.width = m_frame.width();
    context.height = m_frame.height();
    context.alpha = alpha();
    context.heriflag = m_bheriflag != 0;
    context.btirbflag = m_model.btirbflag;
    context.segindex = m_segindex;
    context.colours = chipColours(eGetData);
    context.measure = measure;
    context.text = traditional;
    if (ChipFxtDelegate* delegate = m_model.chipDelegate())
        for (int i = 0; i <= 8; i += 2) context.axis.emplace_back(delegate->GetAxisPrice(i), delegate->GetAxisTop(i));
    // ChipDisplay keeps a reference to context, so context must live as long as it does; drawRect
    // returns its list by value, which stays valid afterwards.
    return ChipDisplay(context).drawRect();
}

void EChipView::paintEvent(QPaintEvent*) {
    const ChipFxtParent* parent = m_model.parent();
    // Checked at each paint, since the chart can enter this state without a new layout or request.
    if (parent && parent->IsFtMaxFlag2() && parent->m_bkivvertmode()) setSelectorAlpha(0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ChipPrimitive& p : picture()) {
        // For a shape, colour is the fill and outline the stroke; lines and stroked rectangles
        // carry their stroke in colour.
        QPen pen(p.kind == ChipPrimitive::Kind::Shape ? p.outline : p.colour, 0.5);
        pen.setJoinStyle(Qt::RoundJoin);
        switch (p.kind) {
            case ChipPrimitive::Kind::Line:
                painter.setPen(pen);
                painter.drawLine(p.points[0], p.points[1]);
                break;
            case ChipPrimitive::Kind::FillRect: painter.fillRect(p.rect, p.colour); break;
            case ChipPrimitive::Kind::StrokeRect:
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(p.rect);
                break;
            case ChipPrimitive::Kind::Shape:
                painter.setPen(pen);
                painter.setBrush(p.colour);
                painter.drawPolygon(p.points);
                painter.setBrush(Qt::NoBrush);
                break;
            case ChipPrimitive::Kind::Text:
                drawAtMyPoint(painter, p.text, p.rect.topLeft(), kivFontOfSize(p.fontSize, false), NSLabel::kVersion,
                              p.colour);
                break;
        }
    }
}
