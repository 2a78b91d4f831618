#include "quote/lists/KivListBridge.h"

#include "SessionManager/bridge/SessionMgrBridge.h"

qint64 SessionListBridge::GetMultiHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->GetMultiHQ(request, nTarget, nUseBridge, nType, callBack) : 0;
}

qint64 SessionListBridge::GetCombHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->GetCombHQ(request, nTarget, nUseBridge, nType, callBack) : 0;
}

qint64 SessionListBridge::CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                          int nType, const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->CallRedirectJob(nReqNo, nTarget, nUseBridge, data, nType, callBack) : 0;
}

qint64 SessionListBridge::CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                          const HQCacheReqParam& reqParam, bool bIsGetCache, int nType,
                                          const SessionCallParam& callBack) {
    return m_bridge ? m_bridge->CallRedirectJob(nReqNo, nTarget, nUseBridge, data, reqParam, bIsGetCache, nType,
                                                callBack)
                    : 0;
}

void SessionListBridge::OnCombHQRecive(QVariantMap answer, const QVariant& option) {
    if (m_bridge) m_bridge->OnCombHQRecive(std::move(answer), option);
}
