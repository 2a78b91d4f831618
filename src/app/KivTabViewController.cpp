/*
 * Shows one child screen at a time under a strip of tabs, building each child when its tab is
 * first chosen and keeping it afterwards. Slots of m_VCArr, tab titles and the item's children
 * share one index, and an empty slot means a child not built yet. Clicks and SelectIndex both end
 * in segmentAction, which takes the old view out and puts the new one in. The last security
 * received is remembered, so a stock child shown later can be given it.
 */
#include "app/KivTabViewController.h"

#include <functional>

#include "app/KivMsgRouting.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/BackgroundFill.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

const QString kSellItemID = QStringLiteral("ComboJY_Sell2");
constexpr int kNoHostType = -999;

// An unset colour leaves the bar's present one untouched.
void setColour(const KivColour& colour, const std::function<void(const QColor&)>& apply) {
    if (colour) apply(toQColor(*colour));
}

void paintBackground(QWidget* view) {
    fillBackground(
        view, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("BackColor"))));
}

}  // namespace

KivTabViewController::KivTabViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param) {
    // Without a quote core these settings are not fetched, so each later use tests its pointer
    // first.
    if (KIVCoreSDKDelegateios* core = delegate ? delegate->quoteCore() : nullptr) {
        m_custom = core->GetCustomSetting();
        m_posInfo = core->GetPosInfo();
        m_colorInfo = core->GetColorInfo();
    }
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE,
        [this](const kiv::platform::Notification& notification) { OnNotifyChangeZqdm1(notification); });
}

KivTabViewController::~KivTabViewController() = default;

QWidget* KivTabViewController::loadView() { return new QWidget; }

void KivTabViewController::viewDidLoad() {
    // Filled once the view is under its host, whose colour it may share.
    paintBackground(view());
    const KivItemInfoPtr& item = iteminfo();
    if (!item || !item->childItems() || item->childItems()->isEmpty()) return;
    const bool underline = m_colorInfo && m_colorInfo->GGBAR_UnderlineColor_Alpha() == 1.0f;
    m_segment = new IndicatorTabStrip(QStringList(), underline ? 1 : 2, nullptr, view());
    if (m_custom) m_segment->m_fiosverison = m_custom->fiosversion();
    m_segment->blineflag = false;
    m_segment->linecolor = Qt::transparent;
    m_segment->m_fmaxwidth = 120;
    if (m_posInfo)
        m_segment->setFont(kivFontOfSize(m_posInfo->GGBAR_Font(), static_cast<int>(m_posInfo->GGBAR_FontBold()) != 0));
    m_segment->selectionIndicatorMode = 0;
    m_segment->segmentEdgeInset = QMarginsF(6, 0, 6, 0);
    m_segment->selectionIndicatorHeight = 2;
    applyBarColours();
    // Selected before its action is connected: the first page is made
    // below, not by the bar.
    m_segment->setSelectedIndex(initialIndex());
    QObject::connect(m_segment, &IndicatorTabStrip::actionSent, this,
                     [this](IndicatorTabStrip* bar) { segmentAction(bar); });
    QStringList titles;
    for (const KivItemInfoPtr& child : *item->childItems()) {
        const QString title = child ? child->title() : QString();
        titles.append(KivUtil::F(title).value_or(title));
        // Pushed for null children too, which keeps slot, tab and child indexes equal.
        m_VCArr.push_back(nullptr);
    }
    m_segment->setSectionTitles(titles);
    m_segment->show();
    // Set before the first child is attached, because childArea starts below this height.
    setM_tabbarHeight(kTabBarHeight);

    const auto index = static_cast<std::size_t>(m_segment->selectedIndex());
    // CreateMasterVC yields null for an index outside the children, so the write to m_VCArr below
    // is reached only with a valid slot.
    if (auto child = CreateMasterVC(static_cast<qint64>(index))) {
        child->m_bgggnflag = m_bgggnflag;
        child->setVcdelegate(this);
        child->setParentvc(this);
        m_curVC = child.get();
        m_VCArr[index] = std::move(child);
        attach(*m_curVC);
    }
}

