/*
 * Connects a chart model, its layout and its input handler to real widgets and shows the chart
 * from a cached image. The constructor makes the view the host of both model and input, so their
 * requests come back through the small forwarding methods here. New data goes to the model first,
 * then the captions are refreshed, applyLayout brings the widgets up to date and invalidatePicture
 * marks the image stale. paintEvent rebuilds the image only when it is stale or of the wrong size,
 * and otherwise just copies it. The crosshair is made late, so the code that reaches it allows for
 * a null pointer.
 */
#include "charts/timeshare/EKivZstView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "charts/common/EKivCrossView.h"
#include "charts/indicators/EFxtSegment.h"
#include "quote/core/KivCore.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace kiv::charts {

namespace {

constexpr int kPeriodBarTag = 1;

QColor colour(const _EKIVCOLORREF& c) {
    const KivRgba rgba = EKivGetData::GetNSColor(c);
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green), static_cast<float>(rgba.blue),
                            static_cast<float>(rgba.alpha));
}

}  // namespace

EKivZstView::EKivZstView(const ZstConstruction& args, const EKivGetData* getdata, KIVCoreSDKDelegateios* sdk,
                         ZstFormulaEngine* engine, ZstSharedQuote* shared, QWidget* parent)
    : QWidget(parent), eGetData(getdata), m_SDKDelegate(sdk) {
    setGeometry(0, 0, static_cast<int>(args.width), static_cast<int>(args.height));
    // The picture covers the whole view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets a click give the chart keyboard focus, which keyPressEvent depends on.
    setFocusPolicy(Qt::ClickFocus);
    CustomSetting* custom = sdk ? sdk->GetCustomSetting() : nullptr;
    // The view's own settings stand in when there is no sdk or it has none, because construct and
    // ZstInput both take a dereferenced object.
    if (!custom) {
        ownSettings_ = std::make_unique<CustomSetting>();
        custom = ownSettings_.get();
    }
    // Host and sources are set before construct runs. The period bar and the crosshair do not
    // exist yet at that point, which is why the host methods that forward to them check for null.
    model_.setHost(this);
    if (eGetData) model_.colorcfg = &eGetData->colorcfg();
    model_.setEngine(engine);
    model_.setSharedQuote(shared);
    model_.construct(*custom, args);
    model_.m_rect = {0, 0, args.width, args.height};
    m_input = std::make_unique<ZstInput>(model_, layout_, *custom);
    m_input->setHost(this);
    // The indicator catalogue: the breeds' stored choices, the common list.
    if (sdk) m_input->setCatalogue(sdk->GetZbxxInfo());
    // The cast gives null for a missing sdk as well as for one of another type; the input then
    // simply gets no breed source. The lambda holds the raw pointer, relying on the sdk outliving
    // the view.
    if (KivCore* core = dynamic_cast<KivCore*>(sdk)) {
        m_input->setBreedClassSource([core](int setcode, const QString& code) {
            return core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code);
        });
    }
    // Asked anew at each call rather than read once, so the layout follows the input's current
    // flag. m_input has to exist by now.
    layout_.setAuctionSwitch([this] { return m_input->GetJhjj_GnFlag(); });

    ZstLayoutEnv& env = layout_.env();
    // Without position info the layout environment and the line widths keep their defaults.
    if (const PositionInfo* pos = sdk ? sdk->GetPosInfo() : nullptr) {
        env.GGKTab_Height = pos->GGKTab_Height();
        env.GGKPanKou_Edge = pos->GGKPanKou_Edge();
        env.GGHQ2_Edge = pos->GGHQ2_Edge();
        env.HP_Width1 = pos->HP_Width1();
        paintStyle_.priceWidth = pos->GGK_fst_xjx();
        paintStyle_.priceWidthFive = pos->GGK_drfst_xjx();
        paintStyle_.averageWidth = pos->GGK_fst_jjx();
        paintStyle_.averageWidthFive = pos->GGK_drfst_jjx();
        paintStyle_.plainLineWidth = pos->GGK_fxt_xxx();
    }
    env.colours = sdk ? sdk->GetColorInfo() : nullptr;
    if (env.colours && env.colours->PZDJSZ_ZstDjColor1()) {
        const KivRgba& c = *env.colours->PZDJSZ_ZstDjColor1();
        paintStyle_.overlay = QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                                               static_cast<float>(c.blue), static_cast<float>(c.alpha));
    }
    if (eGetData) {
        env.m_nstyle = eGetData->m_nstyle();
        env.getDataNggqsflag = eGetData->m_nggqsflag();
    }
    paintStyle_.measurer = &measurer_;
    // The formula's images, read from the skin once each.
    paintStyle_.skinImage = [this](const QString& folder, const QString& name) {
        // Folder and name together form the key, so equal names in different folders stay apart.
        // Whatever the lookup returns is stored, so an image that came back null is not looked up
        // again either.
        const QString key = folder + QLatin1Char('/') + name;
        auto it = skinImages_.constFind(key);
        if (it == skinImages_.constEnd()) it = skinImages_.insert(key, GetKivSkinImg2(folder, name));
        return *it;
    };
    // Registered only once m_input exists, since calIt dereferences it. A relayout moves the
    // records, so the widgets are placed first and the values are then recalculated for the new
    // geometry.
    layout_.setAfterRelayout([this] {
        applyLayout();
        calIt();
    });
    // Views this chart does not make read as hidden to the layout.
    ZstChildren& made = layout_.children();
    for (ZstChild* absent :
         {&made.m_plrview, &made.fxtbut, &made.m_mmpview, &made.m_tickview, &made.m_segview, &made.m_pjhjjview}) {
        absent->present = false;
    }
    // The labels lie beneath every other child.
    makeLabelWidgets();

    m_zqsegment =
        new EFxtSegment(QRect(), false, model_.m_zqtitles, eGetData, 0, kPeriodBarTag, false, false, sdk, this);
    m_zqsegment->SetFontSize(14);
    // Has to come before the two lookups below, which take the image sizes from the views made
    // here. If a view is missing, the environment keeps the size it had.
    makeButtons();
    if (KivNSImageView* full = imageView(kFullScreenTag)) env.fullView = full->size();
    if (KivNSImageView* star = imageView(kStarAfterHoursTag)) env.kcbph = star->size();
    m_zqsegment->setM_delegate(this);
    m_zqsegment->setBscrollflag(true);
    m_zqsegment->setBfillresetflag(true);
    // The panes' titles of the formulas the construction put in (it ends
    // with the relayout).
    m_input->GenZbName();

    // The view is the timer's context object, so the call is dropped if the view is destroyed
    // before the delay ends.
    QTimer::singleShot(kCrossDelayMs, this, [this] { GenZstCross(); });
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE),
        [this](const kiv::platform::Notification& note) { OnGgHqTitle(note); });
}

