// The menus the delegate adds to the main window and the commands behind
// them.
#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/EUSysConfig.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "app/MessageCenter.h"
#include "app/SkinPalette.h"
#include "app/KivTradeInterfaces.h"
#include "quote/core/KivCore.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/common/widgets/KivWindowController3.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// The menu is the connection's context object, so the command is dropped when the menu is
// destroyed. The tag is only stored as the action's data; what runs is the command passed here.
// Commands hang on triggered, which a click raises and setChecked does not.
QAction* AddItem(QMenu* menu, const QString& title, int tag, std::function<void()> command) {
    QAction* action = menu->addAction(title);
    action->setData(tag);
    QObject::connect(action, &QAction::triggered, menu, std::move(command));
    return action;
}

// Falls back to the text itself when KivUtil::F yields no value, so a caller never gets an empty
// optional to deal with.
QString Shown(const QString& text) { return KivUtil::F(text).value_or(text); }

// "%@  %@ (信用)" or "(普通)" of the account.
QString AccountLabel(const KivTradeClientLabel& client) {
    // All three values go into one arg call, which replaces the markers in a single pass: a "%2"
    // inside an account name stays as it is.
    return QStringLiteral("%1  %2 %3")
        .arg(client.accountname, client.account, client.xyjyflag ? QStringLiteral("(信用)") : QStringLiteral("(普通)"));
}

}  // namespace

// A bar set through setMenuBar wins. The pointer is a QPointer, so it reads null once that bar is
// destroyed, and the next call falls back to the main window's bar.
QMenuBar* KivAppDelegate::menuBar() {
    if (!m_menuBar) m_menuBar = appMainWindowController()->window()->menuBar();
    return m_menuBar;
}

void KivAppDelegate::initFuncMenu() {
    // Every reconnection of the quote session in start-up mode shows the
    // main window again: the menus are built once.
    if (m_menusBuilt) return;
    // Set before menuBar(), which may reach for the main window, so a nested call cannot add the
    // menus a second time.
    m_menusBuilt = true;
    QMenuBar* bar = menuBar();

    QMenu* app = bar->addMenu(BundleName());
    AddItem(app, QStringLiteral("关于%1").arg(BundleName()), 0, [this] { OnAbout(); });
    // The login window in in-app mode whatever is logged in: the road by
    // which a further account comes in beside the first.
    AddItem(app, QStringLiteral("登录交易账户"), 7100, [this] { menuClick(7100); });
    // Leaves by closing the main window rather than by Terminate(), so its close callbacks run as
    // they do for the window's own close button.
    AddItem(app, QStringLiteral("退出"), 0, [this] { appMainWindowController()->window()->close(); });

    QMenu* func = bar->addMenu(QStringLiteral("功能"));
    AddItem(func, QStringLiteral("行情"), 7000, [this] { menuClick(7000); });
    AddItem(func, QStringLiteral("自选"), 7003, [this] { menuClick(7003); });
    AddItem(func, QStringLiteral("个股"), 7001, [this] { menuClick(7001); });
    // The settings are read once, while the menus are built: a later setM_custom neither adds nor
    // removes this item or the help menu below. Without settings the item is shown.
    if (!(m_customSetting && m_customSetting->m_bhqserverflag()))
        AddItem(func, QStringLiteral("资讯"), 7002, [this] { menuClick(7002); });

    QMenu* sys = bar->addMenu(QStringLiteral("系统"));
    // The tag does not choose the command: this item carries 7100 like the login item, yet runs
    // OnSysSet and not menuClick.
    AddItem(sys, QStringLiteral("系统设置"), 7100, [this] { OnSysSet(); });
    AddItem(sys, QStringLiteral("消息中心"), 7105, [this] { OnMsgCenter(); });
    QMenu* face = sys->addMenu(QStringLiteral("界面风格"));
    auto* skins = new QActionGroup(face);
    skins->setExclusive(true);
    // The tags 11 and 12 are what MarkSkinItems compares with the scheme, so a further skin needs
    // the next tag in step with its scheme number.
    for (QAction* item : {AddItem(face, QStringLiteral("经典黑"), 11, [this] { OnSysSet_Blackface(); }),
                          AddItem(face, QStringLiteral("圣洁白"), 12, [this] { OnSysSet_Whiteface(); })}) {
        item->setCheckable(true);
        skins->addAction(item);
    }
    m_faceMenu = face;
    MarkSkinItems();

    if (m_customSetting && m_customSetting->m_qsjc() == QLatin1String("TIRB")) {
        QMenu* help = bar->addMenu(QStringLiteral("帮助"));
        AddItem(help, QStringLiteral("免责申明"), 7106, [this] { OnMzsm(); });
        AddItem(help, QStringLiteral("防范非法网站"), 7107, [this] { OnFfFfWz(); });
        AddItem(help, QStringLiteral("密码安全提示"), 7108, [this] { OnMmAqts(); });
    }
}

