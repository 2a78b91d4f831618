#include "quote/screens/KivGgInfoComboController.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivTickViewController.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/ComposedScreens.h"
#include "quote/screens/GgInfoLayout.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/OverlayScrollers.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace kiv::screens {

namespace {

QColor SkinColour(const char* attr) {
    return toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QString::fromLatin1(attr)));
}

// The pane's border, drawn over its content as a layer's border is.
class PaneBorder : public QWidget {
public:
    explicit PaneBorder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 0.5));
        painter.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    }
};

bool IsIndexBreed(const QString& breed) {
    return breed == QLatin1String("JYSZS") || breed == QLatin1String("HYBKZS") || breed == QLatin1String("BKZS");
}

}  // namespace

KivGgInfoComboController::KivGgInfoComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                                   const std::optional<QVariantMap>& param, PanelCore* core, int ggmode)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core), m_mode(ggmode) {}

KivGgInfoComboController::~KivGgInfoComboController() = default;

QWidget* KivGgInfoComboController::loadView() {
    m_gg.clear();
    auto* root = new QWidget;
    m_border = new PaneBorder(root);
    return root;
}

void KivGgInfoComboController::paintColours() {
    PaintSkinBackground(view(), "SCGrid", "BackColor");
    if (auto* border = static_cast<PaneBorder*>(m_border.data())) {
        border->colour = SkinColour("GGDivideColor");
        border->update();
    }
    if (m_scroll) {
        PaintSkinBackground(m_scroll, "SCGrid", "BackColor");
        PaintSkinBackground(m_scroll->viewport(), "SCGrid", "BackColor");
    }
    PaintSkinBackground(m_doc, "SCGrid", "BackColor");
}

void KivGgInfoComboController::viewDidLoad() {
    m_scroll = new QScrollArea(view());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetOverlayScrollers(*m_scroll, QColor(0, 0, 0, 128), QColor(255, 255, 255, 64));
    m_doc = new QWidget;
    m_scroll->setWidget(m_doc);
    m_scroll->show();
    // Painted before the children are added: a palette set over them is
    // handed down their trees again.
    paintColours();

    const KivItemInfoPtr unit = LayoutItem(m_sdkdelegate(), QStringLiteral("ZXGUNIT"));
    m_base = MakeChildScreen(*this, "KivBaseInfoViewController", unit);
    PlaceChildView(m_base.get(), m_doc);
    m_mmp = MakeChildScreen(*this, "KivMmpViewController", unit);
    PlaceChildView(m_mmp.get(), m_doc);
    m_tick = MakeChildScreen(*this, "KivTickViewController", unit);
    PlaceChildView(m_tick.get(), m_doc);
    if (auto* tick = As<KivTickViewController>(m_tick)) tick->ShowDividflag(false);
    if (m_mode == 0) {
        m_chart = MakeChildScreen(*this, "KivFxZstViewController", unit);
        PlaceChildView(m_chart.get(), m_doc);
    }
    m_tabs = MakeTabContainer(*this, LayoutItem(m_sdkdelegate(), QStringLiteral("HQGGINFO")));
    PlaceChildView(m_tabs.get(), m_doc);

    const float mainHeight = m_sdkdelegate() ? static_cast<float>(m_sdkdelegate()->GetMainViewHeight()) : 0.0f;
    m_tabHeight = GgInfoTabHeight(m_mode, mainHeight);
    m_docHeight = m_tabHeight + GgInfoAboveTabs(m_mode);
    m_border->raise();
    viewDidLayout();
}

void KivGgInfoComboController::viewDidLayout() {
    if (!m_scroll) return;
    const QSize size = view()->size();
    m_scroll->setGeometry(0, 0, size.width(), size.height());
    m_border->setGeometry(0, 0, size.width(), size.height());
    // The viewport is laid out only once the scroll area is shown; its
    // width is the area's less a vertical scroller when the column is
    // taller than the pane.
    const int bar = m_docHeight > size.height() ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(0, size.width() - bar);
    const GgInfoFrames frames = GgInfoLayout(static_cast<float>(width), m_mode, m_index, m_tabHeight);
    m_doc->resize(width, static_cast<int>(std::lround(m_docHeight)));
    SetChildFrame(m_base.get(), frames.baseInfo);
    SetChildFrame(m_mmp.get(), frames.book);
    SetChildFrame(m_tick.get(), frames.tick);
    SetChildFrame(m_chart.get(), frames.chart);
    SetChildFrame(m_tabs.get(), frames.tabs);
}

void KivGgInfoComboController::InitWithGGInfos(const QVariantList& infos) {
    if (infos.isEmpty()) return;
    m_gg = infos.front().toMap();
    const QString code = m_gg.value(QStringLiteral("ZQCODE")).toString();
    const auto setcode = static_cast<std::int16_t>(m_gg.value(QStringLiteral("ZQSETCODE")).toInt());
    const bool index = m_core && IsIndexBreed(m_core->GetBreedTypeStr2(setcode, code));
    GiveSecurity(m_base, infos);
    GiveSecurity(m_mmp, infos);
    GiveSecurity(m_tick, infos);
    GiveSecurity(m_chart, infos);
    GiveSecurity(m_tabs, infos);
    if (m_mmp) kiv::platform::setAlphaValue(m_mmp->view(), index ? 0 : 1);
    UpdateTick(index);
}

void KivGgInfoComboController::UpdateTick(bool index) {
    m_index = index;
    if (isViewLoaded()) viewDidLayout();
}

void KivGgInfoComboController::OnPushVC(const QVariantMap& msg) {
    const QString type = msg.value(QString::fromLatin1(kivmsg::MSGTYPE)).toString();
    if (type == QLatin1String(kivmsg::ResizeWeb)) {
        ResizeWeb(msg);
    } else if (type == QLatin1String(kivmsg::GGVIEW)) {
        InitWithGGInfos({msg.value(QString::fromLatin1(kivmsg::PARAM0)).toMap()});
    }
}

void KivGgInfoComboController::ResizeWeb(const QVariantMap& msg) {
    if (!isViewLoaded()) return;
    const float mainHeight = m_sdkdelegate() ? static_cast<float>(m_sdkdelegate()->GetMainViewHeight()) : 0.0f;
    const std::optional<float> height =
        GgInfoResizedTabHeight(msg.value(QStringLiteral("WEBHEIGHT")).toInt(), m_docHeight, m_tabHeight, mainHeight);
    if (!height) return;
    const float above = m_docHeight - m_tabHeight;
    m_tabHeight = *height;
    m_docHeight = *height + above;
    viewDidLayout();
    if (auto* tabs = As<KivTabContainerScreen>(m_tabs)) tabs->ResetViewSize();
}

void KivGgInfoComboController::viewDidAppear() {
    AppearChild(m_base);
    AppearChild(m_mmp);
    AppearChild(m_tick);
    AppearChild(m_chart);
    AppearChild(m_tabs);
}

void KivGgInfoComboController::viewDidDisappear() {
    DisappearChild(m_base);
    DisappearChild(m_mmp);
    DisappearChild(m_tick);
    DisappearChild(m_chart);
    DisappearChild(m_tabs);
}

void KivGgInfoComboController::changeScheme() {
    if (isViewLoaded()) paintColours();
    SchemeChild(m_base);
    SchemeChild(m_mmp);
    SchemeChild(m_tick);
    SchemeChild(m_chart);
    SchemeChild(m_tabs);
}

}  // namespace kiv::screens
