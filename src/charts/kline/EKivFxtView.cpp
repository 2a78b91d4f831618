#include "charts/kline/EKivFxtView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QPainter>
#include <QResizeEvent>

#include "charts/kline/ChartSchemes.h"
#include "charts/kline/EFxtSegment.h"
#include "charts/kline/EKivCrossView.h"
#include "charts/kline/FxtChartLayer.h"
#include "formula/gbk_text.h"
#include "formula/main_calc_interface.h"
#include "quote/core/KivCore.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"

using namespace kiv::charts;

namespace {

KivCore* coreOf(KIVCoreSDKDelegateios* sdk) { return dynamic_cast<KivCore*>(sdk); }

QColor colourOr(const KivColour& colour, const QColor& fallback) { return colour ? toQColor(*colour) : fallback; }

struct LabelSpec {
    const char* text;
    int width;
    int font;
    bool back;    // the label background colour, else clear
    bool hidden;  // alpha 0 until a later layout shows it
    bool framed;
    int tag;
};

// The function labels' texts, widths, fonts and looks, in creation order.
constexpr LabelSpec kLabelSpecs[EKivFxtView::kFunctionLabelCount] = {
    {"上一只", 100, 14, true, false, false, 0},
    {"下一只", 100, 14, true, false, false, 0},
    {"", 100, 14, true, false, false, 0},  // the period label: its text comes from the model
    {"指标", 100, 14, true, false, false, 0},
    {"", 100, 11, false, true, false, 0},
    {"", 100, 11, true, true, true, 0},  // the adjustment label: the text of fqFlag
    {"", 100, 11, false, true, false, 0},
    {"叠加", 80, 11, true, true, true, 0},
    {"", 100, 11, false, true, false, 0},
    {"", 100, 11, true, true, false, 999},
    {"筹码    ", 55, 11, true, true, true, 0},
    {"", 100, 10, true, true, true, 998},
};

// A skin image view added to a parent at a position, in the image's own
// size (empty while the skin has no such image).
KivNSImageView* imageView(QWidget* parent, qint64 tag, const char* group, const char* name) {
    const QImage image = GetKivSkinImg2(QString::fromLatin1(group), QString::fromLatin1(name));
    auto* view = new KivNSImageView(QRect(QPoint(), image.size()), parent);
    view->setTag(tag);
    view->setImage(image);
    return view;
}

std::optional<std::vector<float>> paramsOf(KivCore* core, std::int16_t id) {
    if (!core) return std::nullopt;
    const std::optional<Zbxxmx> m = core->GetZbmx(id);
    if (!m) return std::nullopt;
    std::vector<float> values;
    for (qsizetype j = 0; j < m->nParamarr.size(); ++j) values.push_back(static_cast<float>(m->GetParam(j)));
    return values;
}

}  // namespace

