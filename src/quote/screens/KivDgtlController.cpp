/*
 * Fills a grid with chart cells, gives each the watch-list security of the same index, and starts
 * or stops them as the panel is shown or hidden. Loading the view fixes the grid, then one child
 * is made per place, laid out and fed. Show and hide events reach viewDidAppear and
 * viewDidDisappear through the filter on the root widget, and m_appeared makes a repeated notice
 * do nothing. Each real showing gathers the securities again before the cells are told that they
 * appear.
 */
#include "quote/screens/KivDgtlController.h"

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/ComposedScreens.h"
#include "quote/screens/KivFxZstViewController.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/ZQNameCache.h"

namespace kiv::screens {

namespace {

// The watch-list of the delegate's session bridge and the program's name
// cache, for what the caller left out.
DgtlSources Completed(DgtlSources sources, KIVCoreSDKDelegate* delegate) {
    // Each source is filled in separately, so a caller may supply just one. The delegate is
    // captured as a plain pointer and asked for its bridge at every request, so it must outlive
    // the sources; without a bridge the answer is an invalid QVariant.
    if (!sources.operate) {
        sources.operate = [delegate](const QVariantMap& request) {
            SessionMgrBridge* bridge = delegate ? delegate->GetSessionMgr() : nullptr;
            return bridge ? bridge->OperateZXG(request) : QVariant();
        };
    }
    if (!sources.nameOf) {
        sources.nameOf = [](const QString& code, int setcode) {
            return ZQNameCache::sharedInstance().GetZQName(code, static_cast<std::uint32_t>(setcode));
        };
    }
    return sources;
}

}  // namespace

KivDgtlController::KivDgtlController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                     const std::optional<QVariantMap>& param, PanelCore* core, DgtlSources sources)
    : KivMacBaseViewController(delegate, std::move(item), param),
      m_core(core),
      m_sources(Completed(std::move(sources), delegate)) {}

KivDgtlController::~KivDgtlController() = default;

QWidget* KivDgtlController::loadView() {
    auto* root = new QWidget;
    PaintSkinBackground(root, "GGKLandscapeMode", "BackColor");
    m_gg.clear();
    m_custom = m_core ? m_core->GetCustomSetting() : nullptr;
    m_zxgarr.clear();
    m_grid = DgtlGridFor(m_sdkdelegate() ? m_sdkdelegate()->GetMainViewHeight() : 0);
    root->installEventFilter(this);
    return root;
}

bool KivDgtlController::eventFilter(QObject* watched, QEvent* event) {
    ForwardShowHide(*this, watched, event);
    return KivMacBaseViewController::eventFilter(watched, event);
}

void KivDgtlController::viewDidLoad() {
    for (int i = 0; i < m_grid.count(); ++i) {
        auto cell = MakeChildScreen(*this, "KivFxZstViewController", iteminfo());
        if (auto* chart = As<KivFxZstViewController>(cell)) {
            // Set before the cell is laid out, because its ResetFrame reads the flag to reserve
            // the title bar's 40 points.
            chart->m_btitleflag = true;
            PlaceChildView(cell.get(), view());
            chart->HideFtflag(true);
        } else {
            PlaceChildView(cell.get(), view());
        }
        // Pushed even when null, so that a cell's index stays both its grid place and the index of
        // its security.
        m_cells.push_back(std::move(cell));
    }
    viewDidLayout();
    loadZXGGroups();
}

void KivDgtlController::viewDidLayout() {
    const QSizeF panel(view()->size());
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        SetChildFrame(m_cells[i].get(), DgtlCellFrame(m_grid, static_cast<int>(i), panel));
}

void KivDgtlController::loadZXGGroups() {
    const QString group = m_custom ? m_custom->m_zxgGroupName() : QStringLiteral("zxg");
    m_zxgarr = GatherDgtlSecurities(m_sources, group, m_grid.count());
    for (std::size_t k = 0; k < m_cells.size(); ++k) {
        auto* chart = As<KivFxZstViewController>(m_cells[k]);
        // With 12 cells and 5 securities, cells 0 to 4 are fed and 5 to 11 lose the flag. The flag
        // has to be set before GiveSecurity, since the chart hands securities to its title bar
        // only while it is on. It moves nothing by itself: the bar appears or goes at the cell's
        // next ResetFrame.
        const bool fed = static_cast<qsizetype>(k) < m_zxgarr.size();
        if (chart) chart->m_btitleflag = fed;
        if (fed) GiveSecurity(m_cells[k], {m_zxgarr[static_cast<qsizetype>(k)]});
    }
}

void KivDgtlController::OnPushVC(const QVariantMap& msg) {
    if (msg.value(QString::fromLatin1(kivmsg::MSGTYPE)).toString() == QLatin1String(kivmsg::GGVIEW))
        m_gg = msg.value(QString::fromLatin1(kivmsg::PARAM0)).toMap();
}

void KivDgtlController::viewDidAppear() {
    // Shown by its container and told by its page alike: once.
    if (m_appeared) return;
    m_appeared = true;
    if (m_sdkdelegate()) m_sdkdelegate()->setM_fGgtitlex(0);
    // Comes before the cells appear, because the title flags set here decide whether a cell starts
    // its title bar's timer.
    loadZXGGroups();
    for (const auto& cell : m_cells) AppearChild(cell);
}

void KivDgtlController::viewDidDisappear() {
    if (!m_appeared) return;
    m_appeared = false;
    for (const auto& cell : m_cells) DisappearChild(cell);
}

void KivDgtlController::changeScheme() {
    if (isViewLoaded()) PaintSkinBackground(view(), "GGKLandscapeMode", "BackColor");
    for (const auto& cell : m_cells) SchemeChild(cell);
}

}  // namespace kiv::screens