// Runs in the destructor's body, while the model and the other members are still alive.
EKivZstView::~EKivZstView() { predealloc(); }

void EKivZstView::predealloc() { model_.predealloc(); }

// ---- Intake ----

// An intake works the value labels and the pane captions out afresh (for
// a new security, a new minute); the label widgets take them with the
// picture.
void EKivZstView::shown() {
    // The order matters: captions are written into the layout's label records, and applyLayout
    // then copies those records to the widgets.
    refreshCaptions();
    applyLayout();
    invalidatePicture();
}

void EKivZstView::refreshCaptions() {
    // While the crosshair is away the captions show the last minute.
    if (!m_zstCross || !m_zstCross->showFlag) layout_.showLastCaptions();
    if (model_.m_bdynaMode && model_.m_btirbmode) layout_.drawZsCaption();
}

void EKivZstView::showMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote) {
    model_.showMinute(minutes, quote);
    shown();
}

void EKivZstView::showHisMinute(const std::vector<Minute_Unit>& minutes, const EKivSinHqInfo* quote, int date) {
    model_.showHisMinute(minutes, quote, date);
    shown();
}

void EKivZstView::show5Minute(const std::vector<Minute_Unit>& minutes, const mp_5zst_ans& head,
                              const EKivSinHqInfo* quote) {
    model_.show5Minute(minutes, head, quote);
    shown();
}

