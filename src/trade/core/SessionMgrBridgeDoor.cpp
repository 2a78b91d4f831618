#include "trade/core/SessionMgrBridgeDoor.h"

#include "SessionManager/bridge/MachineInfo.h"
#include "SessionManager/bridge/SessionMgrBridge.h"

void SessionMgrBridgeDoor::TCJYSessionQuit(int nSessionID) { m_bridge.TCJYSessionQuit(nSessionID); }
void SessionMgrBridgeDoor::TPJYQuit_M2(qint64 nSessionID) { m_bridge.TPJYQuit_M2(nSessionID); }
int SessionMgrBridgeDoor::GetMachFlag2() { return m_bridge.GetMachFlag2(); }

QString SessionMgrBridgeDoor::GetMachineInfo(const QString& phone, const QString& udid, const QString& token,
                                             const QString& qsbs, const QString& ver, const QString& bulidver) {
    const int nFlag = m_bridge.GetMachFlag2();
    MachineKey key{phone, udid, token, qsbs, ver, bulidver, nFlag, SessionMgrBridge::GetInterNetIp()};
    const void* probe = &kiv::machinfo::Probe();
    // The watch is asked at every call so that it keeps up with the machine.
    const bool bChanged = m_watch->Changed();
    if (!bChanged && m_machineText && probe == m_machineProbe && key == m_machineKey) return *m_machineText;
    m_machineText = SessionMgrBridge::GetMachineInfo(phone, udid, token, qsbs, ver, bulidver, nFlag);
    m_machineKey = std::move(key);
    m_machineProbe = probe;
    return *m_machineText;
}

QString SessionMgrBridgeDoor::GetInternetIP(int nType) { return m_bridge.GetInternetIP(nType); }

bool SessionMgrBridgeDoor::TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                          const SessionCallParam& callBack) {
    return m_bridge.TCJYCall5xHJob(nFuncID, data, nSessionID, callBack);
}

qint64 SessionMgrBridgeDoor::CallTQL(const QString& name, const QString& option, int nType,
                                     const SessionCallParam& callBack) {
    return m_bridge.CallTQL(name, option, nType, callBack);
}
