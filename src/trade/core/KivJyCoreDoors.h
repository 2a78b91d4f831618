// The two doors of the trading core: the session bridge
// (SessionMgrProtocol: the calls the core and its records make, nothing
// more) and the application delegate (KivJySdkDelegate: settings, user
// information and the trading login window's alerts). The program wires the
// real bridge (SessionMgrBridgeDoor) and the application delegate; tests
// drive the core with recording fakes.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"

class SessionMgrProtocol {
public:
    virtual ~SessionMgrProtocol() = default;

    // Quits a 5X trading session, and a stock-option session.
    virtual void TCJYSessionQuit(int nSessionID) = 0;
    virtual void TPJYQuit_M2(qint64 nSessionID) = 0;
    // The terminal-information flag and text, and the internet address.
    virtual int GetMachFlag2() = 0;
    virtual QString GetMachineInfo(const QString& phone, const QString& udid, const QString& token, const QString& qsbs,
                                   const QString& ver, const QString& bulidver) = 0;
    virtual QString GetInternetIP(int nType) = 0;
    // Sends a request on a 5X trading session; false when nothing was sent.
    [[nodiscard]] virtual bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                              const SessionCallParam& callBack) = 0;
    // Sends a TQL call on the session of that type.
    [[nodiscard]] virtual qint64 CallTQL(const QString& name, const QString& option, int nType,
                                         const SessionCallParam& callBack) = 0;
};

// One alert of the trading core: a critical sheet on the trading login
// window with one button.
struct KivJyAlert {
    QString title;
    QString text;
    QString button;
};

class KivJySdkDelegate {
public:
    virtual ~KivJySdkDelegate() = default;

    // The session bridge; null when there is none.
    virtual SessionMgrProtocol* GetSessionMgr() = 0;
    // The idle minutes of the controller settings, and the user's own
    // value when the user has saved one.
    virtual std::uint64_t ControllerLockMinutes() = 0;
    virtual std::optional<std::uint64_t> UserLockMinutes() = 0;
    // m_token of the platform user's information; "" when none.
    virtual QString GetUserToken() = 0;
    // The delegate's answer to a parameter question; empty for none.
    virtual QVariantMap GetParms(const QVariantMap& request) = 0;
    virtual QString GetBindPhone() = 0;
    // Shows the alert as a sheet on the trading login window.
    virtual void ShowTradeLoginAlert(const KivJyAlert& alert) = 0;
};

// The frame of the trading screens, when one is set.
class KivTradeFrameDelegate {
public:
    virtual ~KivTradeFrameDelegate() = default;
    virtual void popToRootViewController() = 0;
};
