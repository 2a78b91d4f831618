// KivTradeLoginWindowController: the trading login window, one for the
// whole process. In start-up mode passing it shows the main window and
// leaving it ends the program; in in-app mode it runs application-modal
// (without a nested event loop: callers return at once) and closing it
// returns to the main window, a login switching that window to the
// ordinary or credit trading screens.
//
// Closing the window by its frame button acts as "退 出" in start-up mode
// and as leaving the view in in-app mode; the secret entries are cleared
// whenever it closes.
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "trade/core/widgets/KivTradeLoginControllerV2.h"

class KivTradeLoginWindowController;

// The window itself; it tells its controller when it closes.
class KivTradeLoginWindow final : public QWidget {
    Q_OBJECT
public:
    explicit KivTradeLoginWindow(KivTradeLoginWindowController& owner);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    KivTradeLoginWindowController& m_owner;
};

class KivTradeLoginWindowController final : public QObject, public KivTradeLoginVCUIDelegate {
    Q_OBJECT
public:
    // The one controller, made on the first call; later calls ignore their
    // arguments.
    static KivTradeLoginWindowController* sharedInstance(KIVCoreSDKDelegate* delegate,
                                                         const KivTradeLoginControllerV2::Services& services);
    static KivTradeLoginWindowController* existingInstance();
    // Tests: drops the one controller.
    static void ResetSharedInstanceForTesting();

    ~KivTradeLoginWindowController() override;

    void SetLoginMode(bool mainLogin);
    // The form asks for an account of that host type (0 ordinary, 1
    // credit).
    void ChooseHostType(int hostType);
    bool m_bmainlogin() const { return m_mainLogin; }
    bool IsJyLogin() const { return m_bloginflag; }
    void ResetLoginflag() { m_bloginflag = false; }

    // The window, loaded on first use.
    KivTradeLoginWindow* window();
    KivTradeLoginControllerV2* m_loginVC() { return m_login.get(); }
    // Brings the window to the front as key and main window.
    void showWindow();
    // The in-app modal run: application-modal, returning at once, centred
    // on the main window.
    void runModalForWindow();
    bool isModalRun() const { return m_modal; }
    void closeWindow();

    // ---- KivTradeLoginVCUIDelegate ----
    void OnLoginOK(int xyjyflag) override;
    void OnOptionLoginOK() override;
    void OnLoginPass() override;
    void OnLoginQuit() override;

    // The window is closing; byUser when its frame button closed it.
    void windowWillClose(bool byUser);

private:
    KivTradeLoginWindowController(KIVCoreSDKDelegate* delegate, const KivTradeLoginControllerV2::Services& services);
    void windowDidLoad();
    static void CentreOverMainWindow(QWidget& shown);

    KIVCoreSDKDelegate* m_sdkdelegate;
    KivTradeLoginControllerV2::Services m_services;
    std::unique_ptr<KivTradeLoginControllerV2> m_login;
    std::unique_ptr<KivTradeLoginWindow> m_window;
    bool m_mainLogin = false;
    bool m_bloginflag = false;
    bool m_modal = false;
    bool m_closing = false;
};
