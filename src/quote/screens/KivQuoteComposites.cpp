#include "quote/screens/KivQuoteComposites.h"

#include "quote/screens/ComposedScreens.h"
#include "quote/screens/CompositeLayouts.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace kiv::screens {

// ---- The watch-list and quote composites ----

KivSideComboController::KivSideComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                               const std::optional<QVariantMap>& param, PanelCore* core,
                                               const char* backGroup)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core), m_backGroup(backGroup) {}

KivSideComboController::~KivSideComboController() = default;

QWidget* KivSideComboController::loadView() {
    auto* root = new QWidget;
    PaintSkinBackground(root, m_backGroup, "BackColor");
    root->installEventFilter(this);
    return root;
}

bool KivSideComboController::eventFilter(QObject* watched, QEvent* event) {
    ForwardShowHide(*this, watched, event);
    return KivMacBaseViewController::eventFilter(watched, event);
}

void KivSideComboController::MakePane() {
    m_pane = std::make_unique<KivGgInfoComboController>(
        m_sdkdelegate(), LayoutItem(m_sdkdelegate(), QStringLiteral("ZXGUNIT")), std::nullopt, m_core, 0);
    m_pane->setParentvc(this);
    PlaceChildView(m_pane.get(), view());
}

void KivSideComboController::viewDidLayout() {
    const SideComboFrames frames = SideComboLayout(QSizeF(view()->size()));
    SetChildFrame(m_left.get(), frames.left);
    SetChildFrame(m_pane.get(), frames.pane);
}

void KivSideComboController::OnPushVC(const QVariantMap& msg) {
    if (m_pane && msg.value(QString::fromLatin1(kivmsg::MSGTYPE)).toString() == QLatin1String(kivmsg::GGVIEW))
        m_pane->OnPushVC(msg);
}

void KivSideComboController::viewDidAppear() {
    // Shown by its container and told by its page alike: once.
    if (m_appeared) return;
    m_appeared = true;
    AppearChild(m_left);
    if (m_pane) m_pane->viewDidAppear();
}

void KivSideComboController::viewDidDisappear() {
    if (!m_appeared) return;
    m_appeared = false;
    DisappearChild(m_left);
    if (m_pane) m_pane->viewDidDisappear();
}

void KivSideComboController::changeScheme() {
    if (isViewLoaded()) PaintSkinBackground(view(), m_backGroup, "BackColor");
    SchemeChild(m_left);
    if (m_pane) m_pane->changeScheme();
}

KivZxgComboController::KivZxgComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                             const std::optional<QVariantMap>& param, PanelCore* core)
    : KivSideComboController(delegate, std::move(item), param, core, "ZXGrid") {}

void KivZxgComboController::viewDidLoad() {
    MakePane();
    m_left = MakeChildScreen(*this, "KivZXGViewController", LayoutItem(m_sdkdelegate(), QStringLiteral("ZXGUNIT")));
    if (m_left) {
        // Set before the view loads: the group lists report to this screen.
        m_left->setVcdelegate(this);
        PlaceChildView(m_left.get(), view());
    }
    if (m_gginfovc()) m_gginfovc()->view()->raise();
    viewDidLayout();
}

KivHqComboController::KivHqComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param, PanelCore* core)
    : KivSideComboController(delegate, std::move(item), param, core, "SCGrid") {}

void KivHqComboController::viewDidLoad() {
    MakePane();
    m_left = MakeTabContainer(*this, iteminfo());
    PlaceChildView(m_left.get(), view());
    viewDidLayout();
}

// ---- The information composite ----

KivZxComboController::KivZxComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param) {}

KivZxComboController::~KivZxComboController() = default;

QWidget* KivZxComboController::loadView() {
    m_gg.clear();
    auto* root = new QWidget;
    PaintSkinBackground(root, "SCGrid", "BackColor");
    return root;
}

void KivZxComboController::viewDidLoad() {
    m_tabs = MakeTabContainer(*this, iteminfo());
    PlaceChildView(m_tabs.get(), view());
    viewDidLayout();
}

void KivZxComboController::viewDidLayout() { SetChildFrame(m_tabs.get(), ZxComboTabsFrame(QSizeF(view()->size()))); }

void KivZxComboController::OnPushVC(const QVariantMap& msg) {
    if (msg.value(QString::fromLatin1(kivmsg::MSGTYPE)).toString() != QLatin1String(kivmsg::GGVIEW)) return;
    m_gg = msg.value(QString::fromLatin1(kivmsg::PARAM0)).toMap();
    // The pages of the tabs show that security.
    if (auto* tabs = dynamic_cast<KivGGInfosReceiver*>(m_tabs.get()); tabs && !m_gg.isEmpty())
        tabs->InitWithGGInfos({m_gg});
}

void KivZxComboController::viewDidAppear() {
    AppearChild(m_tabs);
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE), QVariant::fromValue<QObject*>(this),
        QVariantMap{{QStringLiteral("ZQNAME"), QStringLiteral("资讯")},
                    {QStringLiteral("ZQVIEWFLAG"), QStringLiteral("0")}});
}

void KivZxComboController::viewDidDisappear() { DisappearChild(m_tabs); }

void KivZxComboController::changeScheme() {
    if (isViewLoaded()) PaintSkinBackground(view(), "SCGrid", "BackColor");
    SchemeChild(m_tabs);
}

}  // namespace kiv::screens
