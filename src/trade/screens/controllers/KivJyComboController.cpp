/*
 * Runs the trading page: tab screens, an account combo box over their top-right corner and, while
 * locked, a lock view on top. Notifications registered in loadView drive it. Login and quit
 * messages change m_model, and FillZhInfo then rebuilds the combo box from the model's labels and
 * title; lock messages swap the tab container for the lock view and back. A pick in the combo box
 * goes through the model, which posts MSG_LOGIN_OK, a message this page observes too.
 */
#include "trade/screens/controllers/KivJyComboController.h"

#include <chrono>

#include <QKeyEvent>
#include <QPalette>

#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/KeyCodes.h"

namespace {

void Observe(QObject* observer, const char* name, kiv::platform::NotificationCenter::Handler handler) {
    kiv::platform::NotificationCenter::defaultCenter().addObserver(observer, QString::fromLatin1(name),
                                                                   std::move(handler));
}

}  // namespace

void CustonComboBox::focusInEvent(QFocusEvent* event) {
    if (focusDelegate) focusDelegate->getFocus(m_tag);
    QComboBox::focusInEvent(event);
}

void CustonComboBox::keyPressEvent(QKeyEvent* event) {
    const int code = kiv::platform::macKeyPress(*event).keyCode;
    if ((code == kiv::platform::MacKey::Return || code == kiv::platform::MacKey::KeypadEnter) && focusDelegate)
        focusDelegate->getEnter(m_tag);
    // QComboBox's own handler is not called, so arrow keys and typed letters cannot change the
    // selected account; accepting the event also keeps it from passing on to the parent widget.
    event->accept();
}

// The item is copied into the base, not moved, because its id is read again for the model. A null
// item gives an empty id and so host type 0.
KivJyComboController::KivJyComboController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param, KivJyComboParts parts,
                                           KivJyCoreV2& core)
    : KivMacBaseViewController(delegate, item, param),
      m_parts(std::move(parts)),
      m_model(core, KivJyComboModel::HostTypeOfItem(item ? item->itemID() : QString())) {}

KivJyComboController::~KivJyComboController() = default;

QWidget* KivJyComboController::loadView() {
    auto* root = new QWidget;
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"),
                                                                                       QStringLiteral("BackColor"))));
    root->setPalette(palette);
    // From here on a message may come before viewDidLoad has made the tabs and the combo box, so
    // the handlers test those pointers.
    Observe(this, kiv::notifications::MSG_LOGIN_OK, [this](const auto&) { OnLoginSuc(); });
    Observe(this, kiv::notifications::MSG_LOGIN_QUIT,
            [this](const kiv::platform::Notification& note) { OnQuitJy(note.object.toString()); });
    Observe(this, kiv::notifications::MSG_JY_LOCKED, [this](const auto&) { OnLockJy(); });
    Observe(this, kiv::notifications::MSG_UNLOCK_QUIT, [this](const auto&) { OnHideLockView(); });
    Observe(this, kiv::notifications::MSG_UNLOCK_OK, [this](const auto&) { OnHideLockView(); });
    return root;
}

void KivJyComboController::viewDidLoad() {
    if (m_parts.makeTabs) m_tabs = m_parts.makeTabs(m_sdkdelegate(), iteminfo());
    if (m_tabs) {
        m_tabs->setVcdelegate(this);
        m_tabs->setParentvc(this);
        m_tabs->viewIn(view())->show();
    }
    m_combo = new CustonComboBox(view());
    m_combo->setEditable(false);
    m_combo->setTag(kComboTag);
    m_combo->setObjectName(QStringLiteral("KivJyComboBox"));
    // QComboBox emits activated for a user's choice and not for setCurrentIndex; m_filling also
    // drops a signal that comes in the middle of a refill.
    connect(m_combo, &QComboBox::activated, this, [this](int row) {
        if (!m_filling) comboBoxSelectionDidChange(row);
    });
    // Picks up the accounts that logged in before this page began to observe MSG_LOGIN_OK. The
    // OnLoginSuc call after it copies the model's list into the new combo box.
    m_model.TakeLoggedIn();
    OnLoginSuc();
    // The tabs cover the whole page, so the box has to be raised above them to be seen and
    // clicked.
    m_combo->raise();
    m_combo->show();
    viewDidLayout();
}

void KivJyComboController::placeTabs() {
    if (!m_tabs) return;
    const QSize size = view()->size();
    // The container is taller than the page and its lowest strip is clipped: a page 600 high gets
    // a container 640 high.
    m_tabs->view()->setGeometry(0, 0, size.width(), size.height() + kTabsBelow);
}