// The 700x tags select a page, the 710x ones act on trading. Unknown tags are ignored, and so is
// the login when no login window is registered.
void KivAppDelegate::menuClick(int tag) {
    switch (tag) {
        case 7000: appMainWindowController()->SwitchHq(); break;
        case 7001: appMainWindowController()->SWitchGg2(); break;
        case 7002: appMainWindowController()->SwitchInfo(); break;
        case 7003: appMainWindowController()->SWitchZxg(); break;
        case 7100:
            if (m_loginWindow) {
                m_loginWindow->SetLoginMode(0);
                m_loginWindow->RunModal();
            }
            break;
        case 7101: OnQuitJyZh(2000); break;
        case 7103:
            if (kivjycorev2) kivjycorev2->LockTrade();
            else KivTradeCoreProtocol::PostLocked();
            break;
        default: break;
    }
}

// Shows the one settings view in the shared window. The same view also serves onTeleSet, so the
// flag is set anew on each opening, before showInfo fills the view.
void KivAppDelegate::OnSysSet() {
    if (!m_sysConfig) return;
    KivWindowController* window = KivWindowController::sharedInstance();
    window->SetWindowTitle(BundleName());
    window->SetWindowFrame(QRect(0, 0, 514, 320));
    window->setM_delegate(m_sysConfig.get());
    m_sysConfig->setM_btwflag(true);
    m_sysConfig->showInfo();
    window->RunFeModal(m_sysConfig.get());
}

void KivAppDelegate::onTeleSet() {
    if (!m_sysConfig) return;
    m_sysConfig->setM_btwflag(false);
    m_sysConfig->showInfo();
    // A sheet on the login window: a window-modal dialog over it.
    auto* sheet = new QDialog(GetTradeLoginWindow());
    // The sheet deletes itself on close, and adding the settings view to its layout makes the view
    // its child. The view is owned by m_sysConfig, so saveSheetDidEnd must take it out first or it
    // would be deleted with the sheet.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sysConfig.get());
    sheet->resize(500, 320);
    QObject::connect(sheet, &QDialog::finished, this, [this](int code) { saveSheetDidEnd(code); });
    m_sysSetwin = sheet;
    sheet->open();
}

// Runs from the sheet's finished signal, whatever the result code. Without a sheet it does
// nothing.
void KivAppDelegate::saveSheetDidEnd(int) {
    if (!m_sysSetwin) return;
    // The view outlives the sheet: take it out before the sheet goes.
    if (m_sysConfig) m_sysConfig->setParent(nullptr);
    QWidget* sheet = m_sysSetwin;
    // Cleared before close(), so that a finished signal raised by the closing finds no sheet and
    // returns at the top.
    m_sysSetwin = nullptr;
    sheet->close();
}

