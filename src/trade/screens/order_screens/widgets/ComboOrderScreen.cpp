/*
 * Holds a composite page together by relaying messages, appearance, scheme and size between the
 * page and its panels. loadView sets up the refresh timer, the observers and the panel height;
 * adopted panels then report back through OnPushVC, which hands a security to the book and chart
 * and a price to the subclass. The timer, logins and sent orders all lead to OnWebTime. A panel
 * may be null, so the relays check before they call.
 */
#include "trade/screens/order_screens/widgets/ComboOrderScreen.h"

#include "trade/screens/order_screens/ComboMessage.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivSizeSet.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

ComboOrderScreen::ComboOrderScreen(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                   const std::optional<QVariantMap>& param, KivOrderScreenParts parts)
    : KivMacBaseViewController(delegate, std::move(item), param), m_parts(std::move(parts)) {}

ComboOrderScreen::~ComboOrderScreen() {
    // The timer and the observers hold callbacks on this object, so both are ended before the
    // members they use are destroyed.
    m_timer.stop();
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(this);
}

QWidget* ComboOrderScreen::loadView() {
    QWidget* root = MakeTradeRootView();
    m_appearance.watch(root);
    // Runs from the build on, even before the page appears; viewDidDisappear stops it, and
    // viewDidAppear starts it again only when it is idle.
    m_timer.start(kRefreshInterval, [this] { OnWebTime(); });
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.addObserver(this, QString::fromLatin1(kiv::notifications::MSG_LOGIN_OK),
                       [this](const auto&) { OnLoginSuc(); });
    centre.addObserver(this, QString::fromLatin1(kiv::notifications::MSG_WT_SEND), [this](const auto&) { OnWtSend(); });
    // Read once per build, so frames() keeps using this height afterwards. A ConfirmHeight of 30
    // gives 7 x 30 + 70 = 280.
    m_panelHeight = ComboPanelHeight(
        KivSizeSet::sharedInstance().GetSize(QStringLiteral("TradeComponent"), QStringLiteral("ConfirmHeight")));
    return root;
}

void ComboOrderScreen::adopt(KivMacBaseViewController& panel) {
    // Set before the panel's view is asked for, so that a message the panel sends from then on
    // already reaches the page.
    panel.setVcdelegate(this);
    panel.setParentvc(this);
    QWidget* panelView = panel.view();
    panelView->setParent(view());
    // QWidget::setParent hides the widget, so it must be shown again explicitly.
    panelView->show();
}

void ComboOrderScreen::makeBookAndChart() {
    if (!m_parts.makeScreen) return;
    m_book = m_parts.makeScreen(QStringLiteral("KivMmpViewController"), m_sdkdelegate(), iteminfo());
    if (m_book) adopt(*m_book);
    m_chart = m_parts.makeScreen(QStringLiteral("KivZstViewController"), m_sdkdelegate(), iteminfo());
    if (m_chart) adopt(*m_chart);
}

std::unique_ptr<KivMacBaseViewController> ComboOrderScreen::makeTabSet(const QString& itemID) {
    if (!m_parts.makeScreen) return nullptr;
    FrameConfigInfo* layout = m_sdkdelegate() ? m_sdkdelegate()->fci() : nullptr;
    // Without a layout the item is null and is still passed to makeScreen, which then decides
    // whether a tab set comes back.
    const KivItemInfoPtr item = layout ? layout->GetFrameItem(itemID) : nullptr;
    auto tabs = m_parts.makeScreen(QStringLiteral("KivTabViewController"), m_sdkdelegate(), item);
    if (tabs) adopt(*tabs);
    return tabs;
}

// Entries may be null. orderPanel() is pure virtual here, so this must not be called from this
// class's constructor or destructor.
std::vector<KivMacBaseViewController*> ComboOrderScreen::panels() const {
    return {orderPanel(), m_book.get(), m_chart.get(), m_up.get(), m_down.get()};
}

void ComboOrderScreen::OnPushVC(const QVariantMap& msg) {
    const ComboMessage message = ReadComboMessage(msg);
    if (message.kind == ComboMessage::Kind::Security) {
        m_gg = message.security;
        // The cast gives null both for a panel that was not made and for one that takes no
        // securities, so either is skipped.
        for (KivMacBaseViewController* panel : {m_book.get(), m_chart.get()})
            if (auto* receiver = dynamic_cast<KivGGInfosReceiver*>(panel))
                receiver->InitWithGGInfos(QVariantList{m_gg});
    } else if (message.kind == ComboMessage::Kind::Price) {
        ChangeOrderPrice(message.price);
    }
}

void ComboOrderScreen::OnWebTime() {
    for (KivMacBaseViewController* tabs : {m_up.get(), m_down.get()})
        if (tabs) tabs->RefreshView();
}

void ComboOrderScreen::viewDidAppear() {
    for (KivMacBaseViewController* panel : panels())
        if (panel) panel->viewDidAppear();
    // Brings the tab sets up to date now; the next timer tick may be up to 60 seconds away.
    OnWebTime();
    if (!m_timer.isActive()) m_timer.start(kRefreshInterval, [this] { OnWebTime(); });
}

void ComboOrderScreen::viewDidDisappear() {
    for (KivMacBaseViewController* panel : panels())
        if (panel) panel->viewDidDisappear();
    m_timer.stop();
}

void ComboOrderScreen::changeScheme() {
    if (isViewLoaded()) PaintTradeBackground(view());
    for (KivMacBaseViewController* panel : panels())
        if (panel) panel->changeScheme();
}

ComboFrames ComboOrderScreen::frames() const {
    // Asking for the size goes through view(), so an unbuilt page answers with empty frames first.
    if (!isViewLoaded()) return {};
    const QSize size = const_cast<ComboOrderScreen*>(this)->view()->size();
    return compact() ? ComboCompactFrames(size, m_panelHeight) : ComboFullFrames(size, m_panelHeight);
}

void ComboOrderScreen::viewDidLayout() {
    if (!isViewLoaded()) return;
    const ComboFrames f = frames();
    const auto place = [](KivMacBaseViewController* panel, const QRect& frame) {
        if (panel) panel->view()->setGeometry(frame);
    };
    place(orderPanel(), f.order);
    place(m_book.get(), f.book);
    place(m_chart.get(), f.chart);
    place(m_up.get(), f.upper);
    place(m_down.get(), f.lower);
}
