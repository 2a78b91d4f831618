/*
 * Runs an order model and an order form as one screen. The constructor reads the side and host
 * type from the run tag and obtains the pair; viewDidLoad configures both and puts the form in a
 * scroll view. Securities from the form, a container or a notification all end in makeCurrent,
 * which fills the model before it refreshes the form. The appear flag gates the notifications, and
 * m_isNotificated marks the first disappearance after a load.
 */
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"

#include <cmath>

#include <QScrollArea>
#include <QScrollBar>

#include "trade/screens/order_screens/OrderScreenLayout.h"
#include "trade/screens/order_screens/TradeRunTag.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/widgets/OverlayScrollers.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/NumberText.h"

namespace {

bool isOneOf(const QString& id, std::initializer_list<const char*> ids) {
    for (const char* one : ids)
        if (id == QLatin1String(one)) return true;
    return false;
}

// The screens shown on their own, whose form keeps the narrow row gap.
bool ownPage(const QString& id) {
    return isOneOf(id, {"AStockJY_Buy", "AStockJY_Sell", "AStockJY_Buy_XJWT", "AStockJY_Sell_XJWT",
                        "AStockJY_Buy_KCBPHDJWT", "AStockJY_Sell_KCBPHDJWT"});
}

// Unlike the row gap, this switch also covers the "ComboJY_" ids, so it holds for a form inside a
// composite page too.
bool limitOnly(const QString& id) {
    return isOneOf(id, {"AStockJY_Buy_XJWT", "AStockJY_Sell_XJWT", "ComboJY_Buy_XJWT", "ComboJY_Sell_XJWT"});
}

bool afterHoursOnly(const QString& id) {
    return isOneOf(
        id, {"AStockJY_Buy_KCBPHDJWT", "AStockJY_Sell_KCBPHDJWT", "ComboJY_Buy_KCBPHDJWT", "ComboJY_Sell_KCBPHDJWT"});
}

}  // namespace

KivAStockMRMCViewController_V2::KivAStockMRMCViewController_V2(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                                               const std::optional<QVariantMap>& param,
                                                               KivOrderScreenParts parts)
    : KivStockMRMCViewController(delegate, std::move(item), param), m_parts(std::move(parts)) {
    // Without an item the tag is empty, which gives a buy screen of host type 0.
    const AStockRunTag tag = ReadAStockRunTag(iteminfo() ? iteminfo()->runTag() : QString());
    setViewType(tag.viewType);
    setHostType(tag.hostType);
    if (m_parts.makeAStockPair) m_pair = m_parts.makeAStockPair(m_sdkdelegate());
    // The side goes to the model here only; viewDidLoad and makeCurrent set the other fields but
    // not this one.
    if (m_pair.manager) m_pair.manager->setVtype(viewType());
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::NOTIFY_ZQDM_CHANGE),
        [this](const kiv::platform::Notification& notification) { OnNotifyChangeZqdm(notification); });
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE),
        [this](const kiv::platform::Notification& notification) { OnNotifyChangeZqdm1(notification); });
}

KivAStockMRMCViewController_V2::~KivAStockMRMCViewController_V2() {
    // Observation ends first, so no notification can start new requests once cleandata has stopped
    // the model. The call below runs this class's own cleandata, as virtual calls in a destructor
    // do.
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(this);
    cleandata();
}

QWidget* KivAStockMRMCViewController_V2::loadView() {
    QWidget* root = MakeTradeRootView();
    m_appearance.watch(root);
    return root;
}

// The observers exist from the constructor on, so a notification can come before the view is
// built; the null given here lets the handlers test for that without calling view().
QWidget* KivAStockMRMCViewController_V2::loadedView() { return isViewLoaded() ? view() : nullptr; }

