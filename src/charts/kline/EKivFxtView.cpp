/*
 * Shows a K-line chart as one widget, joining a model that computes the data, a layout that places
 * panes and labels, an input handler and an off-screen picture. Bars and quotes enter through
 * showAnalyse, updateKLine2 or refreshAnalyse and go to the model; applyLayout then carries the
 * layout's frames and label contents over to the child widgets. Drawing is pulled, not pushed: a
 * change marks m_picture stale, and the next paintEvent rebuilds it in ensurePicture under the
 * model's data lock before copying the dirty parts to the screen. Single-shot timers gather
 * repeated redraw requests. The crosshair is created after the constructor has returned, so code
 * that uses m_fxtCross must expect null.
 */
#include "charts/kline/EKivFxtView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>

#include "charts/common/ChartSchemes.h"
#include "charts/common/EKivCrossView.h"
#include "charts/indicators/EChipView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/kline/DataFxtDetailComponent.h"
#include "charts/kline/FxtChartLayer.h"
#include "charts/kline/FxtChipLink.h"
#include "charts/kline/FxtFramePaint.h"
#include "charts/kline/FxtVolume.h"
#include "charts/kline/TradingTime.h"
#include "formula/gbk_text.h"
#include "formula/main_calc_interface.h"
#include "quote/core/KivCore.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::charts;

namespace {

// Gives null both for a null delegate and for one that is not a KivCore, so callers test the
// result before using it.
KivCore* coreOf(KIVCoreSDKDelegateios* sdk) { return dynamic_cast<KivCore*>(sdk); }

// The function labels by field name, in the order of FunctionLabel.
const char* const kFunctionNames[EKivFxtView::kFunctionLabelCount] = {
    "m_prelabel",     "m_nextlabel", "m_zqlabel",         "m_zblabel",     "m_fqlabelBack", "m_fqlabel",
    "m_laylabelBack", "m_laylabel",  "m_zsnamelabelBack", "m_zsnameLabel", "m_chiplabel",   "m_hplabel"};

// Skin images by group; the chart's own images (its buttons, no group)
// are the skin's "KivCore" images. A screen of twice the density takes the
// "@2x" drawing when the skin has one, at its size in points.
QImage chartImage(const QString& group, const QString& name) {
    // An empty group is a request for the chart's own images, not an error.
    const QString folder = group.isEmpty() ? QStringLiteral("KivCore") : group;
    if (qApp && qApp->devicePixelRatio() > 1.5) {
        QImage dense = GetKivSkinImg2(folder, name + QStringLiteral("@2x"));
        if (!dense.isNull()) {
            // The ratio makes Qt count the image in points: a drawing of 48 pixels then measures
            // 24 points, the same as its ordinary counterpart, so layouts do not depend on which
            // of the two was found.
            dense.setDevicePixelRatio(2);
            return dense;
        }
    }
    return GetKivSkinImg2(folder, name);
}

// An empty optional means that the core or the indicator is not there; an indicator without
// parameters gives an empty vector instead. Callers can tell the two apart.
std::optional<std::vector<float>> paramsOf(KivCore* core, std::int16_t id) {
    if (!core) return std::nullopt;
    const std::optional<Zbxxmx> m = core->GetZbmx(id);
    if (!m) return std::nullopt;
    std::vector<float> values;
    for (qsizetype j = 0; j < m->nParamarr.size(); ++j) values.push_back(static_cast<float>(m->GetParam(j)));
    return values;
}

}  // namespace