void EKivZstView::showJhjj(const std::vector<Jhjj_Unit>& steps) {
    model_.showJhjj(steps);
    shown();
}

// ---- Layout ----

void EKivZstView::setFrame(const QRect& frame) {
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is run
    // explicitly below. When the held event arrives, m_rect already has its size and resizeEvent
    // returns early.
    setGeometry(frame);
    model_.m_rect = {static_cast<double>(frame.x()), static_cast<double>(frame.y()), static_cast<double>(frame.width()),
                     static_cast<double>(frame.height())};
    model_.m_mmpwidth = layout_.env().HP_Width1 * static_cast<float>(frame.width());
    OnReSize();
}

void EKivZstView::OnReSize() {
    model_.m_rect.width = width();
    model_.m_rect.height = height();
    // The layout keeps its own record of the crosshair, so the visible state is copied over before
    // it lays out.
    if (m_zstCross) layout_.cross().showFlag = m_zstCross->showFlag;
    layout_.OnReSize();
    invalidatePicture();
}

void EKivZstView::setTimeAxiesLabel() {
    layout_.setTimeAxiesLabel();
    applyLayout();
}

void EKivZstView::calIt() {
    // The model is recalculated first; the column width, side-panel frame and captions are then
    // brought up to date from its new state, and the picture is marked stale last.
    model_.calIt();
    m_input->updateColumnWidth();
    if (m_input->m_plrview.created) m_input->UpdateLrFrame();
    refreshCaptions();
    applyLayout();
    invalidatePicture();
}

void EKivZstView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Renders of a hidden view deliver its unchanged size again.
    if (event->size() == QSize(static_cast<int>(model_.m_rect.width), static_cast<int>(model_.m_rect.height))) return;
    OnReSize();
}

void EKivZstView::GenZstCross() {
    // Both the constructor's timer and outside callers can get here; the first call makes the
    // crosshair and later ones do nothing.
    if (m_zstCross) return;
    const bool full = model_.m_btirbmode && model_.m_bdynaMode;
    const int x = full ? model_.m_nleftblank : 0;
    // In the dynamic tirb layout the crosshair spans only the area between the blanks. With a view
    // width of 400, a left blank of 40 and a right blank of 30.5 it starts at 40 and is 329 wide,
    // the fraction being cut off.
    const int w =
        full ? static_cast<int>(static_cast<float>(model_.viewWidth - model_.m_nleftblank) - model_.m_nrightblank)
             : width();
    m_zstCross = new EKivCrossView(QRect(x, 0, w, height()), model_.perSecHeight, eGetData, m_SDKDelegate,
                                   model_.m_bheriflag, this);
    m_zstCross->m_bzstflag = true;
    m_zstCross->typeFlag = model_.m_btirbmode ? 4 : 1;
    m_zstCross->m_crossdelegate = this;
    // With no quote record yet both values start at 0; crossDecimals and crossClose set them
    // later.
    m_zstCross->nxsflag = model_.currInfo ? model_.currInfo->xsflag : 0;
    m_zstCross->m_fclosep = model_.currInfo ? model_.currInfo->closeP : 0;
    if (eGetData) {
        const auto& cfg = eGetData->colorcfg();
        m_zstCross->setvolColor(colour(cfg.bhqtextcolorflag ? cfg.Default_HqTextColor : cfg.HQ_VOLCOLOR));
    }
    m_zstCross->titleHeight = model_.GetZtZbTop();
    m_zstCross->perRowHeight = model_.perSecHeight;
    m_zstCross->fjhjj_offset = model_.auctionWidth();
    m_zstCross->show();
    // Lays out again now that m_zstCross is set, so the layout sees the crosshair's real showFlag.
    OnReSize();
}

std::optional<QRectF> EKivZstView::GetZstZbRect(int index) {
    // The optional is always filled here, so a caller cannot tell an unknown index by an empty
    // result.
    const FxtRect r = model_.GetZbRect(index);
    return QRectF(r.x, r.y, r.width, r.height);
}

void EKivZstView::OnClick(int kind, int segment) { m_input->OnClick(kind, segment); }

int EKivZstView::GetSegNum() { return static_cast<int>(model_.m_zqtitles.size()); }

