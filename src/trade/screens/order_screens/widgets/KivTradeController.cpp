/*
 * Hosts the older order form and, for a collateral transfer, the entry view that covers it.
 * loadView makes the root and subscribes to logins and picks; viewDidLoad creates the form and, if
 * needed, the entry view. Picks then pass through one of two filters to the form's SetZqInfo. The
 * form's alpha doubles as the lock state: 0 while covered, 1 once the shareholder codes have
 * arrived.
 */
#include "trade/screens/order_screens/widgets/KivTradeController.h"

#include <QWidget>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

const QString kSellScreen = QStringLiteral("ComboJY_Sell2");

}  // namespace

// The run tag is read through iteminfo() because item has already been moved into the base by
// then.
KivTradeController::KivTradeController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                       const std::optional<QVariantMap>& param, KivOrderScreenParts parts)
    : KivMacBaseViewController(delegate, std::move(item), param),
      m_parts(std::move(parts)),
      m_runTag(ReadTradeMainRunTag(iteminfo() ? iteminfo()->runTag() : QString())) {}

// The observers' callbacks capture this, so they must be removed before the object goes.
KivTradeController::~KivTradeController() { kiv::platform::NotificationCenter::defaultCenter().removeObserver(this); }

void KivTradeController::observe(const char* name,
                                 void (KivTradeController::*handler)(const kiv::platform::Notification&)) {
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(name),
        [this, handler](const kiv::platform::Notification& notification) { (this->*handler)(notification); });
}

QWidget* KivTradeController::loadView() {
    QWidget* root = MakeTradeRootView();
    m_appearance.watch(root);
    KIVCoreSDKDelegateios* core = m_sdkdelegate() ? m_sdkdelegate()->quoteCore() : nullptr;
    m_custom = core ? core->GetCustomSetting() : nullptr;
    m_bappearflag_ = false;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_LOGIN_OK), [this](const auto&) { OnLoginSuc(); });
    observe(kiv::notifications::NOTIFY_ZQDM_CHANGE, &KivTradeController::OnNotifyChangeZqdm);
    observe(kiv::notifications::NOTIFY_ZJGF_ZQDM_CHANGE, &KivTradeController::OnNotifyChangeZqdm1);
    observe(kiv::notifications::NOTIFY_ZJGF_TAB_ZQDM_CHANGE, &KivTradeController::OnNotifyChangeZqdm1);
    return root;
}

// False as well when there is no quote core and therefore no settings.
bool KivTradeController::isVolq() const { return m_custom && m_custom->m_qsjc() == QLatin1String("VOLQ"); }

void KivTradeController::viewDidLoad() {
    if (m_parts.makeWtForm)
        m_form = m_parts.makeWtForm(m_sdkdelegate(), m_runTag.tag, m_runTag.tradeType, m_runTag.hostType);
    // Without a form the entry view is not made either, as it would have nothing to unlock.
    if (!m_form) return;
    m_formView = m_form->view();
    m_formView->setParent(view());
    m_form->setVcdelegate(vcdelegate());
    m_formView->show();
    if (m_runTag.collateralTransfer() && m_parts.makeDbpLockView) m_lock = m_parts.makeDbpLockView(m_sdkdelegate());
    if (m_lock) {
        m_lockView = m_lock->view();
        m_lockView->setParent(view());
        // Must come before the confirmation below: the answer comes back through this delegate, in
        // tradeDBPHZunlockscreen.
        m_lock->setTradeDelegate(this);
        if (isVolq()) {
            // Kept, unseen, for the answer of its query.
            m_lockView->hide();
            m_lock->doneButtonClick2();
        } else {
            // Made transparent, not hidden: locked() and the pick filter recognise the covered
            // form by an alpha of exactly 0.
            kiv::platform::setAlphaValue(m_formView, 0);
            m_lockView->raise();
            m_lockView->show();
        }
    }
    viewDidLayout();
}

void KivTradeController::viewDidLayout() {
    if (!isViewLoaded()) return;
    const QRect whole = view()->rect();
    if (m_formView) m_formView->setGeometry(whole);
    if (m_lockView) m_lockView->setGeometry(whole);
}

// Needs both signs, a transparent form and an entry view not hidden. isHidden tells whether the
// view itself was hidden, so the result does not depend on the parent being on screen.
bool KivTradeController::locked() const {
    return m_formView && kiv::platform::alphaValue(m_formView) == 0.0 && m_lockView && !m_lockView->isHidden();
}

