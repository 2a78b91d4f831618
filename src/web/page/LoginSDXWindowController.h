// LoginSDXWindowController: the risk-assessment window of the trading
// login. It hosts the risk-assessment page and reports one outcome to the
// login: "kivSDXCheckOK" when the page declares the assessment done,
// "kivSDXCheckErr" when the user closes the window and confirms. The
// outcome goes out before the window closes; closing ends the caller's
// modal session once, whichever the path.
//
// The window is application-modal and shown without a nested event loop.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include "web/page/KivWebViewController_fxcp.h"

class LoginSDXWindowController;

// The window itself: its close button asks the controller first.
class LoginSDXWindow : public QWidget {
public:
    explicit LoginSDXWindow(LoginSDXWindowController& controller) : m_controller(controller) {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    LoginSDXWindowController& m_controller;
};

class LoginSDXWindowController : public QObject {
public:
    using PushVC = std::function<void(const QVariantMap&)>;

    // Creates the window for the client, with the page on the doors.
    LoginSDXWindowController(std::shared_ptr<KivTC50ClientInfo> client, KivFxcpPageDoor& door, bool engine = true);
    ~LoginSDXWindowController() override;

    static constexpr int kWidth = 750;
    static constexpr int kHeight = 600;

    // The trading login; not owned.
    void setVcdelegate(PushVC target) { m_vcdelegate = std::move(target); }
    // The caller's modal session: ended when the window closes.
    void setSessionCode(std::function<void()> endSession) { m_sessionCode = std::move(endSession); }

    void OnPushVC(const QVariantMap& msg);
    bool windowShouldClose();
    void windowWillClose();

    QWidget* mainWindow() const { return m_window; }
    KivWebViewController_fxcp& fxcpvc() { return *m_fxcpvc; }
    bool m_checkok() const { return m_checked; }
    const std::shared_ptr<KivTC50ClientInfo>& m_clientinfo() const { return m_client; }

private:
    void initMyWindow();
    void initPara();
    void Settle(const QString& outcome);

    std::shared_ptr<KivTC50ClientInfo> m_client;
    std::unique_ptr<KivWebViewController_fxcp> m_fxcpvc;
    QPointer<LoginSDXWindow> m_window;
    PushVC m_vcdelegate;
    std::function<void()> m_sessionCode;
    bool m_checked = false;
    bool m_closed = false;
};