// Ends the sheet through done(), whose finished signal leads to saveSheetDidEnd. When the settings
// stand in the shared window there is no sheet, and nothing happens here.
void KivAppDelegate::closeSysConfig() {
    if (auto* sheet = qobject_cast<QDialog*>(m_sysSetwin.data())) sheet->done(1);
}

void KivAppDelegate::OnMsgCenter() {
    if (m_msgCenter) m_msgCenter->ShowNotify();
}

// With scheme 1 the sum is 12, so item 12 gets the tick and item 11 loses it. Setting the tick
// does not raise triggered, so no scheme switch follows from it.
void KivAppDelegate::MarkSkinItems() {
    if (!m_faceMenu) return;
    // Items 11 and 12 are the schemes 0 and 1.
    for (QAction* item : m_faceMenu->actions())
        item->setChecked(item->data().toInt() == 11 + static_cast<int>(KivUtil::GetSkinScheme()));
}

void KivAppDelegate::OnAbout() {
    kiv::platform::AlertRequest about;
    about.style = kiv::platform::AlertRequest::Style::Informational;
    about.messageText = BundleName();
    about.informativeText = QStringLiteral("版本 %1\r证券行情与交易客户端").arg(m_bundleVersion);
    about.buttons = {QStringLiteral("确定")};
    // Reads the member directly, so the box is given no window when there is no main window
    // controller yet.
    about.window = m_mainWindow ? static_cast<QWidget*>(m_mainWindow->window()) : nullptr;
    kiv::platform::AlertPresenter::current().present(about, nullptr);
}

void KivAppDelegate::switchScheme(std::uint64_t scheme) {
    // A click on an item has already changed its tick, so the marks are set again even when the
    // scheme stays.
    if (KivUtil::GetSkinScheme() == scheme) {
        MarkSkinItems();
        return;
    }
    // The shared windows are closed, not recoloured. Then the new scheme is stored before anyone
    // is told, since MarkSkinItems, for one, reads it back from KivUtil. Parts not built yet are
    // skipped.
    KivWindowController2::sharedInstance()->CloseWindow();
    KivWindowController::sharedInstance()->CloseWindow();
    KivWindowController3::sharedInstance()->CloseWindow();
    KivUtil::SetSkinScheme(scheme);
    ApplySkinPaletteToApplication(scheme);
    if (m_core) m_core->ChangeScheme(static_cast<std::int32_t>(scheme));
    if (m_mainWindow) m_mainWindow->OnChangeScheme();
    if (m_msgCenter) m_msgCenter->changeScheme();
    if (m_sysConfig) m_sysConfig->changeScheme();
    MarkSkinItems();
}

void KivAppDelegate::OnSysSet_Blackface() { switchScheme(0); }
void KivAppDelegate::OnSysSet_Whiteface() { switchScheme(1); }

void KivAppDelegate::openHelp(const char* path) {
    // The path starts with a slash, so the site must come without one at its end. Without an
    // opener the command does nothing.
    if (m_urlOpener) m_urlOpener(QUrl(m_helpSite + QLatin1String(path)));
}

void KivAppDelegate::OnMzsm() { openHelp("/public/common/html/mzsm.html"); }
void KivAppDelegate::OnFfFfWz() { openHelp("/public/common/html/ffffwz.html"); }
void KivAppDelegate::OnMmAqts() { openHelp("/public/common/html/mmts.html"); }