// The first tab to select: normally 0. When m_bchangeggflag is set, it is the position of the
// "bk_history" child within the layout item "ZXZJLL", not within this screen's own item. The flag
// is cleared on reading, so the request counts once.
int KivTabViewController::initialIndex() {
    if (!m_bchangeggflag) return 0;
    m_bchangeggflag = false;
    FrameConfigInfo* layout = m_sdkdelegate() ? m_sdkdelegate()->fci() : nullptr;
    const KivItemInfoPtr history = layout ? layout->GetFrameItem(QStringLiteral("ZXZJLL")) : nullptr;
    if (!history || !history->childItems()) return 0;
    const KivItemInfoList& children = *history->childItems();
    for (int i = 0; i < children.size(); ++i) {
        const KivItemInfoPtr& child = children[i];
        if (child && child->type() == QLatin1String("HQMG") && child->zones() && !child->zones()->isEmpty() &&
            child->zones()->front() == QLatin1String("bk_history"))
            return i;
    }
    return 0;
}

void KivTabViewController::applyBarColours() {
    if (!m_colorInfo || !m_segment) return;
    IndicatorTabStrip* bar = m_segment;
    setColour(m_colorInfo->GGBAR_BtnbackColor(), [bar](const QColor& c) { bar->setBackgroundColor(c); });
    setColour(m_colorInfo->GGBAR_BtnbackColor_Sel(), [bar](const QColor& c) { bar->setSelectLableBackgroundColor(c); });
    setColour(m_colorInfo->GGBAR_BtnTxtColor(), [bar](const QColor& c) { bar->setTextColor(c); });
    setColour(m_colorInfo->GGBAR_BtnTxtColor_Sel(), [bar](const QColor& c) { bar->setSelectLableTextColor(c); });
    setColour(m_colorInfo->GGBAR_UnderlineColor(), [bar](const QColor& c) { bar->setSelectionIndicatorColor(c); });
    setColour(m_colorInfo->GGBAR_UnderlineColor2(), [bar](const QColor& c) { bar->setUnderLineColor(c); });
    setColour(m_colorInfo->GGBAR_UplineColor(), [bar](const QColor& c) { bar->setUpLineColor(c); });
}

// Lays out again at once if the view exists; otherwise the new height waits for the first layout.
void KivTabViewController::setM_tabbarHeight(quint64 height) {
    m_tabbarHeight_ = height;
    if (isViewLoaded()) viewDidLayout();
}

// The space left under the bar. A view of 800 by 600 with a bar of 30 gives (0, 30, 800, 570); a
// view lower than the bar gives height 0, not a negative one.
QRect KivTabViewController::childArea() const {
    if (!isViewLoaded()) return {};
    QWidget* container = const_cast<KivTabViewController*>(this)->view();
    const int top = static_cast<int>(m_tabbarHeight_);
    return QRect(0, top, container->width(), std::max(0, container->height() - top));
}

// Keeps a strip free at the right of the tabs. It narrows only the bar: with an inset of 100, an
// 800-point view has a 700-point bar over a child still 800 wide.
void KivTabViewController::setTabBarRightInset(int inset) {
    m_tabBarRightInset = std::max(0, inset);
    if (isViewLoaded()) viewDidLayout();
}

void KivTabViewController::viewDidLayout() {
    if (!m_segment) return;
    m_segment->setFrame(
        QRect(0, 0, std::max(0, view()->width() - m_tabBarRightInset), static_cast<int>(m_tabbarHeight_)));
    if (m_curVC) m_curVC->view()->setGeometry(childArea());
}

// Sizes the child before showing it. This also serves children that were taken out earlier, as
// viewIn puts their view under this one again.
void KivTabViewController::attach(KivMacBaseViewController& child) {
    QWidget* childView = child.viewIn(view());
    childView->setGeometry(childArea());
    childView->show();
}

