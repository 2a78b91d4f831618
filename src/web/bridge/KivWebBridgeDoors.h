// The doors of the web pages' bridge: the session bridge's calls pages
// reach, the trading core's accounts and requests, and the application's
// settings, screen layout and pop-up page window. The program wires the
// real objects (KivWebBridgeWiring); tests drive the bridge with
// recording fakes.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"
#include "ui/config/KivItemInfo.h"

class IXCommon;
class JYQSInfo;
class KivTC50ClientInfo;

class KivWebSessionDoor {
public:
    virtual ~KivWebSessionDoor() = default;
    [[nodiscard]] virtual bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                              const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 CallTQL(const QString& name, const QString& option, int nType,
                                         const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 CallTQLGBK(const QString& name, const QString& option, int nType,
                                            const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge,
                                                 const QByteArray& data, int nType,
                                                 const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 GetXGNum(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                          const SessionCallParam& callBack) = 0;
    // The stored trading password under the account's session key, for
    // that account's own request; none when none is stored.
    virtual std::optional<QString> GetPagePassword(const QString& sessionKey) = 0;
    virtual std::optional<QVariantMap> GetCurentConnectAddr(int nType) = 0;
    virtual std::optional<QVariantList> GetCfgAddr(const QString& clusterID) = 0;
};

class KivWebTradeDoor {
public:
    virtual ~KivWebTradeDoor() = default;
    virtual std::shared_ptr<KivTC50ClientInfo> GetActiveClientInfo(int hostType) = 0;
    virtual std::shared_ptr<KivTC50ClientInfo> GetMainClientInfo() = 0;
    virtual std::shared_ptr<JYQSInfo> GetCurrentQSInfo() = 0;
    virtual std::unique_ptr<IXCommon> Create5XCommon(std::int32_t sessionid) = 0;
    virtual std::unique_ptr<IXCommon> CreateQQIXCommon(std::int32_t sessionid) = 0;
    virtual std::optional<QString> GetJYSessionKey(std::int32_t sessionid) = 0;
};

class KivWebAppDoor {
public:
    virtual ~KivWebAppDoor() = default;
    virtual void PopDetailWebView(const QVariantMap& request) = 0;
    virtual bool GetL2Hqflag() = 0;
    virtual KivItemInfoPtr GetUIItem(const QString& itemID) = 0;
    // The home folder, ending in "/".
    virtual QString GetHomePath() = 0;
    virtual bool GetFTFlag() = 0;
    virtual bool reverseRedGreen() = 0;
    virtual int nCloudSyncType() = 0;
};

// The native confirmation of an account-changing page call: the function,
// and the code, price and quantity of the page's fields.
struct WebTradeConfirmation {
    int funcId = 0;
    QString code;
    QString price;
    QString quantity;
};
using WebTradeConfirm = std::function<void(const WebTradeConfirmation&, std::function<void(bool)>)>;