// The order of the steps matters: settings come before the objects built on them, the formula
// engine before the model looks up VOL, and colours, fonts and image sizes before labels are laid
// out. The unnamed arguments are accepted and ignored.
EKivFxtView::EKivFxtView(const QRect& frame, float titleHeight, float dateHeight, float btnHeight, float, float, bool,
                         const EKivGetData* getdata, bool twomode, KIVCoreSDKDelegateios* sdk, const QString& zqdm,
                         int setcode, bool heriflag, bool qqbdflag, QWidget* parent)
    : QWidget(parent), m_SDKDelegate(sdk), m_eGetData(getdata), m_btnHeight(btnHeight), m_rect(frame) {
    setGeometry(frame);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_custom = sdk ? sdk->GetCustomSetting() : nullptr;
    // Without settings from the delegate the view owns a default set, so m_custom is never null
    // from here on and the rest of the code dereferences it without a test.
    if (!m_custom) {
        m_ownSettings = std::make_unique<CustomSetting>();
        m_custom = m_ownSettings.get();
    }
    m_input = std::make_unique<FxtInput>(m_model, m_layout, *m_custom);
    m_input->setHost(this);
    // The hooks look at m_owner and the layout flag when they are called, not now, so an owner set
    // after construction is still reached.
    m_chip = std::make_unique<FxtChipLink>(m_model, m_layout, *m_input, *m_custom,
                                           FxtChipLink::Hooks{[this] { return kiv::platform::alphaValue(this); },
                                                              [this] {
                                                                  if (m_layout.m_bmobilechipflag) OnChipClick();
                                                              },
                                                              [this] {
                                                                  if (m_owner) m_owner->OnChipHelp();
                                                              }});
    // drawTheView starts this timer on each redraw with a visible chip panel, and starting a
    // running QTimer begins its interval again. The panel is therefore drawn once redraws have
    // paused for kDeferredDisplayMs.
    m_chipTimer.setSingleShot(true);
    m_chipTimer.setInterval(kDeferredDisplayMs);
    connect(&m_chipTimer, &QTimer::timeout, this, [this] { drawChip(); });
    m_displayTimer.setSingleShot(true);
    m_displayTimer.setInterval(kDeferredDisplayMs);
    connect(&m_displayTimer, &QTimer::timeout, this, [this] {
        display();
        // A chart without data still shows its new frame or colours.
        if (m_pictureStale) update();
    });

    KivCore* core = coreOf(sdk);
    // Builds the calculation engine with the default parameter source. It has to run before
    // args.volFormula is filled, since that asks m_engine for VOL.
    setUserParams({});
    m_model.setHost(this);
    m_model.setRedrawSteps(this);

    FxtConstruction args;
    args.width = frame.width();
    // The model gets the height without the button row: a frame 400 high with a btnHeight of 30
    // leaves it 370.
    args.height = frame.height() - btnHeight;
    args.titleHeight = titleHeight;
    args.dateHeight = dateHeight;
    args.twomode = twomode;
    args.heriflag = heriflag;
    args.qqbdflag = qqbdflag;
    args.zqdm = zqdm;
    args.setcode = setcode;
    args.gglb = core ? core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), zqdm) : QString();
    args.volFormula = m_engine ? m_engine->find(QStringLiteral("VOL")) : std::nullopt;
    m_model.construct(*m_custom, args);

    const ColourInfo* colours = chartColourInfo(sdk, heriflag);
    // Installs the text measure and image sizes as well as the colours, so it must precede the
    // first layoutLabel.
    configureLayout(colours);
    m_layout.btnHeight = btnHeight;
    m_layout.timeheight = titleHeight;
    // Leaves room for two squares of btnHeight at the right: a frame 400 wide with a btnHeight of
    // 30 gives a title area 340 wide.
    m_layout.InfoRect = {0, 1, frame.width() - 2.0 * btnHeight, titleHeight};
    // The drawing surface is this view's own picture; the first child.
    m_layout.addExternal(QStringLiteral("drawView"));
    FxtLabel tip;
    tip.name = QStringLiteral("ggtiplabel");
    tip.textColor = m_layout.colours.HQ_GRAPHCOLOR;
    m_layout.board().add(tip);
    m_layout.layoutLabel();

    const QString m5 = m_custom->bminute_fen() ? QStringLiteral("5分") : QStringLiteral("5M");
    const QString m15 = m_custom->bminute_fen() ? QStringLiteral("15分") : QStringLiteral("15M");
    const QString m30 = m_custom->bminute_fen() ? QStringLiteral("30分") : QStringLiteral("30M");
    const QString m60 = m_custom->bminute_fen() ? QStringLiteral("60分") : QStringLiteral("60M");
    QStringList periods{QStringLiteral("分时"), QStringLiteral("五日"), m5, m15, m30, m60, QStringLiteral("日K")};
    // Both variants add two entries, so the bar has nine segments either way and only the last two
    // differ in meaning.
    periods << (qqbdflag ? QStringList{QStringLiteral("标的"), QStringLiteral("周K")}
                         : QStringList{QStringLiteral("周K"), QStringLiteral("月K")});
    m_zqsegment = new EFxtSegment(QRect(), false, periods, getdata, 6, 1, false, false, sdk, this);
    m_zqsegment->SetSegWidth(89);
    m_zqsegment->setBfillresetflag(true);
    m_zqsegment->SetFontSize(14);
    m_zqsegment->setM_delegate(this);
    // The widget is registered under the same name as the layout's external entry below; the name
    // is what links the two, so they have to be changed together.
    m_widgets.setExternal(QStringLiteral("m_zqsegment"), m_zqsegment);
    m_layout.addExternal(QStringLiteral("m_zqsegment"));

    // Fills the two name lists that are handed to the input object just below, so it cannot be
    // moved after those assignments.
    commonIndicators();
    m_input->setCatalogue(core ? core->GetZbxxInfo() : nullptr);
    m_input->m_zbywArray = m_zbywArray;
    m_input->m_zbnameArray = m_zbnameArray;
    m_model.applyDefaultIndicators(core ? core->GetZbxxInfo() : nullptr);
    // m_rect already holds this frame, so the call counts as no resize: it places everything but
    // does not force a display.
    setFrame(frame);

    m_layout.createFunctionLabels();
    m_model.addCustomPeriods(
        sdk ? sdk->GetParms(QVariantMap{{QStringLiteral("MSGTYPE"), QStringLiteral("GETZDZQDATA")}}) : std::nullopt);
    // The period bar of the security's market class, when its file has one.
    m_input->m_vertbreedsarr = m_input->GetBreedsArr(m_model.m_gglb);
    if (m_layout.m_bvert_midzq && !heriflag) m_input->ResetZqTitle(m_input->m_bhave5zstflag);
    // The function labels, custom periods and period bar title were added since the first call, so
    // the frame is applied again to place them.
    setFrame(frame);
    // The watch-list flags of the edition, hidden until a security carries one.
    if (m_custom->btirbflag()) {
        static const char* const kFlags[] = {"zxg_flag_r",  "zxg_flag_q",   "zxg_flag_hk",
                                             "zxg_flag_us", "zxg_flag_new", "zxg_flag_newest"};
        FxtLabelBoard& board = m_layout.board();
        for (int i = 0; i < 6; ++i) {
            FxtLabel flag;
            flag.kind = FxtViewKind::Image;
            // The tags run from 740 to 745 in the order of kFlags, so reordering the names would
            // change which image a tag stands for.
            flag.tag = 740 + i;
            flag.imageGroup = QStringLiteral("KivController_Resource");
            flag.imageName = QString::fromLatin1(kFlags[i]);
            const QSizeF image = chartImage(flag.imageGroup, flag.imageName).deviceIndependentSize();
            flag.frame = {0, 9, image.width(), image.height()};
            flag.opacity = 0;
            board.add(flag);
        }
        applyLayout();
    }
    // Passing this as the context makes Qt drop the call if the view is destroyed before the delay
    // ends.
    QTimer::singleShot(kDeferredDisplayMs, this, [this] { GenFxtCross(); });
}