// Null both for an index out of range and for a tab whose child is not built yet.
KivMacBaseViewController* KivTabViewController::slotAt(int index) const {
    return index >= 0 && index < slotCount() ? m_VCArr[static_cast<std::size_t>(index)].get() : nullptr;
}

std::unique_ptr<KivMacBaseViewController> KivTabViewController::CreateMasterVC(qint64 index) {
    const KivItemInfoPtr& item = iteminfo();
    if (!item || !item->childItems() || index < 0 || index >= item->childItems()->size() || !m_sdkdelegate())
        return nullptr;
    return m_sdkdelegate()->CreateViewController(item->childItems()->at(index), std::nullopt);
}

void KivTabViewController::segmentAction(IndicatorTabStrip* bar) {
    if (!bar) return;
    const int index = static_cast<int>(bar->selectedIndex());
    // A repeated call for the same tab ends here, before the shown child is taken out.
    if (index == m_nlastindex) return;
    if (m_curVC) {
        // Only the view is detached, which also hides it; the controller stays in its slot with
        // its state. m_curVC is cleared here so that the early returns below leave no pointer to a
        // child that is off screen.
        m_curVC->view()->setParent(nullptr);
        m_curVC = nullptr;
    }
    m_nlastindex = index;
    if (index < 0 || index >= slotCount()) return;
    auto& slot = m_VCArr[static_cast<std::size_t>(index)];
    if (!slot) {
        auto child = CreateMasterVC(index);
        if (!child) return;
        child->m_bgggnflag = m_bgggnflag;
        slot = std::move(child);
    }
    m_curVC = slot.get();
    // A child shown by a switch reports past the container, to its parent;
    // a container without one (a page's root) keeps the child's messages.
    m_curVC->setVcdelegate(vcdelegate() ? vcdelegate() : this);
    m_curVC->setParentvc(this);
    attach(*m_curVC);

    // A stock child gets the remembered security on every switch, since InitWithGGInfos passes
    // over children that are not shown.
    if (!m_sdkdelegate() || !m_sdkdelegate()->IsKivMacGGViewController(m_curVC)) return;
    QVariantMap security;
    if (!curcode().isEmpty()) security.insert(QLatin1String(kivmsg::ZQCODE), curcode());
    security.insert(QLatin1String(kivmsg::ZQSETCODE), static_cast<qulonglong>(cursetcode()));
    // Set codes 0 and 1 give target 0; from 2 upwards it is 1.
    security.insert(QLatin1String(kivmsg::TARGET), cursetcode() < 2 ? 0 : 1);
    if (auto* receiver = dynamic_cast<KivGGInfosReceiver*>(m_curVC)) receiver->InitWithGGInfos(QVariantList{security});
}

// Selects a tab from code. A new index moves the bar and runs the switch directly; the index
// already selected refreshes its child instead of building it again. Indexes without a title are
// ignored.
void KivTabViewController::SelectIndex(int index) {
    if (!m_segment || index < 0 || index >= m_segment->sectionTitles().size()) return;
    if (index != m_segment->selectedIndex()) {
        m_segment->setSelectedIndex(index);
        segmentAction(m_segment);
        return;
    }
    if (!m_curVC) return;
    m_segment->setSelectedIndex(index);
    if (m_curVC) m_curVC->RefreshView();
}

void KivTabViewController::RefreshView() {
    if (m_curVC) m_curVC->RefreshView();
}

// Remembers the first security for later switches, then hands the whole list to the stock child on
// show. The code is stored before the delegate is tested, so it is kept even when nothing can be
// forwarded. An empty list changes nothing.
void KivTabViewController::InitWithGGInfos(const QVariantList& ggInfos) {
    if (ggInfos.isEmpty()) return;
    const QVariantMap first = ggInfos.front().toMap();
    setCurcode(first.value(QLatin1String(kivmsg::ZQCODE)).toString());
    setCursetcode(static_cast<std::uint64_t>(TextInt64Value(first.value(QLatin1String(kivmsg::ZQSETCODE)).toString())));
    if (!m_sdkdelegate()) return;
    for (const auto& slot : m_VCArr) {
        if (!slot || !m_sdkdelegate()->IsKivMacGGViewController(slot.get()) || !IsShownChild(*slot)) continue;
        if (auto* receiver = dynamic_cast<KivGGInfosReceiver*>(slot.get())) receiver->InitWithGGInfos(ggInfos);
    }
}