void KivAStockMRMCViewController_V2::viewDidLoad() {
    AStockScreenManager* model = m_pair.manager.get();
    AStockScreenForm* form = m_pair.form.get();
    // With half a pair the scroll area is never made, and viewDidLayout then returns early.
    if (!model || !form) return;
    const QString id = iteminfo() ? iteminfo()->itemID() : QString();
    if (ownPage(id)) form->setM_fspan(5);
    form->setVp_delegate(this);
    model->setM_bonlyxjflag(limitOnly(id));
    model->setM_bkcbphdjflag(afterHoursOnly(id));
    // Comes after the two switches, so that the rebuilt price-mode lists can follow them, and
    // before the form rebuilds its menu. makeCurrent keeps the same order after it sets the star
    // flag.
    model->ReinitSjwtfs();
    form->ReInitBjfsMenu();
    model->setHostType(hostType());
    model->setSttype(stockType());
    model->setQtype_h(0);
    model->setXyZXRZRQ(xyZXRZRQ());
    model->setStrJYMCGDDMFrom1114(QStringLiteral(""));
    model->setCode(QStringLiteral(""));
    model->setExchangeNameCode(0);
    form->setHostType(hostType());
    form->setManager();

    m_scroll = new QScrollArea(view());
    m_scroll->setFrameShape(QFrame::NoFrame);
    // viewDidLayout sizes the form itself: as wide as the page but with a fixed height, so a low
    // page scrolls instead of squeezing the rows.
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Clear: the form draws its own background. (A style sheet here would
    // reach the form's controls and override their colours.)
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    SetOverlayScrollers(*m_scroll, QColor(0, 0, 0, 128), QColor(255, 255, 255, 40));
    // QScrollArea takes ownership of the widget, so the form's view is deleted together with the
    // scroll area.
    m_scroll->setWidget(form->view());
    m_scroll->show();
    const KivSizeSet& sizes = KivSizeSet::sharedInstance();
    // With a LabelSpace of 10 and a ConfirmHeight of 30 this is 20 + 35 + 150 + 50 = 255.
    m_documentHeight =
        AStockDocumentHeight(sizes.GetSize(QStringLiteral("TradeComponent"), QStringLiteral("LabelSpace")),
                             sizes.GetSize(QStringLiteral("TradeComponent"), QStringLiteral("ConfirmHeight")));
    // An earlier layout pass returned without effect, since there was no scroll area yet; this one
    // needs both the area and the document height.
    viewDidLayout();

    if (!m_isNotificated) {
        form->setNotification();
        m_isNotificated = true;
    }
}

void KivAStockMRMCViewController_V2::viewDidLayout() {
    if (!m_scroll) return;
    m_scroll->setGeometry(view()->rect());
    if (QWidget* document = m_scroll->widget())
        document->resize(view()->width(), static_cast<int>(std::lround(m_documentHeight)));
}

// Makes the message's security current. withinScreen takes the name from the message as well and
// keeps the change from the container.
void KivAStockMRMCViewController_V2::makeCurrent(const QVariantMap& msg, bool withinScreen) {
    AStockScreenManager* model = m_pair.manager.get();
    AStockScreenForm* form = m_pair.form.get();
    if (!model || !form) return;
    model->setSttype(stockType());
    model->setHostType(hostType());
    model->setQtype_h(0);
    model->setXyZXRZRQ(xyZXRZRQ());
    model->setStrJYMCGDDMFrom1114(msg.value(QStringLiteral("KEY_GDDM")).toString());
    const QString code = msg.value(QStringLiteral("ZQCODE")).toString();
    // The leading integer of the text; a message without the key gives 0.
    const int setcode = TextIntValue(msg.value(QStringLiteral("ZQSETCODE")).toString());
    model->setCode(code);
    model->setExchangeNameCode(setcode);
    if (withinScreen) model->setM_labelZQName(msg.value(QStringLiteral("ZQNAME")).toString());
    const QString breed = m_parts.breedOf ? m_parts.breedOf(m_sdkdelegate(), setcode, code) : QString();
    // Written for each security, so the flag of the previous one does not linger; without a
    // breedOf function it is cleared.
    model->setBkcbflag(breed == QLatin1String("KCB"));
    model->ReinitSjwtfs();
    form->ReInitBjfsMenu();
    // An empty code still goes into the model and form above and below, but it is neither
    // announced to the container nor requested.
    if (!code.isEmpty() && !withinScreen) {
        if (KivVCProtocol* container = vcdelegate())
            container->OnPushVC(
                {{QStringLiteral("MSGTYPE"), QStringLiteral("GGVIEW")}, {QStringLiteral("PARAM0"), msg}});
    }
    if (!code.isEmpty()) {
        // Set before the requests start; timerUpdate also depends on it, as InitWithGGInfos uses
        // it after this method.
        model->setB_timerStart(true);
        model->startData();
    }
    form->setHostType(hostType());
    form->setManager();
    form->initData();
}

void KivAStockMRMCViewController_V2::OnPushVC(const QVariantMap& msg) { makeCurrent(msg, false); }

void KivAStockMRMCViewController_V2::OnPushVC2(const QVariantMap& msg) { makeCurrent(msg, true); }

void KivAStockMRMCViewController_V2::InitWithGGInfos(const QVariantList& ggInfos) {
    // Being shown is enough here: the appear flag is not consulted, unlike in OnNotifyChangeZqdm.
    if (!OrderScreenShown(loadedView()) || ggInfos.isEmpty() || !m_pair.form) return;
    const QVariantMap first = ggInfos.front().toMap();
    m_pair.form->SetZqInfo(first);
    OnPushVC2(first);
    m_pair.form->ReShowBjfs();
    // Must follow OnPushVC2, which sets the code and the started flag this call depends on; for an
    // empty code no quote is asked.
    m_pair.manager->timerUpdate();
}

void KivAStockMRMCViewController_V2::OnNotifyChangeZqdm(const kiv::platform::Notification& notification) {
    if (!OrderScreenShown(loadedView(), m_bappearflag_)) return;
    const QVariantMap security = notification.object.toMap();
    // One notification passes through makeCurrent twice: this call fills the form and takes the
    // name without telling the container, then OnPushVC announces the security with "GGVIEW".
    InitWithGGInfos(QVariantList{security});
    OnPushVC(security);
}

void KivAStockMRMCViewController_V2::OnNotifyChangeZqdm1(const kiv::platform::Notification& notification) {
    const QVariantMap security = notification.object.toMap();
    const std::int64_t host = TextIntValue(security.value(QStringLiteral("hosttype")).toString());
    // A holding without a host type reads as 0 and so matches only screens of host type 0. On a
    // screen with run tag "1,0,1" a holding of "1" passes and one of "0" is dropped.
    if (host != static_cast<std::int64_t>(hostType())) return;
    OnNotifyChangeZqdm(notification);
}

void KivAStockMRMCViewController_V2::ChangeWtPrice(const QString& price) {
    if (m_pair.form) m_pair.form->ChangeWtPrice(price);
}

void KivAStockMRMCViewController_V2::cleandata() {
    if (m_pair.manager) m_pair.manager->cleandata();
    if (m_pair.form) m_pair.form->cleandata();
}

void KivAStockMRMCViewController_V2::changeScheme() {
    PaintTradeBackground(loadedView());
    if (m_pair.form) m_pair.form->changeScheme();
}

void KivAStockMRMCViewController_V2::viewDidDisappear() {
    // From here until the next viewDidAppear, both notification handlers ignore security changes.
    m_bappearflag_ = false;
    if (m_pair.manager) m_pair.manager->cleandata();
    // Only viewDidLoad sets this flag, so the branch runs once per load; on later disappearances
    // the form keeps the price and quantity entered.
    if (m_isNotificated) {
        cleandata();
        m_isNotificated = false;
    }
}