EKivFxtView::~EKivFxtView() {
    // The panel reads the chart until it goes: it goes first.
    m_drawView.chip = nullptr;
    m_chipPanel.reset();
    delete m_chipView;
    PreDealloc();
}

EKivCrossView* EKivFxtView::fxtCross() const { return m_fxtCross; }
EFxtSegment* EKivFxtView::zqSegment() const { return m_zqsegment; }
// The enum value is the index into kFunctionNames, so the two must keep the same order; the name
// then leads to the board entry and from there to its widget.
NSLabel* EKivFxtView::functionLabel(FunctionLabel which) const {
    return m_widgets.label(m_layout.board().find(QString::fromLatin1(kFunctionNames[which])));
}
NSLabel* EKivFxtView::ggtiplabel() const {
    return m_widgets.label(m_layout.board().find(QStringLiteral("ggtiplabel")));
}

// Copies switches and sizes into the layout and caption, which work from their own copies: a
// setting changed later does not reach them until it is copied again. The callbacks installed at
// the end let both work without knowing fonts, skins or widgets.
void EKivFxtView::configureLayout(const ColourInfo* colours) {
    FxtLayoutSettings& s = m_layout.settings;
    const CustomSetting& c = *m_custom;
    s.btirbflag = c.btirbflag();
    s.m_bxcssxsflag = c.m_bxcssxsflag();
    s.m_bzblaytx = c.m_bzblaytx();
    s.m_bZstFxtBtn_Frame = c.m_bZstFxtBtn_Frame();
    s.bmobilechip_gnflag = c.bmobilechip_gnflag();
    s.m_bfxt_bottime = c.m_bfxt_bottime();
    s.m_bhideZSTExpandButton = c.m_bhideZSTExpandButton();
    s.blayzs_gnflag = c.blayzs_gnflag();
    s.m_bgggzlayflag = c.m_bgggzlayflag();
    s.m_bqjtj_gnflag = c.m_bqjtj_gnflag();
    s.nftnum_fxt = c.nftnum_fxt();
    // Without position info the sizes keep the defaults that the settings structure came with.
    if (const PositionInfo* sizes = m_SDKDelegate ? m_SDKDelegate->GetPosInfo() : nullptr) {
        s.HP_Width2 = sizes->HP_Width2();
        s.SP_Width2 = sizes->SP_Width2();
        s.GGUnitFXT_IconX = sizes->GGUnitFXT_IconX();
        s.GGUnitFXT_IconY = sizes->GGUnitFXT_IconY();
        s.GGHQ2_Edge = sizes->GGHQ2_Edge();
    }
    s.m_nstyle = m_eGetData ? m_eGetData->m_nstyle() : 0;
    m_layout.colours = fxtLabelColours(m_eGetData, colours);
    m_caption.colours = fxtCaptionColours(m_eGetData, colours);
    m_caption.settings.m_bjjzq_maxsflag_3 = c.m_bjjzq_maxsflag_3();
    m_caption.settings.m_bfxhs_hslflag = c.m_bfxhs_hslflag();
    m_caption.settings.bvolTQ = c.bvolTQ();
    m_caption.settings.m_bherititle_jshq = c.m_bherititle_jshq();
    m_layout.setMeasure(fontMeasure());
    // Sizes are reported in points through the same lookup that the widgets draw from, so the
    // space reserved for an image matches what is shown at either density.
    m_layout.setImageSize([](const QString& group, const QString& name) {
        const QSizeF points = chartImage(group, name).deviceIndependentSize();
        return FxtSize{points.width(), points.height()};
    });
    // A text that cannot be converted is shown as it came.
    m_layout.setTextConversion([](const QString& text) { return KivUtil::F(text).value_or(text); });
    m_widgets.setImageLookup(chartImage);
    m_widgets.setActionHandler([this](FxtAction action, QObject*) { onAction(action); });
}