EKivFxtView::EKivFxtView(const QRect& frame, float titleHeight, float dateHeight, float btnHeight, float, float,
                         bool, const EKivGetData* getdata, bool twomode, KIVCoreSDKDelegateios* sdk,
                         const QString& zqdm, int setcode, bool heriflag, bool qqbdflag, QWidget* parent)
    : QWidget(parent), m_SDKDelegate(sdk), m_eGetData(getdata), m_btnHeight(btnHeight), m_rect(frame) {
    setGeometry(frame);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_custom = sdk ? sdk->GetCustomSetting() : nullptr;
    if (!m_custom) {
        m_ownSettings = std::make_unique<CustomSetting>();
        m_custom = m_ownSettings.get();
    }
    m_displayTimer.setSingleShot(true);
    m_displayTimer.setInterval(kDeferredDisplayMs);
    connect(&m_displayTimer, &QTimer::timeout, this, [this] {
        display();
        // A chart without data still shows its new frame or colours.
        if (m_pictureStale) update();
    });

    KivCore* core = coreOf(sdk);
    setUserParams({});
    m_model.setHost(this);
    m_model.setRedrawSteps(this);

    FxtConstruction args;
    args.width = frame.width();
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
    m_ggtiplabel = new NSLabel(QRect(), this);
    m_ggtiplabel->setFont(kivFontOfSize(12, false));
    m_ggtiplabel->setTextColor(fxtChartColours(getdata).text);
    m_ggtiplabel->setText(QString());

    const QString m5 = m_custom->bminute_fen() ? QStringLiteral("5分") : QStringLiteral("5M");
    const QString m15 = m_custom->bminute_fen() ? QStringLiteral("15分") : QStringLiteral("15M");
    const QString m30 = m_custom->bminute_fen() ? QStringLiteral("30分") : QStringLiteral("30M");
    const QString m60 = m_custom->bminute_fen() ? QStringLiteral("60分") : QStringLiteral("60M");
    QStringList periods{QStringLiteral("分时"), QStringLiteral("五日"), m5, m15, m30, m60, QStringLiteral("日K")};
    periods << (qqbdflag ? QStringList{QStringLiteral("标的"), QStringLiteral("周K")}
                         : QStringList{QStringLiteral("周K"), QStringLiteral("月K")});
    m_zqsegment = new EFxtSegment(QRect(), false, periods, getdata, 6, 1, false, false, sdk, this);
    m_zqsegment->SetSegWidth(89);
    m_zqsegment->setBfillresetflag(true);
    m_zqsegment->SetFontSize(14);

    commonIndicators();
    m_model.applyDefaultIndicators(core ? core->GetZbxxInfo() : nullptr);
    setFrame(frame);

    const bool framed = m_custom->btirbflag() || m_custom->m_bZstFxtBtn_Frame();
    createLabels(framed);
    if (colours) {
        for (int i = 0; i < kFunctionLabelCount; ++i) {
            NSLabel* label = m_labels[i];
            if (kLabelSpecs[i].back && !(framed && kLabelSpecs[i].framed))
                label->setBackgroundColor(colourOr(colours->GGHQ4_LabBackColor(), Qt::transparent));
            label->setTextColor(colourOr(colours->GGHQ4_LabTxtColor(), label->textColor1().value_or(Qt::black)));
        }
    }
    m_model.addCustomPeriods(sdk ? sdk->GetParms(QVariantMap{{QStringLiteral("MSGTYPE"),
                                                              QStringLiteral("GETZDZQDATA")}})
                                 : std::nullopt);
    setFrame(frame);
    QTimer::singleShot(kDeferredDisplayMs, this, [this] { GenFxtCross(); });
}

EKivFxtView::~EKivFxtView() { PreDealloc(); }

EKivCrossView* EKivFxtView::fxtCross() const { return m_fxtCross; }
EFxtSegment* EKivFxtView::zqSegment() const { return m_zqsegment; }
NSLabel* EKivFxtView::functionLabel(FunctionLabel which) const { return m_labels[which]; }
NSLabel* EKivFxtView::ggtiplabel() const { return m_ggtiplabel; }

void EKivFxtView::setUserParams(FxtUserParams params) {
    CMainCalcInterface* tcalc = m_SDKDelegate ? m_SDKDelegate->GetTCalc() : nullptr;
    if (!tcalc) {
        m_engine.reset();
        m_model.setCalcEngine(nullptr);
        return;
    }
    if (!params) {
        KivCore* core = coreOf(m_SDKDelegate);
        params = [core](std::int16_t id) { return paramsOf(core, id); };
    }
    m_engine = std::make_unique<FxtFormulaEngine>(tcalc, std::move(params));
    m_model.setCalcEngine(m_engine.get());
}

