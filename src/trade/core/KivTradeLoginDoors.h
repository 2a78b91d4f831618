// The doors of the trading login: the session bridge calls the login
// makes (KivTradeLoginBridge), the application delegate's services it asks
// for (KivTradeLoginAppDoor) and the login window's side of the login
// controller (KivTradeLoginVCUIDelegate). The program wires the real bridge
// and delegate; tests drive the login with a scripted bridge.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"

class EComm;
class IIXFieldCacheSource;

class KivTradeLoginBridge {
public:
    virtual ~KivTradeLoginBridge() = default;

    // ---- Quote session and platform services ----
    [[nodiscard]] virtual bool ConnectSession(int nType, const SessionCallParam& callBack) = 0;
    // Asks a session that failed or broke to connect again now; its
    // connection callback hears the outcome.
    virtual void ActivationSession(int nType) = 0;
    [[nodiscard]] virtual qint64 TPHqLogin(const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 CallTQL(const QString& name, const QString& option, int nType,
                                         const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 TPSerLogin(const QString& name, const QString& option,
                                            const SessionCallParam& callBack, const QString& clusterID) = 0;
    [[nodiscard]] virtual bool Update(const UpdateNotifyParam& record, int nSessionType) = 0;

    // ---- Engine settings ----
    // The saved engine settings ("TaapiSet" of the data cache); invalid
    // for none.
    virtual QVariant GetTaapiSetJson() = 0;
    // Makes defHost the cluster's default host, balanced or not.
    virtual void SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost) = 0;

    // ---- 5X trading sessions ----
    // The new session's id; 0 when it could not be made.
    [[nodiscard]] virtual int TCJYConnectSession(const SessionCallParam& callBack, const QString& clusterID) = 0;
    [[nodiscard]] virtual bool Call5xhSSLTouch(int nSessionID, const SessionCallParam& callBack) = 0;
    virtual qint64 UseMapFindYYBID(qint64 nQSID, const QString& zjzh) = 0;
    virtual void TCJYSetBranchID(quint32 nBranchID, int nSessionID) = 0;
    virtual void TCJYSetCliType(const QString& cliType, int nSessionID) = 0;
    virtual int GetMachFlag2() = 0;
    [[nodiscard]] virtual bool TCJYCall5xHCheck(quint32 nFuncID, const QString& data, int nSessionID,
                                                const SessionCallParam& callBack, int nStage) = 0;
    [[nodiscard]] virtual bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                              const SessionCallParam& callBack) = 0;
    virtual void TCJYLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID, quint32 nQSID,
                                  int nSessionID) = 0;
    virtual void TCJYSessionQuit(int nSessionID) = 0;

    // ---- Stock-option sessions ----
    [[nodiscard]] virtual qint64 TPJYLogin_M(const QString& name, const QString& option,
                                             const SessionCallParam& callBack, const QString& clusterID,
                                             const QString& sessionName) = 0;
    // The field caches the option answer is read with; null for none.
    virtual IIXFieldCacheSource* FieldCaches() = 0;
    virtual void SetVolqFxcpflag(bool bFlag) = 0;
};

// What the login asks of the application delegate.
class KivTradeLoginAppDoor {
public:
    virtual ~KivTradeLoginAppDoor() = default;

    virtual void ShowMainWindow() = 0;
    virtual void SwitchJy() = 0;
    virtual void SwitchXyJy() = 0;
    // Opens the system configuration window as a sheet on the login window.
    virtual void onTeleSet() = 0;
    // Ends the program.
    virtual void Terminate() = 0;
    // The application version "%li.%02li" of verMajor and verMinor, and the
    // build name.
    virtual QString VersionText() = 0;
    virtual QString buildName() = 0;
    // Opens an address in the default browser.
    virtual void OpenUrl(const QUrl& url) = 0;
    // The receiver of the module update's progress (the delegate itself).
    virtual QObject* UpdateNotifyTarget() = 0;
    // The skin image of a folder; invalid for none.
    virtual QVariant GetKivSkinImg2(const QString& folder, const QString& name) = 0;
    // The cluster table of the engine configuration with the saved host
    // choices applied.
    virtual QVariantMap LoadClusterTable() = 0;
    // The window title (the program's name).
    virtual QString BundleName() = 0;

    // ---- The quote hosts of the auxiliary socket clients ----
    // The client of the quote host and that of the extended market; null
    // for none. Not owned.
    virtual EComm* GetHqHostComm() = 0;
    virtual EComm* GetsfHqHostComm() = 0;
    // The delegate's current host of cluster "100" (of cluster "101"), and
    // whether a search picked it.
    virtual void setM_ncurhqsite(std::int32_t index) = 0;
    virtual void setM_ncursfhqsite(std::int32_t index) = 0;
    virtual void setM_bfindbestflag(bool flag) = 0;
};

// The login window's side of the login controller.
class KivTradeLoginVCUIDelegate {
public:
    virtual ~KivTradeLoginVCUIDelegate() = default;
    // An account logged in; the credit flag of its main fund account.
    virtual void OnLoginOK(int xyjyflag) = 0;
    // A stock-option account logged in; no trading page shows it.
    virtual void OnOptionLoginOK() = 0;
    // The quote road let the user through.
    virtual void OnLoginPass() = 0;
    // The user left the login view.
    virtual void OnLoginQuit() = 0;
};

// An alert of the login: shown as a sheet on the login window; the
// completion gets the button's number (1000 the first).
struct KivLoginAlert {
    enum class Style { Informational, Critical };
    Style style = Style::Critical;
    QString messageText;
    QString informativeText;  // always shown as plain text
    QStringList buttons;
    // What the alert tells of: one box per cause, closed by DismissAlerts
    // once the cause is over (AlertRequest::cause).
    QString cause;
};

// The failure alert of the trading login: critical, one "确定", the firm's
// name as message; the texts as the traditional-character setting shows
// them.
KivLoginAlert KivLoginFailureAlert(const QString& qstag, const QString& text);
// The notice after a stock-option account logged in: informational, one
// "确定", the firm's name as message; no trading page takes the account.
KivLoginAlert KivLoginOptionNotice(const QString& qstag, const QString& account);

class KivTradeLoginAlerts {
public:
    virtual ~KivTradeLoginAlerts() = default;
    virtual void ShowAlert(const KivLoginAlert& alert, std::function<void(int)> completion) = 0;
    // Closes the open alert of cause.
    virtual void DismissAlerts(const QString& cause) = 0;
};