void KivTradeController::tradeDBPHZunlockscreen(const QVariantList& list, const QString& ptzh, const QString& ptmm) {
    // The codes go to the form in both editions; the steps after the return only undo the
    // covering, which VOLQ never had.
    if (KivTradeWtForm* form = m_wtview()) form->getDBPHZGDDMData(list, ptzh, ptmm);
    if (isVolq()) return;
    if (m_formView) kiv::platform::setAlphaValue(m_formView, 1);
    // The view stays the screen's, out of sight: it answers logins and
    // scheme changes still.
    if (m_lockView) m_lockView->hide();
}

void KivTradeController::OnNotifyChangeZqdm(const kiv::platform::Notification& notification) {
    // A pick that arrives while the screen is away or locked is dropped, not kept for later.
    if (!isViewLoaded() || !OrderScreenShown(view(), m_bappearflag_) || !m_formView ||
        kiv::platform::alphaValue(m_formView) == 0.0)
        return;
    InitWithGGInfos(QVariantList{notification.object});
}

void KivTradeController::InitWithGGInfos(const QVariantList& ggInfos) {
    KivTradeWtForm* form = m_wtview();
    // Tests the view again, without the appearance flag, because callers can come here directly
    // and not by the notification.
    if (!isViewLoaded() || !OrderScreenShown(view()) || ggInfos.isEmpty() || !form) return;
    const QVariantMap first = ggInfos.front().toMap();
    // The source grid travels as a plain address and is only compared, never dereferenced. A pick
    // without "userinfo" passes; one from grid A is refused when the form is paired with grid B.
    const QVariant grid = first.value(QStringLiteral("userinfo"));
    // A pick of another grid than the form's own is not for this form.
    if (grid.isValid() && grid.value<void*>() != form->m_queryDelegate()) return;
    form->SetZqInfo(first);
}

void KivTradeController::OnNotifyChangeZqdm1(const kiv::platform::Notification& notification) {
    // Holdings picks are for the sell screen alone, and there only for its own host type: one that
    // reads as 3 is ignored by a screen whose holdingsHostType is 2.
    if (!iteminfo() || iteminfo()->itemID() != kSellScreen) return;
    const QVariantMap security = notification.object.toMap();
    if (TextIntValue(security.value(QStringLiteral("hosttype")).toString()) != m_runTag.holdingsHostType) return;
    InitWithGGInfos1(QVariantList{security});
}

// Has no visibility test, unlike InitWithGGInfos, so a holding reaches the form before its screen
// is turned to.
void KivTradeController::InitWithGGInfos1(const QVariantList& ggInfos) {
    if (KivTradeWtForm* form = m_wtview(); form && !ggInfos.isEmpty()) form->SetZqInfo(ggInfos.front().toMap());
}

void KivTradeController::SetQueryDelegate(QWidget* grid) {
    if (KivTradeWtForm* form = m_wtview()) form->setM_queryDelegate(grid);
}

void KivTradeController::OnLoginSuc() {
    // m_dbphzlockview() depends on the view's existence, not its visibility, so an entry view
    // hidden after unlocking still hears of the login.
    if (KivDbpLockView* lock = m_dbphzlockview()) lock->OnUserLogin();
    if (KivTradeWtForm* form = m_wtview()) form->OnUserLogin();
}

void KivTradeController::ChangeWtPrice(const QString& price) {
    if (KivTradeWtForm* form = m_wtview()) form->ChangeWtPrice(price);
}

void KivTradeController::changeScheme() {
    if (isViewLoaded()) PaintTradeBackground(view());
    if (KivDbpLockView* lock = m_dbphzlockview()) lock->changeScheme();
    if (KivTradeWtForm* form = m_wtview()) form->changeScheme();
}

void KivTradeController::viewDidAppear() {
    m_bappearflag_ = true;
    if (KivDbpLockView* lock = m_dbphzlockview()) lock->viewDidAppear();
    if (KivTradeWtForm* form = m_wtview()) form->viewDidAppear();
}

void KivTradeController::viewDidDisappear() {
    // Cleared first, so that from here on the pick filter refuses NOTIFY_ZQDM_CHANGE.
    m_bappearflag_ = false;
    if (KivTradeWtForm* form = m_wtview()) {
        form->changeScheme();
        form->viewDidDisappear();
    }
}