void EKivFxtView::createLabels(bool framed) {
    const EKivGetData* data = m_eGetData;
    const FxtChartColours chart = fxtChartColours(data);
    for (int i = 0; i < kFunctionLabelCount; ++i) {
        const LabelSpec& spec = kLabelSpecs[i];
        auto* label = new NSLabel(QRect(5, 0, spec.width, 33), this);
        QString text = QString::fromUtf8(spec.text);
        if (i == kZqLabel) text = m_model.m_bheriflag ? QStringLiteral("周期") : m_model.m_strzq;
        if (i == kFqLabel) text = m_model.fqText();
        label->setFont(kivFontOfSize(spec.font, false));
        label->setAlignment(2);
        label->setTextColor(chart.text);
        label->setText(text);
        if (spec.tag) label->setProperty("tag", spec.tag);
        if (spec.hidden) label->hide();
        if (framed && spec.framed) label->setBackgroundColor(Qt::transparent);
        m_labels[i] = label;
    }
    if (data) {
        const tagEKIVCLRCFG& cfg = data->colorcfg();
        m_labels[kZqLabel]->setBackgroundColor(toQColor(EKivGetData::GetNSColor(cfg.HQ_FXTZQSEG_BACKCOLOR)));
        m_labels[kZqLabel]->setTextColor(toQColor(EKivGetData::GetNSColor(cfg.HQ_FXTZQSEG_TXTCOLOR)));
    }
    labelImages();
}

void EKivFxtView::labelImages() {
    // The period label's triangle, and the underline the period highlight
    // colours.
    NSLabel* zq = m_labels[kZqLabel];
    m_zqTriangle = imageView(zq, 3027, "KivCore", "vtria");
    m_zqUnderline = new QWidget(zq);
    m_zqUnderline->setProperty("tag", 6208);
    m_zqTriangle->raise();
    if (m_custom->btirbflag()) m_layTriangle = imageView(m_labels[kLayLabel], 7420, "KivCore", "lay_triangle");
    m_chipImage = imageView(m_labels[kChipLabel], 6740, "KivCore", "chip_show");

    // The watch-list flags of the edition, hidden until a security carries
    // one.
    if (m_custom->btirbflag()) {
        static const char* const kFlags[] = {"zxg_flag_r", "zxg_flag_q", "zxg_flag_hk", "zxg_flag_us", "zxg_flag_new",
                                             "zxg_flag_newest"};
        for (int i = 0; i < 6; ++i) {
            KivNSImageView* flag = imageView(this, 740 + i, "KivController_Resource", kFlags[i]);
            flag->move(0, 9);
            flag->hide();
        }
    }
}

// The label images follow their labels' sizes.
void EKivFxtView::placeLabelImages() {
    if (NSLabel* zq = m_labels[kZqLabel]; zq && m_zqTriangle && m_zqUnderline) {
        const QSizeF text = sizeWithMyFont2(zq->text(), *zq->font(), NSLabel::kVersion);
        const QSize t = m_zqTriangle->size();
        const PositionInfo* sizes = m_SDKDelegate ? m_SDKDelegate->GetPosInfo() : nullptr;
        const double edge = sizes ? sizes->GGHQ2_Edge() : 0;
        // Kept inside the label, which clips its children.
        const double x = std::clamp(zq->width() - (t.width() + edge) / 2, 0.0,
                                    static_cast<double>(std::max(0, zq->width() - t.width())));
        m_zqTriangle->move(static_cast<int>(x),
                           static_cast<int>(zq->height() / 2.0 + text.height() / 2 - t.height()));
        const int lineWidth = static_cast<int>(std::min<double>(text.width() + 10, zq->width()));
        m_zqUnderline->setGeometry((zq->width() - lineWidth) / 2, zq->height() - 1, lineWidth, 1);
    }
    if (NSLabel* lay = m_labels[kLayLabel]; lay && m_layTriangle)
        m_layTriangle->move(lay->width() - m_layTriangle->width() - 5, (lay->height() - m_layTriangle->height()) / 2);
    if (NSLabel* chip = m_labels[kChipLabel]; chip && m_chipImage)
        m_chipImage->move(55 - m_chipImage->width() - 3, (chip->height() - m_chipImage->height()) / 2);
}

