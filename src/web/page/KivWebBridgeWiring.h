// The program's doors of the web pages' bridge: the session bridge, the
// trading core's shared instance, and the application (layout, settings,
// and the hooks the shell sets for the pop-up page window and the level-2
// flag).
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include "web/bridge/KivWebBridgeDoors.h"

class FrameConfigInfo;
class SessionMgrBridge;

class KivWebSessionWiring final : public KivWebSessionDoor {
public:
    explicit KivWebSessionWiring(SessionMgrBridge* bridge) : m_bridge(bridge) {}
    [[nodiscard]] bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                      const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallTQL(const QString& name, const QString& option, int nType,
                                 const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallTQLGBK(const QString& name, const QString& option, int nType,
                                    const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         int nType, const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 GetXGNum(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                  const SessionCallParam& callBack) override;
    std::optional<QString> GetPagePassword(const QString& sessionKey) override;
    std::optional<QVariantMap> GetCurentConnectAddr(int nType) override;
    std::optional<QVariantList> GetCfgAddr(const QString& clusterID) override;

private:
    SessionMgrBridge* m_bridge;
};

class KivWebTradeWiring final : public KivWebTradeDoor {
public:
    std::shared_ptr<KivTC50ClientInfo> GetActiveClientInfo(int hostType) override;
    std::shared_ptr<KivTC50ClientInfo> GetMainClientInfo() override;
    std::shared_ptr<JYQSInfo> GetCurrentQSInfo() override;
    std::unique_ptr<IXCommon> Create5XCommon(std::int32_t sessionid) override;
    std::unique_ptr<IXCommon> CreateQQIXCommon(std::int32_t sessionid) override;
    std::optional<QString> GetJYSessionKey(std::int32_t sessionid) override;
};

// What only the shell can do; set once when the web module registers.
struct KivWebAppHooks {
    std::function<void(const QVariantMap&)> popDetailWebView;
    std::function<bool()> levelTwo;
};

class KivWebAppWiring final : public KivWebAppDoor {
public:
    explicit KivWebAppWiring(FrameConfigInfo* layout) : m_layout(layout) {}
    static void SetHooks(KivWebAppHooks hooks);

    void PopDetailWebView(const QVariantMap& request) override;
    bool GetL2Hqflag() override;
    KivItemInfoPtr GetUIItem(const QString& itemID) override;
    QString GetHomePath() override;
    bool GetFTFlag() override;
    bool reverseRedGreen() override;
    int nCloudSyncType() override;

private:
    FrameConfigInfo* m_layout;
};
