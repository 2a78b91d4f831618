// The trading page in both skins: two ordinary accounts logged in with the
// account list open, the locked page with the lock screen, and the lock
// screen's tries-left alert. The page's tab container has the shipped
// ordinary page's tabs; their screens are not made here, so the area below
// the tab bar stays empty.
#include <QListView>
#include <QVBoxLayout>

#include "app/KivTradingPageModule.h"
#include "app/LockScreen.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotAlert.h"
#include "screenshots/ShotShell.h"
#include "screenshots/ShotSkin.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace trading_page_shots {
namespace {

std::shared_ptr<KivTC50ClientInfo> Account(std::int32_t session, const char* number, const char* name) {
    auto client = KivTC50ClientInfo::create();
    client->setSessionid(session);
    client->setQsid(7100);
    JYInputSave input;
    input.setAccount(QString::fromUtf8(number));
    input.setAccoutType(8);
    input.setVirtualbranchId(QStringLiteral("8"));
    input.setPassword(QStringLiteral("111111"));
    client->setInputsave(input);
    ZHInfo main;
    main.setAccount(QString::fromUtf8(number));
    main.setAccountname(QString::fromUtf8(name));
    client->setMainzjzh(main);
    client->setKhh(main);
    return client;
}

// The ordinary trading page's item of the shipped layout, with its tabs.
KivItemInfoPtr OrdinaryPage() { return FrameConfigInfo::sharedInstance().GetFrameItem(QStringLiteral("PTJYCOMBO")); }

class TradingPageShot final : public QWidget {
public:
    enum class State { ListOpen, Locked, Alert };

    TradingPageShot(std::uint64_t scheme, State state) : m_shell(scheme) {
        kivshots::UseSkin(scheme);
        // A core of its own: the program's shared one belongs to the
        // main window's screenshots.
        KivJyCoreV2& core = *m_core;
        KivJyComboParts parts;
        parts.makeTabs = &KivTradingPageTabs;
        parts.makeLockView = [&core](const QRect& frame, KIVCoreSDKDelegate* sdk, int hostType) -> KivJyLockView* {
            return new LockScreen(frame, sdk, hostType, core);
        };
        m_page = std::make_unique<KivJyComboController>(&m_shell, OrdinaryPage(), std::nullopt, parts, core);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page->view());
        // Two accounts log in while the page exists.
        for (const auto& client : {Account(2001, "310000012345", "张三"), Account(2002, "310000067890", "李四")}) {
            core.AddClient(*client);
            core.SetActiveClientInfo(7100, client->inputsave()->account(), 0, 8, QStringLiteral("8"), false);
            kiv::platform::NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(kiv::notifications::MSG_LOGIN_OK));
        }
        m_state = state;
    }
    ~TradingPageShot() override { m_page.reset(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_page->view()->resize(size());
        m_page->viewDidLayout();
        if (!m_prepared) prepare();
    }

private:
    void prepare() {
        m_prepared = true;
        if (m_state == State::ListOpen) {
            // The list as it drops below the combo box.
            CustonComboBox* combo = m_page->m_loginzhCombo();
            auto* list = new QListView(m_page->view());
            list->setModel(combo->model());
            list->setCurrentIndex(combo->model()->index(combo->currentIndex(), 0));
            list->setGeometry(combo->x(), combo->y() + combo->height(), combo->width(),
                              combo->count() * list->sizeHintForRow(0) + 2 * list->frameWidth());
            list->show();
            return;
        }
        m_page->OnLockJy();
        if (m_state != State::Alert) return;
        // A wrong entry: the lock screen's own alert, application-modal.
        auto* lock = static_cast<LockScreen*>(m_page->m_lockview());
        lock->passwordText()->setText(QStringLiteral("000000"));
        lock->doneButtonClick();
        kivshots::AdoptAlert(this, kivshots::AlertPlace::Centre);
    }

    // The tab bar's colours of the skin; no trading screens.
    kivshots::ShotShell m_shell;
    std::unique_ptr<KivJyCoreV2> m_core = std::make_unique<KivJyCoreV2>();
    std::unique_ptr<KivJyComboController> m_page;
    State m_state = State::ListOpen;
    bool m_prepared = false;
};

}  // namespace

KIV_SCREENSHOT(trading_page_list_black, "trading-page-list-black", QSize(1000, 600)) {
    return std::make_unique<TradingPageShot>(0, TradingPageShot::State::ListOpen);
}
KIV_SCREENSHOT(trading_page_list_white, "trading-page-list-white", QSize(1000, 600)) {
    return std::make_unique<TradingPageShot>(1, TradingPageShot::State::ListOpen);
}
KIV_SCREENSHOT(trading_page_locked_black, "trading-page-locked-black", QSize(1000, 600)) {
    return std::make_unique<TradingPageShot>(0, TradingPageShot::State::Locked);
}
KIV_SCREENSHOT(trading_page_locked_white, "trading-page-locked-white", QSize(1000, 600)) {
    return std::make_unique<TradingPageShot>(1, TradingPageShot::State::Locked);
}
KIV_SCREENSHOT(lock_screen_alert_black, "lock-screen-alert-black", QSize(1000, 600)) {
    return std::make_unique<TradingPageShot>(0, TradingPageShot::State::Alert);
}
KIV_SCREENSHOT(lock_screen_alert_white, "lock-screen-alert-white", QSize(1000, 600)) {
    return std::make_unique<TradingPageShot>(1, TradingPageShot::State::Alert);
}

}  // namespace trading_page_shots