// The commonly used indicators: the catalogue's list, or every formula.
void EKivFxtView::commonIndicators() {
    m_zbywArray.clear();
    m_zbnameArray.clear();
    CMainCalcInterface* tcalc = m_SDKDelegate ? m_SDKDelegate->GetTCalc() : nullptr;
    const auto title = [](const tag_INDEXINFO* f) {
        if (!f) return QString();
        const std::size_t length = strnlen(f->acName, sizeof f->acName);
        return QString::fromStdString(GbkToUtf8(std::string(f->acName, length)));
    };
    KivCore* core = coreOf(m_SDKDelegate);
    const ZbxxInfo* zbxx = core ? core->GetZbxxInfo() : nullptr;
    const QString list = zbxx ? zbxx->GetFxtFtCyZb(m_model.m_strbreedlb).value_or(QString()) : QString();
    if (!list.isEmpty()) {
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
        if (!f) continue;
        const std::size_t length = strnlen(f->acCode, sizeof f->acCode);
        m_zbywArray << QString::fromStdString(GbkToUtf8(std::string(f->acCode, length)));
        m_zbnameArray << title(f);
    }
}

void EKivFxtView::setFrame(const QRect& frame) {
    m_rect = frame;
    if (geometry() != frame) setGeometry(frame);
    // The button row takes the top; the panes lie below it, with the
    // right axis column beside them.
    const double top = m_btnHeight;
    m_model.layoutPanes(frame.width(), frame.height() - top, top);
    m_model.drawWidth = std::max(0.0f, m_model.viewWidth - m_model.m_nrightblank - m_model.m_nleftblank - 4);
    for (FxtRect* pane : {&m_model.kLineRect, &m_model.volRect, &m_model.zbRect}) {
        if (pane->height > 0) pane->width = m_model.drawWidth;
    }
    m_model.prepareData();
    placeSubViews();
    invalidatePicture();
}

void EKivFxtView::placeSubViews() {
    const int w = width();
    const int h = static_cast<int>(m_btnHeight);
    // Right to left: next, previous, indicator, period menu.
    int right = w;
    for (FunctionLabel which : {kNextLabel, kPreLabel, kZbLabel, kZqLabel}) {
        NSLabel* label = m_labels[which];
        if (!label) continue;
        const int lw = which == kZqLabel || which == kZbLabel ? 56 : 64;
        right -= lw;
        label->setFrame(QRect(right, 0, lw, h));
    }
    placeLabelImages();
    if (m_zqsegment) {
        const int segments = static_cast<int>(m_zqsegment->segviewarr().size());
        m_zqsegment->setFrame(QRect(0, 0, std::max(0, std::min(right - 4, 89 * segments)), h));
    }
    if (m_fxtCross) {
        const FxtRect& k = m_model.kLineRect;
        const double bottom = std::max({k.bottom(), m_model.volRect.bottom(), m_model.zbRect.bottom()});
        m_fxtCross->setFrame(QRect(static_cast<int>(k.x), static_cast<int>(k.y), static_cast<int>(k.width),
                                   static_cast<int>(bottom - k.y)));
    }
}

