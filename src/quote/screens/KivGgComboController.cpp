/*
 * Composes the screen from a tabbed set of lists, an information pane and a centre that depends on
 * which layout items exist. A security arrives either as a message through OnPushVC or directly
 * through OnSwitchGg; both record it as the current one and pass it to the charts, the pane and
 * the tabs. Zoom messages change only m_zoomed, and viewDidLayout turns that into frames and hides
 * or shows the pane. The children are made in viewDidLoad, and the centre ones may stay null.
 */
#include "quote/screens/KivGgComboController.h"

#include "quote/screens/ComposedScreens.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivSizeSet.h"
#include "ui/config/KivItemInfo.h"

namespace kiv::screens {

namespace {

const QString kLists = QStringLiteral("ZXZJLL");

// Recognises the recently viewed list by its type and its first zone; the empty check must come
// before front(), which needs at least one entry.
bool IsHistoryList(const KivItemInfoPtr& child) {
    return child && child->type() == QLatin1String("HQMG") && child->zones() && !child->zones()->isEmpty() &&
           child->zones()->front() == QLatin1String("bk_history");
}

}  // namespace

KivGgComboController::KivGgComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param, PanelCore* core)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core) {}

KivGgComboController::~KivGgComboController() = default;

QWidget* KivGgComboController::loadView() {
    // Children of an earlier view are dropped before a new root is made, so viewDidLoad starts
    // from nothing.
    m_lists.reset();
    m_charts.reset();
    m_tabs.reset();
    m_pane.reset();
    m_gg.clear();
    auto* root = new QWidget;
    PaintSkinBackground(root, "SCGrid", "BackColor");
    return root;
}

void KivGgComboController::viewDidLoad() {
    KIVCoreSDKDelegate* sdk = m_sdkdelegate();
    const KivItemInfoPtr lists = LayoutItem(sdk, kLists);
    m_lists = MakeChildScreen(*this, "KivTabViewController", lists);
    if (m_lists) {
        // Opened by a switch to a security, the lists open on the recently
        // viewed list.
        m_lists->m_bchangeggflag = m_bchangeggflag;
        m_lists->m_bgggnflag = true;
        m_lists->setVcdelegate(this);
        PlaceChildView(m_lists.get(), view());
    }

    const KivItemInfoPtr pages = LayoutItem(sdk, QStringLiteral("GGINFO"));
    const double confirm =
        KivSizeSet::sharedInstance().GetSize(QStringLiteral("TradeComponent"), QStringLiteral("ConfirmHeight"));
    // Worked out once at load from whether the pages exist, the main view's height (0 without a
    // delegate) and the configured confirm height; each later layout uses the stored value.
    m_pagesHeight =
        GgComboPagesHeight(pages != nullptr, sdk ? static_cast<float>(sdk->GetMainViewHeight()) : 0.0f, confirm);

    m_pane = std::make_unique<KivGgInfoComboController>(sdk, lists, std::nullopt, m_core, 1);
    m_pane->setParentvc(this);
    PlaceChildView(m_pane.get(), view());

    // With a "GGINFO" item the centre holds the charts and the tabs get the pages' frame. Failing
    // that, a "GGINFO3" item puts its tabs in the centre alone. With neither, no centre child is
    // made.
    if (pages) {
        m_centre = GgCentre::Charts;
        m_charts = MakeChildScreen(*this, "KivFxZstViewController", lists);
        // The zoom arrows of the charts reach this screen.
        if (m_charts) m_charts->setVcdelegate(this);
        PlaceChildView(m_charts.get(), view());
        m_tabs = MakeTabContainer(*this, pages);
        PlaceChildView(m_tabs.get(), view());
    } else if (const KivItemInfoPtr centre = LayoutItem(sdk, QStringLiteral("GGINFO3"))) {
        m_centre = GgCentre::Tabs;
        m_tabs = MakeTabContainer(*this, centre);
        PlaceChildView(m_tabs.get(), view());
    }
    // Runs after the centre is chosen, because the layout depends on m_centre and on the pages'
    // height.
    viewDidLayout();
}