// Replaces the formula engine and the caption's formula book together. With no calculation
// interface both are dropped and their users are given null; with an empty params the parameters
// come from the core.
void EKivFxtView::setUserParams(FxtUserParams params) {
    CMainCalcInterface* tcalc = m_SDKDelegate ? m_SDKDelegate->GetTCalc() : nullptr;
    if (!tcalc) {
        m_caption.setFormulas(nullptr);
        m_book.reset();
        m_engine.reset();
        m_model.setCalcEngine(nullptr);
        return;
    }
    if (!params) {
        KivCore* core = coreOf(m_SDKDelegate);
        // The core may be null here; paramsOf then answers with no value for each indicator.
        params = [core](std::int16_t id) { return paramsOf(core, id); };
    }
    m_engine = std::make_unique<FxtFormulaEngine>(tcalc, std::move(params));
    // The view keeps ownership and the model gets a plain pointer, so each new engine has to be
    // handed over again. The same holds for the book and the caption below.
    m_model.setCalcEngine(m_engine.get());
    m_book = std::make_unique<FxtEngineFormulaBook>(tcalc, coreOf(m_SDKDelegate));
    m_caption.setFormulas(m_book.get());
}

// The commonly used indicators: the catalogue's list, or every formula.
void EKivFxtView::commonIndicators() {
    m_zbywArray.clear();
    m_zbnameArray.clear();
    CMainCalcInterface* tcalc = m_SDKDelegate ? m_SDKDelegate->GetTCalc() : nullptr;
    const auto title = [](const tag_INDEXINFO* f) {
        if (!f) return QString();
        // The name sits in a fixed-size array that may be filled to its last byte without a
        // terminating zero, so the length is bounded by the array. The bytes are GBK and are
        // converted for Qt.
        const std::size_t length = strnlen(f->acName, sizeof f->acName);
        return QString::fromStdString(GbkToUtf8(std::string(f->acName, length)));
    };
    KivCore* core = coreOf(m_SDKDelegate);
    const ZbxxInfo* zbxx = core ? core->GetZbxxInfo() : nullptr;
    const QString list = zbxx ? zbxx->GetFxtFtCyZb(m_model.m_strbreedlb).value_or(QString()) : QString();
    if (!list.isEmpty()) {
        // The two lists are parallel: entry i of one belongs to entry i of the other. A name
        // without a formula therefore gets an empty title instead of being skipped.
        for (const QString& name : list.split(QLatin1Char(','))) {
            m_zbywArray << name;
            const std::string gbk = Utf8ToGbk(name.toStdString());
            m_zbnameArray << title(tcalc ? tcalc->FindFormula(0, gbk.c_str()) : nullptr);
        }
        return;
    }
    const int count = tcalc ? tcalc->GetFormulaCount(0) : 0;
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* f = tcalc->GetFormula(0, i);
        // A missing formula is left out of both lists, which keeps their indexes in step.
        if (!f) continue;
        const std::size_t length = strnlen(f->acCode, sizeof f->acCode);
        m_zbywArray << QString::fromStdString(GbkToUtf8(std::string(f->acCode, length)));
        m_zbnameArray << title(f);
    }
}

void EKivFxtView::setFrame(const QRect& frame) {
    // Compared before m_rect is overwritten; afterwards the two sizes would always match and the
    // display for a new size would never run.
    const bool resized = frame.size() != m_rect.size();
    // Stored before setGeometry, which can deliver a resize event at once: resizeEvent compares
    // the new size with m_rect and would otherwise call back into this method.
    m_rect = frame;
    if (geometry() != frame) setGeometry(frame);
    // Nothing shows at an empty size: a page sets its charts' modes at zero
    // size before it has one, and the chart is laid out when it gets a size.
    if (frame.isEmpty()) return;
    m_layout.cross.showFlag = crossShown();
    m_layout.setFrame({0, 0, static_cast<double>(frame.width()), static_cast<double>(frame.height())});
    m_model.prepareData();
    applyLayout();
    UpdateRightView();
    // The value scales and the axis texts are worked out for the panes'
    // heights: at a new size they are worked out again before the next
    // paint, which would otherwise show the bars at the former scale.
    if (resized) {
        // The immediate display takes the place of a pending one, so both the layout's request and
        // the timer are cleared first to avoid doing the work twice.
        m_layout.displayScheduled = false;
        m_displayTimer.stop();
        display();
    } else if (m_layout.displayScheduled) {
        // At an unchanged size a display asked for by the layout can wait; the flag is cleared
        // here because the timer now carries the request.
        m_layout.displayScheduled = false;
        displayLater();
    }
    invalidatePicture();
}

// Copies the layout's results to the real widgets. It changes no layout state, so it can be called
// after any step that may have moved something, and it does so with null checks for widgets that
// do not exist yet.
void EKivFxtView::applyLayout() {
    const auto rect = [](const FxtRect& r) { return QRectF(r.x, r.y, r.width, r.height); };
    if (m_zqsegment) {
        const FxtRect& g = m_layout.zqSegmentFrame;
        // Negative sizes, which a cramped layout can produce, become zero: a width of -5 gives an
        // empty bar.
        const QRect frame = QRectF(g.x, g.y, std::max(0.0, g.width), std::max(0.0, g.height)).toRect();
        if (m_layout.zqSegWidth > 0) m_zqsegment->SetSegWidth(m_layout.zqSegWidth);
        if (m_zqsegment->geometry() != frame) m_zqsegment->setFrame(frame);
    }
    if (m_fxtCross) {
        // The crosshair keeps its own copies of the pane rectangles, so they are refreshed on
        // every pass, even when its outer frame stays the same.
        const FxtLayout::Cross& c = m_layout.cross;
        m_fxtCross->m_btwomode = c.twomode;
        m_fxtCross->typeFlag = c.typeFlag;
        m_fxtCross->perRowHeight = c.perRowHeight;
        m_fxtCross->topRect = rect(c.rects[0]);
        m_fxtCross->midRect = rect(c.rects[1]);
        m_fxtCross->btmRect = rect(c.rects[2]);
        m_fxtCross->f3Rect = rect(c.rects[3]);
        m_fxtCross->f4Rect = rect(c.rects[4]);
        m_fxtCross->f5Rect = rect(c.rects[5]);
        const FxtRect& f = c.frame;
        const QRect frame = QRectF(f.x, f.y, std::max(0.0, f.width), std::max(0.0, f.height)).toRect();
        // Both setFrame calls are skipped for an unchanged frame, which keeps the frequent passes
        // through here from laying the child out again.
        if (m_fxtCross->geometry() != frame) m_fxtCross->setFrame(frame);
    }
    syncWidgets();
}