void EKivZstView::OnGgHqTitle(const kiv::platform::Notification& note) { m_input->OnGgHqTitle(note.userInfo); }

// ---- Model host ----

double EKivZstView::textWidth(const QString& text) const { return measurer_.measure(text, 12).width(); }

void EKivZstView::selectPeriod(int segment) {
    if (m_zqsegment) m_zqsegment->SelSegment(segment);
}

void EKivZstView::crossDecimals(int decimals) {
    // A call before the crosshair exists loses nothing lasting: GenZstCross reads the decimals
    // from the model's current quote record when it makes one.
    if (m_zstCross) m_zstCross->nxsflag = decimals;
}

void EKivZstView::crossClose(float close) {
    if (m_zstCross) m_zstCross->m_fclosep = close;
}

void EKivZstView::placeOverlayLabel() { layout_.placeOverlayLabel(); }

void EKivZstView::layoutAxisLabels() { layout_.layoutAxisLabels(); }

void EKivZstView::layoutHeader() {
    if (m_zstCross) layout_.cross().showFlag = m_zstCross->showFlag;
    layout_.layoutHeader();
}

double EKivZstView::overlayLabelAlpha() const { return layout_.labels().m_laylabel->alpha; }

// Changes the layout's record, not the widget; the screen follows when applyLayout next runs. The
// volume caption below works the same way.
void EKivZstView::hideAuctionLabel() { layout_.labels().m_jhjjlabel->hide(); }

void EKivZstView::setVolumeCaption(const QString& text) { layout_.labels().m_cjllabel->text = text; }

void EKivZstView::crossGeometry(float perRowHeight, float auctionOffset) {
    if (!m_zstCross) return;
    m_zstCross->perRowHeight = perRowHeight;
    m_zstCross->fjhjj_offset = auctionOffset;
}

// ---- Drawing ----

void EKivZstView::invalidatePicture() {
    // update() alone would only copy the old picture again. Several calls before the next paint
    // cost a single rebuild, because they merely set the flag.
    m_pictureStale = true;
    update();
}

void EKivZstView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // An empty image has size 0 by 0, so the size test in paintEvent forces a rebuild on the next
    // showing even if the stale flag is clear.
    m_picture = QImage();
}

void EKivZstView::paintEvent(QPaintEvent* event) {
    const qreal dpr = devicePixelRatioF();
    // The picture is kept in device pixels: a view of 400 by 300 at a ratio of 1.5 needs 600 by
    // 450. Moving to a screen with another ratio therefore also triggers a rebuild.
    const QSize pixels = size() * dpr;
    // The labels over the chart repaint it often; the picture is drawn
    // again only when what it shows has changed.
    if (m_pictureStale || m_picture.size() != pixels) {
        if (m_picture.size() != pixels) {
            // An image rather than a pixmap: the chart's lines are drawn
            // straight into its pixels.
            m_picture = QImage(pixels, QImage::Format_RGB32);
            m_picture.setDevicePixelRatio(dpr);
        }
        paintChart();
        m_pictureStale = false;
        ++m_pictureBuilds;
    }
    // Rectangle by rectangle: a crosshair move leaves thin strips, which
    // QPainter blends row by row across threads when clipped to them at
    // once.
    QPainter painter(this);
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawImage(0, 0, m_picture);
    }
}

void EKivZstView::paintChart() {
    // An empty session source for a chart without a delegate; it is passed by reference and lives
    // until the painting returns.
    ZstSessionSource none;
    paintStyle_.colours = eGetData ? &eGetData->colorcfg() : nullptr;
    if (!paintStyle_.colours) {
        // The picture may be newly allocated, with undefined pixels, and the view is declared
        // opaque, so the whole area is filled even when there are no colours to draw a chart with.
        QPainter(&m_picture).fillRect(rect(), palette().window());
        return;
    }
    // Fills in the marks' part of paintStyle_, so it has to run before the style is handed to the
    // painting.
    markStyle();
    zstPaintPicture(m_picture, model_, m_delegate ? static_cast<ZstSessionSource&>(*m_delegate) : none, paintStyle_);
}

}  // namespace kiv::charts
