/*
 * Carries one trading screen through its life. loadView resets the state and registers the
 * observers, viewDidLoad makes the screen through MakeScreen and lays it out, and later events
 * reach it through the subclass hooks. The appearance and skin hooks run only when m_screen is
 * set, so a subclass can use its own view pointer there without a test. m_bappearflag follows
 * showing and hiding, and subclasses read it through appeared() before they reload.
 */
#include "trade/screens/controllers/KivTradeScreenController.h"

#include <QEvent>
#include <QPalette>
#include <QVBoxLayout>

#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

KivTradeScreenController::KivTradeScreenController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                                   const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param) {}

KivTradeScreenController::~KivTradeScreenController() = default;

// The run tag "3, -1x" gives {3, -1, 0}: blanks around a part are trimmed, reading stops at the
// first character that is no digit, and the missing third part stays 0.
std::array<int, 3> KivTradeScreenController::RunTagNumbers(const QString& runTag) {
    std::array<int, 3> numbers{0, 0, 0};
    const QStringList parts = runTag.split(QLatin1Char(','));
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        const QString text = parts[i].trimmed();
        qsizetype end = 0;
        // isDigit also accepts the digits of other scripts, so the bound of 128 ends the number at
        // the first of them.
        if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) ++end;
        // toInt gives 0 for an empty text, a lone sign or a value too large for an int.
        numbers[std::size_t(i)] = text.left(end).toInt();
    }
    return numbers;
}

KivJyCoreV2& KivTradeScreenController::core() const { return KivJyCoreV2::sharedInstance(); }

FuncBarModel::ActiveClient KivTradeScreenController::accounts() const {
    // The lambda captures nothing and asks the shared core at each call, so it does not depend on
    // this controller's lifetime and follows a switch of the active account.
    return [](int hostType) { return KivJyCoreV2::sharedInstance().GetActiveClientInfo(hostType); };
}

CustomSetting* KivTradeScreenController::custom() const {
    // Null when the delegate or its quote core is missing; positions() follows the same rule.
    KIVCoreSDKDelegateios* quotes = m_sdkdelegate() ? m_sdkdelegate()->quoteCore() : nullptr;
    return quotes ? quotes->GetCustomSetting() : nullptr;
}

PositionInfo* KivTradeScreenController::positions() const {
    KIVCoreSDKDelegateios* quotes = m_sdkdelegate() ? m_sdkdelegate()->quoteCore() : nullptr;
    return quotes ? quotes->GetPosInfo() : nullptr;
}

void KivTradeScreenController::applyBackground() {
    if (!isViewLoaded()) return;
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"),
                                                                                       QStringLiteral("BackColor"))));
    view()->setPalette(palette);
}

QWidget* KivTradeScreenController::loadView() {
    auto* root = new QWidget;
    root->setAutoFillBackground(true);
    m_screen = nullptr;
    m_ggdict.clear();
    m_bappearflag = false;
    // These observers work before MakeScreen has run, so an OnLoginSuc override has to cope with a
    // view pointer that is still null.
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.addObserver(this, QString::fromLatin1(kiv::notifications::MSG_LOGIN_OK),
                       [this](const auto&) { OnLoginSuc(); });
    // Back after a lost link: what a request whose answer it took became
    // shows in the lists.
    centre.addObserver(this, QString::fromLatin1(kiv::notifications::MSG_JY_RELOGIN),
                       [this](const auto&) { OnLinkBack(); });
    // Called here and not in the constructor, where a virtual call would not reach the subclass's
    // override.
    Observe();
    return root;
}

void KivTradeScreenController::viewDidLoad() {
    applyBackground();
    const KivItemInfoPtr& item = iteminfo();
    // A null item gives an empty run tag and so the numbers {0, 0, 0}.
    m_screen = MakeScreen(RunTagNumbers(item ? item->runTag() : QString()));
    if (!m_screen) return;
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the screen a child of view(), which then deletes it; m_screen and the
    // subclass's pointer do not own it.
    layout->addWidget(m_screen);
}

// Spontaneous events come from the window system, for example when the window is minimised, and do
// not count as the screen appearing or disappearing.
bool KivTradeScreenController::eventFilter(QObject* watched, QEvent* event) {
    // The containers show and hide a screen's view: its appearance.
    if (isViewLoaded() && watched == view() && !event->spontaneous()) {
        if (event->type() == QEvent::Show) viewDidAppear();
        else if (event->type() == QEvent::Hide) viewDidDisappear();
    }
    return KivMacBaseViewController::eventFilter(watched, event);
}

void KivTradeScreenController::viewDidAppear() {
    // The flag is set before the hook, so code that the hook runs already sees appeared() as true.
    m_bappearflag = true;
    if (m_screen) ScreenAppeared();
}

void KivTradeScreenController::viewDidDisappear() {
    m_bappearflag = false;
    if (m_screen) ScreenDisappeared();
}

void KivTradeScreenController::changeScheme() {
    applyBackground();
    if (m_screen) ScreenScheme();
}

void KivTradeScreenController::OnPushVC(const QVariantMap& msg) {
    if (msg.value(QStringLiteral("MSGTYPE")).toString() == QLatin1String("GGVIEW"))
        m_ggdict = msg.value(QStringLiteral("PARAM0")).toMap();
}