// Creates or updates the label widgets from the board. The first creation is put off while a
// parent is hidden, and showEvent makes up for it; once they exist the parents are no longer
// checked.
void EKivFxtView::syncWidgets() {
    if (!m_widgetsMade) {
        for (const QWidget* above = parentWidget(); above; above = above->parentWidget()) {
            // A window that was never shown also counts as hidden in Qt. The second test picks out
            // those hidden or shown by an explicit call, so a chart built before its window first
            // appears still gets its widgets.
            if (above->isHidden() && above->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                m_widgetsWaiting = true;
                return;
            }
        }
    }
    m_widgets.sync(m_layout.board());
    keepDetailOnTop();
    m_widgetsMade = true;
    m_widgetsWaiting = false;
}

void EKivFxtView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_widgetsWaiting) syncWidgets();
}

// Frees both images while the chart cannot be seen. The recorded inputs go with them, since a
// partial repaint compares against a picture that no longer exists; the next paint builds
// everything anew.
void EKivFxtView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_picture = QImage();
    m_pictureScratch = QImage();
    m_pictureInputs.reset();
    m_pictureWhole = true;
}

void EKivFxtView::layoutButton() {
    m_layout.layoutButton();
    applyLayout();
}

// The model's pass can change label texts and frames, so the widgets are brought up to date after
// it.
void EKivFxtView::display() {
    m_model.display();
    applyLayout();
}

void EKivFxtView::drawCaption() {
    m_layout.cross.showFlag = crossShown();
    m_layout.cross.xPos = m_fxtCross ? m_fxtCross->xPos : 0;
    m_caption.drawCaption();
    // Remembers what the captions were drawn for, so that cursorFollowed can tell whether they are
    // still right.
    m_captionDrawn = captionState();
}

// Updates the labels alone, leaving the frames of the period bar and crosshair as they are, which
// is enough when only the captions have changed.
void EKivFxtView::refreshCaption() {
    drawCaption();
    syncWidgets();
    placeDetail();
}

// Holds the values that decide whether a cursor move needs new captions. A value left out here
// would let cursorFollowed keep an outdated caption.
EKivFxtView::CaptionState EKivFxtView::captionState() const {
    return {m_model.cursor,    m_model.m_LeftNum,
            m_model.m_DrawNum, m_model.m_AnalyseData.size(),
            crossShown(),      m_fxtCross ? m_fxtCross->xPos : 0};
}

// Skips the caption work when nothing it depends on has moved. A crosshair going from x 100 to 101
// differs in xPos and redraws, even on the same bar.
void EKivFxtView::cursorFollowed() {
    // Every other change of what the captions show draws them again (the
    // redraw's caption step); the detail box takes the bar's newest values.
    if (m_captionDrawn == captionState()) {
        placeDetail();
        return;
    }
    refreshCaption();
}

void EKivFxtView::OnSetView() {
    if (m_owner) m_owner->OnModifyZb(m_model.m_ntopzbindex);
}

void EKivFxtView::zstClickAction(QObject*) {
    if (m_owner) m_owner->switchToZst();
}

void EKivFxtView::GenFxtCross() {
    if (m_fxtCross) return;
    const FxtRect& k = m_model.kLineRect;
    // The crosshair spans from the top of the K-line pane to the lowest of the three panes: with a
    // top of 20 and bottoms at 200, 260 and 320 it is 300 high.
    const double bottom = std::max({k.bottom(), m_model.volRect.bottom(), m_model.zbRect.bottom()});
    auto* cross = new EKivCrossView(
        QRect(static_cast<int>(k.x), static_cast<int>(k.y), static_cast<int>(k.width), static_cast<int>(bottom - k.y)),
        m_model.perSecHeight, m_eGetData, m_SDKDelegate, m_model.m_bheriflag, this);
    cross->m_btwomode = m_model.m_btwomode;
    cross->titleHeight = m_model.titleHeight;
    const auto rect = [](const FxtRect& r) { return QRectF(r.x, r.y, r.width, r.height); };
    cross->topRect = rect(m_model.kLineRect);
    cross->midRect = rect(m_model.volRect);
    cross->m_crossdelegate = this;
    cross->btmRect = rect(m_model.zbRect);
    cross->f3Rect = rect(m_model.zbf3Rect);
    cross->f4Rect = rect(m_model.zbf4Rect);
    cross->f5Rect = rect(m_model.zbf5Rect);
    cross->typeFlag = 2;
    const std::optional<EKivSinHqInfo>& q = m_model.currInfo;
    // No quote or a set zsflag gives 0; otherwise the quote's xsflag is used. showAnalyse applies
    // the same rule when a quote arrives.
    cross->nxsflag = q ? (q->zsflag ? 0 : q->xsflag) : 0;
    cross->dPer = m_model.m_dWidth * 0.5f;
    cross->showFlag = false;
    // The bar detail box stands above the crosshair's lines.
    if (m_detail) cross->keepBelow(m_detail);
    // Qt drops a move with no button down at the first view under the
    // pointer that does not track moves: the crosshair, laid over the
    // panes, tracks them and passes them on to the chart.
    cross->setMouseTracking(true);
    cross->show();
    cross->raise();
    m_fxtCross = cross;
    m_widgets.setExternal(QStringLiteral("fxtCross"), cross);
    m_layout.addExternal(QStringLiteral("fxtCross"));
    m_layout.setShowStyle(m_layout.m_nShowStyle);
    m_layout.BringSubViews();
    applyLayout();
}

