// The two narrow doors between the shell and the trading side: the trading
// core (accounts and their sessions) and the trading login window. The
// shell's start-up, menus and commands reach trading only through these;
// the trading modules register their objects with the application
// delegate when they exist.
#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

class KIVCoreSDKDelegate;
class QWidget;

// A logged-in account as the logout question names it.
struct KivTradeClientLabel {
    QString accountname;
    QString account;
    bool xyjyflag = false;  // the main fund account is a credit account
    int hostType = 0;       // 0 ordinary, 1 credit, ... 4 stock options
};

class KivTradeCoreProtocol {
public:
    virtual ~KivTradeCoreProtocol() = default;
    virtual void SetSysSdkDelegate(KIVCoreSDKDelegate* delegate) = 0;
    virtual void LoadSCinfo() = 0;
    virtual void LoadTradeXML() = 0;
    virtual void LoadHistAccountInfo() = 0;
    // The logged-in accounts in client-list order; an empty slot for a
    // client that is gone.
    virtual std::vector<std::optional<KivTradeClientLabel>> GetAllClientInfo() = 0;
    virtual void QuitAllClient() = 0;
    // Quits the client at that position of GetAllClientInfo.
    virtual void QuitClient(int index) = 0;
    // The securities firm in use; invalid for none.
    virtual QVariant GetCurrentQSInfo() = 0;
    // Locks trading: the core marks itself locked and posts MSG_JY_LOCKED
    // once. A core without a lock of its own only tells the screens.
    virtual void LockTrade() { PostLocked(); }
    // The user typed, clicked or scrolled: the idle time starts again.
    virtual void FlushTradeLockTime() {}
    // Posts MSG_JY_LOCKED (no object, no user information).
    static void PostLocked();
};

class KivTradeLoginWindowProtocol {
public:
    virtual ~KivTradeLoginWindowProtocol() = default;
    // 1: start-up mode (passing the window shows the main window); 0:
    // ordinary trading login.
    virtual void SetLoginMode(int mode) = 0;
    // The form asks for an account of that host type (0 ordinary, 1
    // credit): a trading page's own login.
    virtual void ChooseHostType(int hostType) = 0;
    // Brings the window to the front as key and main window.
    virtual void ShowWindow() = 0;
    // Runs the window modally; returns when it closes.
    virtual void RunModal() = 0;
    virtual void ResetLoginflag() = 0;
    // The window (sheets of the system configuration hang on it).
    virtual QWidget* window() = 0;
};