void KivGgComboController::viewDidLayout() {
    // The pane is created in viewDidLoad whatever the layout items are, so a null pane means that
    // there is nothing to place yet.
    if (!m_pane) return;
    const GgComboFrames frames = GgComboLayout(QSizeF(view()->size()), m_pagesHeight, m_centre, m_zoomed);
    SetChildFrame(m_lists.get(), frames.lists);
    SetChildFrame(m_pane.get(), frames.pane);
    m_pane->view()->setVisible(!m_zoomed);
    if (m_centre == GgCentre::Charts) {
        SetChildFrame(m_charts.get(), frames.centre);
        SetChildFrame(m_tabs.get(), frames.pages);
    } else if (m_centre == GgCentre::Tabs) {
        SetChildFrame(m_tabs.get(), frames.centre);
    }
}

void KivGgComboController::OnPushVC(const QVariantMap& msg) {
    const QString type = msg.value(QString::fromLatin1(kivmsg::MSGTYPE)).toString();
    if (type == QLatin1String(kivmsg::GGVIEW)) {
        m_gg = msg.value(QString::fromLatin1(kivmsg::PARAM0)).toMap();
        // The mark goes into the copy kept here and given to the charts and tabs; the pane
        // receives the message as it came, without it.
        m_gg.insert(QStringLiteral("ZOOMFLAG"), QStringLiteral("1"));
        ShowsSecurity(m_gg);
        const QVariantList infos{m_gg};
        GiveSecurity(m_charts, infos);
        if (m_pane) m_pane->OnPushVC(msg);
        GiveSecurity(m_tabs, infos);
    } else if (type == QLatin1String(kivmsg::ZSFXT_ZOOM)) {
        const int flag = msg.value(QStringLiteral("FLAG")).toInt();
        // FLAG 2 zooms and 1 restores. Anything else is ignored, including a missing or
        // non-numeric FLAG, which toInt() turns into 0. A zoom set before the view is loaded is
        // kept and applied by the first layout.
        if (flag != 1 && flag != 2) return;
        m_zoomed = flag == 2;
        if (isViewLoaded()) viewDidLayout();
    }
}

// The security shown, which the lists of the screen open on.
void KivGgComboController::ShowsSecurity(const QVariantMap& security) {
    // A security without these keys gives an empty code and set code 0.
    setCurcode(security.value(QStringLiteral("ZQCODE")).toString());
    setCursetcode(security.value(QStringLiteral("ZQSETCODE")).toULongLong());
}

// Looks through the layout's lists for the first history list, selects its tab and shows the
// security beside it. Without such a list only the current code and set code change, and the
// charts, pane and tabs keep what they showed.
void KivGgComboController::OnSwitchGg(const QVariantMap& security) {
    if (security.isEmpty()) return;
    ShowsSecurity(security);
    const KivItemInfoPtr lists = LayoutItem(m_sdkdelegate(), kLists);
    if (!lists || !lists->childItems()) return;
    const KivItemInfoList& children = *lists->childItems();
    for (int i = 0; i < children.size(); ++i) {
        const KivItemInfoPtr& child = children[i];
        if (!child || !child->zones() || child->zones()->isEmpty()) continue;
        if (!IsHistoryList(child)) continue;
        // The position among all the layout's children serves as the tab index, so skipped
        // children still count: a history list in third place selects index 2.
        if (auto* tabs = As<KivTabContainerScreen>(m_lists)) tabs->SelectIndex(i);
        const QVariantList infos{security};
        GiveSecurity(m_charts, infos);
        if (m_pane) m_pane->InitWithGGInfos(infos);
        GiveSecurity(m_tabs, infos);
        return;
    }
}

void KivGgComboController::viewDidAppear() {
    // Publishes the pane's left edge through the delegate, so the pane must have its frame by now;
    // the multi-security panel sets the same value to 0 when it appears.
    if (m_pane && m_sdkdelegate()) m_sdkdelegate()->setM_fGgtitlex(m_pane->view()->geometry().x());
    AppearChild(m_lists);
    AppearChild(m_charts);
    AppearChild(m_tabs);
    if (m_pane) m_pane->viewDidAppear();
}

void KivGgComboController::viewDidDisappear() {
    DisappearChild(m_lists);
    DisappearChild(m_charts);
    DisappearChild(m_tabs);
    if (m_pane) m_pane->viewDidDisappear();
}

void KivGgComboController::changeScheme() {
    if (isViewLoaded()) PaintSkinBackground(view(), "SCGrid", "BackColor");
    SchemeChild(m_tabs);
    SchemeChild(m_lists);
    SchemeChild(m_charts);
    if (m_pane) m_pane->changeScheme();
}

}  // namespace kiv::screens