QRect EKivFxtView::GetRectFromPos(int slot) const {
    const QFont font = kivFontOfSize(12, false);
    // The slot is as wide as the measured text plus 10, so it follows the font in use instead of a
    // fixed size.
    const double slotWidth = sizeWithMyFont2(QStringLiteral("不复权"), font, NSLabel::kVersion).width() + 10;
    const double digits = sizeWithMyFont2(QStringLiteral("2119"), font, NSLabel::kVersion).height();
    const FxtRect r = m_model.GetRectFromPos(slot, slotWidth, digits);
    return QRect(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
}

void EKivFxtView::ReinitWithBackColor() {
    const ColourInfo* scheme = chartColourInfo(m_SDKDelegate, m_model.m_bheriflag);
    m_layout.colours = fxtLabelColours(m_eGetData, scheme);
    m_caption.colours = fxtCaptionColours(m_eGetData, scheme);
    m_layout.RelayoutLabel();
    // The chart's own period bar takes the scheme with its labels.
    if (m_zqsegment) m_zqsegment->changeScheme();
    applyLayout();
    m_model.calIt();
    // The picture is drawn again once, by the deferred display.
    m_pictureStale = true;
    m_pictureWhole = true;
    displayLater();
}

void EKivFxtView::PreDealloc() {
    // Stopped first, so that no deferred display runs on a model that has released its data.
    m_displayTimer.stop();
    m_model.PreDealloc();
    m_zbywArray.clear();
    m_zbnameArray.clear();
    invalidatePicture();
}

void EKivFxtView::displayLater() {
    // A running timer is not restarted, so a steady stream of requests cannot keep pushing the
    // display back: it comes within one interval of the first request.
    if (!m_displayTimer.isActive()) m_displayTimer.start();
}

// ---- Intake ----

void EKivFxtView::showAnalyse(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo& quote) {
    // The trading times the formulas read, once a security.
    const timecfgInfo* table = m_owner ? m_owner->tradingTimeTable() : nullptr;
    // Without a table the list stays empty and the next series tries again. It is filled before
    // the model's showAnalyse, which runs on these times.
    if (m_model.tradingTimes.isEmpty() && table)
        getValidTimeWithMarketID(*table, static_cast<std::uint8_t>(quote.setcode), m_model.tradingTimes, quote.gpcode);
    m_model.showAnalyse(bars, quote);
    // The crosshair's price box writes prices with the decimals of the
    // security on show; the crosshair was made before any series came.
    if (m_fxtCross && m_model.currInfo) m_fxtCross->nxsflag = m_model.currInfo->zsflag ? 0 : m_model.currInfo->xsflag;
    m_layout.ProcessFqLabel();
    m_layout.BringSubViews();
    applyLayout();
}

void EKivFxtView::updateKLine2(const std::vector<Analyse_Unit>& bars, int index) {
    m_model.updateKLine2(bars, index);
    applyLayout();
    invalidatePicture();
}

bool EKivFxtView::refreshAnalyse(const EKivSinHqInfo& quote, int date, int hour, int minute) {
    const bool merged = m_model.refreshAnalyse(quote, date, hour, minute);
    // The redraw rewrote the axis texts under the data lock; the widgets
    // follow outside it.
    applyLayout();
    return merged;
}

void EKivFxtView::showAnalyse_LayZs(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo* quote) {
    m_model.showAnalyse_LayZs(bars, quote);
}

void EKivFxtView::updateKLine2_LayZs(const std::vector<Analyse_Unit>& bars, int index) {
    m_model.updateKLine2_LayZs(bars, index);
}

// ---- Host ----

std::int64_t EKivFxtView::currentTime() const { return m_clock ? m_clock() : FxtModelHost::currentTime(); }

// Like the other forwarders to m_owner, this does nothing as long as no owner is set.
void EKivFxtView::changeFXTPara() {
    if (m_owner) m_owner->changeFXTPara();
}

void EKivFxtView::getMoreFXTData() {
    if (m_owner) m_owner->getMoreFXTData();
}

void EKivFxtView::OnPushVC(const QVariantMap& message) {
    if (m_owner) m_owner->OnPushVC(message);
}

bool EKivFxtView::crossShown() const { return m_input && m_input->cross.showFlag; }

void EKivFxtView::hideCross() {
    if (!crossShown()) return;
    m_input->cross.showFlag = false;
    refreshShow();
}

// Gives the wider of the largest volume and the highest price as they are written on the axis.
// Decimals are held between 0 and 6, so a value of 9 is measured with 6.
double EKivFxtView::axisTextWidth(float volmax, float highest, int decimals) const {
    const QFont font = kivFontOfSize(12, false);
    const QString volume = FxtVolumeText(volmax);
    const QString price = QString::number(static_cast<double>(highest), 'f', std::clamp(decimals, 0, 6));
    return std::max(sizeWithMyFont2(volume, font, NSLabel::kVersion).width(),
                    sizeWithMyFont2(price, font, NSLabel::kVersion).width());
}

// Applies the present frame again. Since the size is the same, setFrame places everything but does
// not force a display.
void EKivFxtView::relayout() { setFrame(m_rect); }

int EKivFxtView::barEndMinute(int hour, int minute, int barMinutes) const {
    const timecfgInfo* table = m_owner ? m_owner->tradingTimeTable() : nullptr;
    if (!table) return -1;
    const int end = getBarEnd(*table, hour, minute, barMinutes, m_model.m_nsetcode, m_model.m_zqdm);
    // A missing table and a result of zero or less both come out as -1, so callers have one value
    // to test for.
    return end > 0 ? end : -1;
}

void EKivFxtView::UseOwnerPeriodBar() {
    m_layout.m_bownerperiodbar = true;
    m_layout.m_bvert_midzq = false;
    setFrame(m_rect);
}

bool EKivFxtView::dotLine() const { return m_input->m_bjzflag || m_drawView.IsDotLine(m_model.m_nsetcode); }

// Prepares the surface for a redraw without painting. The volume unit is set first, then the
// scales are worked out again if bars no longer fit, so the next paint uses matching values.
void EKivFxtView::drawTheView() {
    m_drawView.state.volUnit = DataFxtDrawViewEx::volumeUnit(m_model);
    if (m_drawView.barsOutOfRange()) {
        m_model.calIt();
        m_model.CalcMaxMin();
    }
    m_drawView.beforeRedraw();
    // Passing false lets ensurePicture repaint only the tail of the chart if little has changed.
    invalidatePicture(false);
    if (m_drawView.chip && m_drawView.chip->alpha() == 1) m_chipTimer.start();
}

// ---- Drawing surface ----

void EKivFxtView::ShowQkFlag(bool shown) {
    m_drawView.state.showQk = shown;
    invalidatePicture();
}

void EKivFxtView::setTradeMarks(const QString& start, const QString& end, const QVariantMap& marks) {
    m_startTime = start;
    m_endTime = end;
    FxtSurfaceState& s = m_drawView.state;
    // The sets are replaced, not added to: a message without one of the keys leaves that set
    // empty.
    s.buyDates.clear();
    s.sellDates.clear();
    for (const QVariant& d : marks.value(QStringLiteral("BUYFLAG")).toList()) s.buyDates.insert(d.toInt());
    for (const QVariant& d : marks.value(QStringLiteral("SELLFLAG")).toList()) s.sellDates.insert(d.toInt());
    invalidatePicture();
}

// Copies everything the drawing surface reads from settings, layout, input and model.
// ensurePicture calls it with the data lock held, just before comparing inputs, so a change made
// elsewhere shows up in the next picture.
void EKivFxtView::syncSurface() {
    FxtSurfaceSettings settings =
        FxtSurfaceSettings::from(*m_custom, m_SDKDelegate ? m_SDKDelegate->GetPosInfo() : nullptr);
    m_drawView.settings = settings;
    m_drawView.colours = FxtSurfaceColours::from(m_eGetData, chartColourInfo(m_SDKDelegate, m_model.m_bheriflag));
    FxtSurfaceState& s = m_drawView.state;
    s.bjzflag = m_input->m_bjzflag;
    s.bdgtlmode = m_layout.m_bdgtlmode;
    s.midZq = m_input->IsMidZqflag();
    const int setcode = m_model.currInfo ? m_model.currInfo->setcode : m_model.m_nsetcode;
    const int period = m_model.periodIndex;
    // True only for setcode 0 or 1 with a period index from 4 to 6: setcode 1 at index 5
    // qualifies, at index 3 it does not.
    s.cqcxPeriod = settings.bfxt_cqcx && (setcode == 0 || setcode == 1) && (period == 4 || period == 5 || period == 6);
    s.layPeriod = m_layout.IsLayPeriod();
    s.ncurbsdate = m_input->ncurbsdate;
    s.volUnit = DataFxtDrawViewEx::volumeUnit(m_model);
    // Cleared on every pass, so marks of the previous security or account do not remain when no
    // record is found below.
    s.ownTrades.reset();
    if (settings.m_bjymm_bst || settings.m_bjymm_cbx) {
        // Own trades are those of the account the trading core names as main;
        // without one nothing is marked.
        m_custom->OnAnalyLsjy(m_SDKDelegate);
        const std::optional<QString> account = CustomSetting::GetMainJyZh(m_SDKDelegate);
        const std::optional<QVariantMap>& trades = m_custom->m_lsjydict();
        if (account && !account->isEmpty() && trades && m_model.currInfo) {
            // Records are found by a key joining setcode and code: setcode 1 and code ABC look up
            // "1-ABC".
            const QString key = QStringLiteral("%1-%2").arg(m_model.currInfo->setcode).arg(m_model.currInfo->gpcode);
            const QVariant record = trades->value(*account).toMap().value(key);
            if (record.isValid()) s.ownTrades = record.toMap();
        }
    }
    // The hooks are installed once, when still empty, since this method runs for every picture.
    if (!m_drawView.skinImage) m_drawView.skinImage = chartImage;
    if (!m_drawView.formula)
        if (CMainCalcInterface* tcalc = m_SDKDelegate ? m_SDKDelegate->GetTCalc() : nullptr)
            m_drawView.formula = [tcalc](int index) { return FxtSurfaceFormula::of(tcalc->GetFormula(0, index)); };
    if (!m_drawView.redraw)
        m_drawView.redraw = [this] {
            // Handed back to the input because the next syncSurface copies ncurbsdate from there;
            // without this line the choice made on the surface would be overwritten.
            m_input->ncurbsdate = m_drawView.state.ncurbsdate;
            invalidatePicture();
        };
    // Comes last because it works from the settings and state filled above.
    m_drawView.layoutMarks();
}

// ---- Picture ----

void EKivFxtView::invalidatePicture(bool whole) {
    m_pictureStale = true;
    // A request for a whole repaint stays in force until a picture is built; a later partial
    // request does not weaken it.
    m_pictureWhole = m_pictureWhole || whole;
    update();
}

void EKivFxtView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Reacts to sizes set from outside, such as by a parent. A resize started by setFrame already
    // has its size in m_rect and does not enter again.
    if (event->size() != m_rect.size()) setFrame(QRect(pos(), event->size()));
    invalidatePicture();
}