void KivTabViewController::OnPushVC(const QVariantMap& msg) {
    const QString type = msg.value(QLatin1String(kivmsg::MSGTYPE)).toString();
    // These two types go unchanged to the container's own delegate and are dropped if it has none;
    // the rest are relayed among the children.
    if (type == QLatin1String(kivmsg::ResizeWeb) || type == QLatin1String(kivmsg::ZSFXT_ZOOM)) {
        if (KivVCProtocol* parent = vcdelegate()) parent->OnPushVC(msg);
        return;
    }
    if (!m_sdkdelegate()) return;
    std::vector<KivMacBaseViewController*> built;
    // Tabs not built yet go in as null, so positions in this list still match the tab indexes.
    for (const auto& slot : m_VCArr) built.push_back(slot.get());
    RelayContainerMsg(*m_sdkdelegate(), *this, built, msg, true);
}

// Covers web pages on hidden tabs as well, so they have the right size before they are shown
// again. The cast of an empty slot gives null and is skipped.
void KivTabViewController::ResetViewSize() {
    for (const auto& slot : m_VCArr) {
        auto* page = dynamic_cast<KivWebPageScreen*>(slot.get());
        if (!page) continue;
        slot->view()->setGeometry(childArea());
        page->ResetViewSize();
    }
}

// Null until the first tab's child has been built, and also when that child offers no query view.
QWidget* KivTabViewController::GetFirstTabView() {
    auto* source = dynamic_cast<KivQueryViewSource*>(slotAt(0));
    return source ? source->GetQueryView() : nullptr;
}

// Brings the sell tab forward when the notification is meant for its host type. A view with alpha
// 0 counts as hidden and does not react.
void KivTabViewController::OnNotifyChangeZqdm1(const kiv::platform::Notification& notification) {
    if (!isViewLoaded() || kiv::platform::alphaValue(view()) == 0.0) return;
    const KivItemInfoPtr& item = iteminfo();
    if (!item || !item->childItems()) return;
    const KivItemInfoList& children = *item->childItems();
    int sellIndex = -1;
    for (int i = 0; i < children.size() && sellIndex < 0; ++i)
        if (children[i] && children[i]->itemID() == kSellItemID) sellIndex = i;
    if (sellIndex < 0) return;

    const int hostType = TextIntValue(notification.object.toMap().value(QStringLiteral("hosttype")).toString());
    const QStringList runTag = children[sellIndex]->runTag().split(QLatin1Char(','));
    // The third comma-separated field of the run tag is the host type: "a,b,3" gives 3, while
    // "a,b" gives -999, which differs from any ordinary type and so ends the method at the next
    // test.
    const int itemHostType = runTag.size() >= 3 ? TextIntValue(runTag[2]) : kNoHostType;
    if (hostType != itemHostType) return;
    // Read before SelectIndex, which fills the slot.
    const bool builtNow = slotAt(sellIndex) == nullptr;
    SelectIndex(sellIndex);
    // A child built just now did not exist when the notification went out, so its content is
    // posted again under the tab's own name. A child that was already there causes no second post.
    if (builtNow)
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            kiv::notifications::NOTIFY_ZJGF_TAB_ZQDM_CHANGE, notification.object);
}

void KivTabViewController::changeScheme() {
    if (!isViewLoaded()) return;
    paintBackground(view());
    applyBarColours();
    if (m_segment) m_segment->update();
    // Built children on hidden tabs change too; switching back to them later does not apply the
    // scheme.
    for (const auto& slot : m_VCArr)
        if (slot) slot->changeScheme();
}