void EKivFxtView::GenFxtCross() {
    if (m_fxtCross) return;
    const FxtRect& k = m_model.kLineRect;
    const double bottom = std::max({k.bottom(), m_model.volRect.bottom(), m_model.zbRect.bottom()});
    auto* cross = new EKivCrossView(QRect(static_cast<int>(k.x), static_cast<int>(k.y), static_cast<int>(k.width),
                                          static_cast<int>(bottom - k.y)),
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
    cross->nxsflag = q ? (q->zsflag ? 0 : q->xsflag) : 0;
    cross->dPer = m_model.m_dWidth * 0.5f;
    cross->showFlag = false;
    cross->show();
    cross->raise();
    m_fxtCross = cross;
}

QRect EKivFxtView::GetRectFromPos(int slot) const {
    const QFont font = kivFontOfSize(12, false);
    const double slotWidth = sizeWithMyFont2(QStringLiteral("不复权"), font, NSLabel::kVersion).width() + 10;
    const double digits = sizeWithMyFont2(QStringLiteral("2119"), font, NSLabel::kVersion).height();
    const FxtRect r = m_model.GetRectFromPos(slot, slotWidth, digits);
    return QRect(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
}

void EKivFxtView::ReinitWithBackColor() {
    m_model.calIt();
    // The picture is drawn again once, by the deferred display.
    m_pictureStale = true;
    displayLater();
}

void EKivFxtView::PreDealloc() {
    m_displayTimer.stop();
    m_model.PreDealloc();
    m_zbywArray.clear();
    m_zbnameArray.clear();
    invalidatePicture();
}

void EKivFxtView::displayLater() {
    if (!m_displayTimer.isActive()) m_displayTimer.start();
}

// ---- Intake ----

void EKivFxtView::showAnalyse(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo& quote) {
    m_model.showAnalyse(bars, quote);
}

void EKivFxtView::updateKLine2(const std::vector<Analyse_Unit>& bars, int index) {
    m_model.updateKLine2(bars, index);
    invalidatePicture();
}

bool EKivFxtView::refreshAnalyse(const EKivSinHqInfo& quote, int date, int hour, int minute) {
    return m_model.refreshAnalyse(quote, date, hour, minute);
}

void EKivFxtView::showAnalyse_LayZs(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo* quote) {
    m_model.showAnalyse_LayZs(bars, quote);
}

void EKivFxtView::updateKLine2_LayZs(const std::vector<Analyse_Unit>& bars, int index) {
    m_model.updateKLine2_LayZs(bars, index);
}

// ---- Host ----

std::int64_t EKivFxtView::currentTime() const { return m_clock ? m_clock() : FxtModelHost::currentTime(); }

void EKivFxtView::changeFXTPara() {
    if (m_owner) m_owner->changeFXTPara();
}

void EKivFxtView::getMoreFXTData() {
    if (m_owner) m_owner->getMoreFXTData();
}

void EKivFxtView::OnPushVC(const QVariantMap& message) {
    if (m_owner) m_owner->OnPushVC(message);
}

bool EKivFxtView::crossShown() const { return m_fxtCross && m_fxtCross->showFlag; }

void EKivFxtView::hideCross() {
    if (!m_fxtCross || !m_fxtCross->showFlag) return;
    m_fxtCross->showFlag = false;
    m_fxtCross->refreshShow();
}

double EKivFxtView::axisTextWidth(float volmax, float highest, int decimals) const {
    const QFont font = kivFontOfSize(12, false);
    const QString volume = QString::number(static_cast<double>(volmax), 'f', 0);
    const QString price = QString::number(static_cast<double>(highest), 'f', std::clamp(decimals, 0, 6));
    return std::max(sizeWithMyFont2(volume, font, NSLabel::kVersion).width(),
                    sizeWithMyFont2(price, font, NSLabel::kVersion).width());
}

void EKivFxtView::relayout() { setFrame(m_rect); }

void EKivFxtView::drawTheView() {
    invalidatePicture();
}

// ---- Picture ----

void EKivFxtView::invalidatePicture() {
    m_pictureStale = true;
    update();
}

void EKivFxtView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size() != m_rect.size()) setFrame(QRect(pos(), event->size()));
    invalidatePicture();
}

void EKivFxtView::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (m_pictureStale || m_picture.size() != pixels) {
        m_picture = QPixmap(pixels);
        m_picture.setDevicePixelRatio(dpr);
        QPainter picture(&m_picture);
        std::lock_guard guard(m_model.dataCondition);
        paintFxtChart(picture, m_model, fxtChartColours(m_eGetData), kivFontOfSize(11, false), width(), height());
        m_pictureStale = false;
        ++m_pictureBuilds;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