void KivJyComboController::viewDidLayout() {
    if (!isViewLoaded()) return;
    placeTabs();
    const int width = view()->width();
    // Keeps the box against the right edge: on a page 1000 wide it starts at x = 750.
    if (m_combo) m_combo->setGeometry(width - kComboWidth, 0, kComboWidth, kComboHeight);
    if (m_lock) m_lock->setGeometry(view()->rect());
}

void KivJyComboController::viewDidAppear() {
    // On a locked page only the lock view hears of the appearance; the tabs, the title message and
    // the login timer are all skipped.
    if (m_model.locked()) {
        if (m_lock) m_lock->onviewWillAppear();
        return;
    }
    if (m_tabs) m_tabs->viewDidAppear();
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE), QVariant::fromValue<QObject*>(this),
        QVariantMap{{QStringLiteral("ZQNAME"), QStringLiteral("交易")},
                    {QStringLiteral("ZQVIEWFLAG"), QStringLiteral("0")}});
    // Fires once after half a second. OnLockJy stops it as well, so a page locked in the meantime
    // does not ask for a login either.
    m_popTimer.startOnce(std::chrono::milliseconds(500), [this] { OnPopTradeLogin(); });
    if (m_combo) m_combo->raise();
}

void KivJyComboController::viewDidDisappear() {
    // A page that goes while the timer runs does not pop the login up.
    m_popTimer.stop();
    if (!m_model.locked() && m_tabs) m_tabs->viewDidDisappear();
}

void KivJyComboController::changeScheme() {
    if (isViewLoaded()) {
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(
                                               QStringLiteral("SCGrid"), QStringLiteral("BackColor"))));
        view()->setPalette(palette);
    }
    if (m_tabs) m_tabs->changeScheme();
    if (m_lock) m_lock->changeScheme();
}

void KivJyComboController::OnPushVC(const QVariantMap& msg) {
    // Other message types leave the stored map as it is; a GGVIEW message without a map in PARAM0
    // empties it.
    if (msg.value(QStringLiteral("MSGTYPE")).toString() == QLatin1String("GGVIEW"))
        m_gg = msg.value(QStringLiteral("PARAM0")).toMap();
}

void KivJyComboController::FillZhInfo() {
    if (!m_combo) return;
    m_filling = true;
    m_combo->clear();
    m_combo->addItems(m_model.labels());
    // indexOf gives -1 when the title is not among the labels, as with an empty list, and
    // setCurrentIndex(-1) then leaves nothing selected.
    m_combo->setCurrentIndex(static_cast<int>(m_model.labels().indexOf(m_model.title())));
    m_filling = false;
}

void KivJyComboController::OnLoginSuc() {
    m_model.OnLoginSuc();
    FillZhInfo();
}

void KivJyComboController::OnQuitJy(const QString& object) {
    m_model.OnQuitJy(object);
    FillZhInfo();
}

void KivJyComboController::comboBoxSelectionDidChange(int row) {
    m_model.Select(row, [this] {
        if (m_parts.dealTradeMenu) m_parts.dealTradeMenu();
    });
    // Needed even when Select switched nothing: the box already stands on the picked row, and the
    // refill puts it back on the model's title.
    FillZhInfo();
}

void KivJyComboController::OnPopTradeLogin() {
    if (m_parts.popTradeLogin) m_parts.popTradeLogin(m_model.hostType());
}

void KivJyComboController::OnLockJy() {
    if (!isViewLoaded()) return;
    m_model.setLocked(true);
    m_popTimer.stop();
    // The lock view is made on the first lock; OnHideLockView only hides it, so later locks reuse
    // it and fit it to the page's current size below.
    if (!m_lock && m_parts.makeLockView) {
        m_lock = m_parts.makeLockView(view()->rect(), m_sdkdelegate(), m_model.hostType());
    }
    if (m_lock) {
        m_lock->setParent(view());
        m_lock->setGeometry(view()->rect());
        m_lock->show();
        m_lock->raise();
    }
    if (m_tabs) m_tabs->view()->hide();
    // Locked while on screen: the password field takes the keys typed next,
    // instead of the keyboard wizard showing them in its search field.
    if (m_lock && view()->isVisible()) m_lock->onviewWillAppear();
}

void KivJyComboController::OnHideLockView() {
    m_model.setLocked(false);
    if (m_lock) m_lock->hide();
    if (m_tabs && isViewLoaded()) {
        m_tabs->view()->show();
        m_tabs->view()->raise();
        placeTabs();
    }
    // Brought back above the trading screens at once.
    if (m_combo) m_combo->raise();
}
