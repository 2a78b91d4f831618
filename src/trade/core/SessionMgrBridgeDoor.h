// The trading core's bridge door over the real session bridge.
//
// Thread-safety: main thread, like the bridge.
#pragma once

#include "trade/core/KivJyCoreDoors.h"

class SessionMgrBridge;

class SessionMgrBridgeDoor final : public SessionMgrProtocol {
public:
    explicit SessionMgrBridgeDoor(SessionMgrBridge& bridge) : m_bridge(bridge) {}

    void TCJYSessionQuit(int nSessionID) override;
    void TPJYQuit_M2(qint64 nSessionID) override;
    int GetMachFlag2() override;
    QString GetMachineInfo(const QString& phone, const QString& udid, const QString& token, const QString& qsbs,
                           const QString& ver, const QString& bulidver) override;
    QString GetInternetIP(int nType) override;
    [[nodiscard]] bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                      const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallTQL(const QString& name, const QString& option, int nType,
                                 const SessionCallParam& callBack) override;

private:
    SessionMgrBridge& m_bridge;
};