void EKivFxtView::ensurePicture() {
    const qreal dpr = devicePixelRatioF();
    // The picture is kept in device pixels: a view of 300 by 200 at a ratio of 1.5 needs 450 by
    // 300.
    const QSize pixels = size() * dpr;
    // A stale picture waits for a redraw already on its way (the labels
    // repaint the chart under them meanwhile).
    if ((m_pictureStale && !m_displayTimer.isActive()) || m_picture.size() != pixels) {
        // Held until the picture is finished, so that the bars cannot change between comparing the
        // inputs and painting them.
        std::lock_guard guard(m_model.dataCondition);
        syncSurface();
        FxtPictureInputs inputs =
            FxtPictureInputs::of(m_layout, m_drawView, m_pictureInputs ? &*m_pictureInputs : nullptr);
        // The tail can be repainted only over an earlier picture of the same size and ratio whose
        // inputs are known; otherwise everything is drawn.
        const bool whole =
            m_pictureWhole || !m_pictureInputs || m_picture.size() != pixels || m_picture.devicePixelRatio() != dpr;
        const std::optional<int> tail = whole ? std::nullopt : fxtTailFrom(*m_pictureInputs, inputs);
        // paintFxtTail can decline, and then the full painting below takes over, so the picture is
        // complete either way.
        if (tail && paintFxtTail(m_picture, m_pictureScratch, m_layout, m_drawView, *tail)) {
            ++m_pictureTails;
        } else {
            // Every pixel is painted: the image of the last picture serves.
            if (m_picture.size() != pixels || m_picture.devicePixelRatio() != dpr) {
                m_picture = QImage(pixels, QImage::Format_RGB32);
                m_picture.setDevicePixelRatio(dpr);
            }
            {
                // The inner block ends this painter before paintFxtChart draws on the same image,
                // as Qt allows only one active painter on an image.
                QPainter picture(&m_picture);
                paintFxtFrame(picture, m_layout);
            }
            paintFxtChart(m_picture, m_drawView);
        }
        // Kept for the comparison at the next rebuild, so it must describe exactly what has just
        // been painted.
        m_pictureInputs = std::move(inputs);
        m_pictureStale = false;
        m_pictureWhole = false;
        // Counts partial and full builds alike; the difference from m_pictureTails is the number
        // of full ones.
        ++m_pictureBuilds;
    }
}

void EKivFxtView::paintEvent(QPaintEvent* event) {
    ensurePicture();
    QPainter painter(this);
    // Only the dirty rectangles: a crosshair move repaints thin strips and
    // the changed captions, not the whole picture.
    // A tall rectangle goes in bands: Qt hands the rows of a copy past a
    // hundred or so to its thread pool, whose wake-ups cost a thin strip
    // more than the copy.
    const qreal dpr = m_picture.devicePixelRatio();
    // A band is at most 64 device pixels high, which is 32 points at a ratio of 2; the lower limit
    // of 1 keeps the loop advancing at any ratio.
    const int band = std::max(1, static_cast<int>(64 / dpr));
    for (const QRect& whole : event->region()) {
        for (int y = whole.top(); y <= whole.bottom(); y += band) {
            // QRect::bottom is the last row inside the rectangle, hence the 1 added. At a ratio of
            // 1, 70 rows split into bands of 64 and 6.
            const QRect r(whole.left(), y, whole.width(), std::min(band, whole.bottom() + 1 - y));
            // The target is in points and the source in image pixels, so only the source is
            // scaled: at a ratio of 2, row 10 of the view reads from row 20 of the picture.
            painter.drawImage(QRectF(r), m_picture,
                              QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
        }
    }
}