// The tag is either 2000, meaning all accounts, or an index into GetAllClientInfo. An index out of
// range or an empty entry ends the call before any question is asked.
void KivAppDelegate::OnQuitJyZh(int tag) {
    kiv::platform::AlertRequest alert;
    alert.messageText = Shown(QStringLiteral("提示"));
    alert.buttons = {Shown(QStringLiteral("确定")), Shown(QStringLiteral("取消"))};
    int resultTag = 2000;
    if (tag == 2000) {
        alert.informativeText = Shown(QStringLiteral("你确定要退出交易系统吗？"));
    } else {
        if (!kivjycorev2) return;
        const auto clients = kivjycorev2->GetAllClientInfo();
        if (tag < 0 || static_cast<std::size_t>(tag) >= clients.size() || !clients[static_cast<std::size_t>(tag)])
            return;
        const KivTradeClientLabel& client = *clients[static_cast<std::size_t>(tag)];
        alert.informativeText = Shown(QStringLiteral("你确定要退出账户%1  %2 %3吗?")
                                          .arg(client.accountname, client.account,
                                               client.xyjyflag ? QStringLiteral("(信用)") : QStringLiteral("(普通)")));
        // Index 3 becomes tag 1003, which handleResult turns back into OnQuitJy2(3).
        resultTag = tag + 1000;
    }
    alert.tag = resultTag;
    const int response = kiv::platform::AlertPresenter::current().runModal(alert);
    // The default button answers 1, the alternate 0.
    handleResult(response == kiv::platform::kAlertFirstButtonReturn ? 1 : 0, resultTag);
}

void KivAppDelegate::handleResult(int result, int tag) {
    if (result != 1) return;
    // 2000 is tested first, as it would also pass the check for 1000 and above.
    if (tag == 2000) OnQuitJy();
    else if (tag >= 1000) OnQuitJy2(tag - 1000);
}

// The accounts are logged out and the login flag reset before the notification goes out, so its
// receivers find the new state. The quote page then replaces whatever page was shown.
void KivAppDelegate::OnQuitJy() {
    if (kivjycorev2) kivjycorev2->QuitAllClient();
    if (m_loginWindow) m_loginWindow->ResetLoginflag();
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_LOGIN_QUIT), QStringLiteral("退出所有账户"));
    dealTradeMenu();
    appMainWindowController()->SwitchHq();
}

void KivAppDelegate::OnQuitJy2(int index) {
    if (!kivjycorev2) return;
    // The list is fetched and checked again, because the confirmation dialog ran since the index
    // was chosen.
    const auto clients = kivjycorev2->GetAllClientInfo();
    if (index < 0 || static_cast<std::size_t>(index) >= clients.size() || !clients[static_cast<std::size_t>(index)])
        return;
    // The label is made while the account is still listed; after QuitClient the index may no
    // longer lead to it. The page stays, unlike in OnQuitJy, as other accounts may remain.
    const QString label = AccountLabel(*clients[static_cast<std::size_t>(index)]);
    kivjycorev2->QuitClient(index);
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_LOGIN_QUIT), label);
    dealTradeMenu();
}

void KivAppDelegate::OnCancelUnlock() { appMainWindowController()->SwitchHq(); }
void KivAppDelegate::OnShag() { appMainWindowController()->SwitchHq(); }

void KivAppDelegate::OnJyLogin() {
    if (!m_loginWindow) return;
    m_loginWindow->SetLoginMode(0);
    m_loginWindow->RunModal();
}

// The result is true on every path, also when the login is cancelled or there is no login window,
// so it does not tell whether an account is logged in. Example: a page asks for type 1 while only
// a type 0 account is present; no entry matches, and the window opens with type 1 chosen.
bool KivAppDelegate::PopTradeLoginWindow(int hostType) {
    // Only an account of the page's own kind spares the page its login: an
    // ordinary account leaves the credit page empty, and a stock-option
    // account both pages.
    if (kivjycorev2) {
        for (const auto& client : kivjycorev2->GetAllClientInfo())
            if (client && client->hostType == hostType) return true;
    }
    if (!m_loginWindow) return true;
    m_loginWindow->SetLoginMode(0);
    m_loginWindow->ChooseHostType(hostType);
    m_loginWindow->RunModal();
    return true;
}

void KivAppDelegate::SwitchJy() {
    dealTradeMenu();
    appMainWindowController()->SwitchJy();
}

void KivAppDelegate::SwitchXyJy() {
    dealTradeMenu();
    appMainWindowController()->SwitchXyJy();
}
