/*
 * Passes the list data sources' requests to the session bridge and answers 0 when there is none.
 * Three of the request calls and the decoder go straight through. GetMultiHQ puts a step of its
 * own in front of the caller's record: the raw answer comes back here first, the whole list's size
 * is added to it, and OnCombHQRecive then decodes the rows and calls the caller.
 */
#include "quote/lists/KivListBridge.h"

#include <QtEndian>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"

qint64 SessionListBridge::GetMultiHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack) {
    if (!m_bridge) return 0;
    // The bridge's decoding keeps the rows only; the list's size stands in
    // the answer's header (an i32 at 20), read here first.
    constexpr qsizetype kSizeAt = 20;
    // The caller's record travels as Param, so it comes back as option and OnCombHQRecive finds in
    // it whom to call.
    SessionCallParam own;
    own.CallBackObj = m_bridge;
    own.Param = QVariant::fromValue(callBack);
    own.Sel = [bridge = m_bridge](const QVariant& answer, const QVariant& option) {
        QVariantMap map = answer.toMap();
        const QVariant data = map.value("KEY_DATA");
        // All four bytes at 20 to 23 must be there, so a shorter answer, or one that is not a byte
        // array, goes on without the key and the size counts as unknown.
        if (data.typeId() == QMetaType::QByteArray && data.toByteArray().size() >= kSizeAt + 4)
            map.insert(kListSizeKey, qFromLittleEndian<qint32>(data.toByteArray().constData() + kSizeAt));
        bridge->OnCombHQRecive(std::move(map), option);
    };
    return m_bridge->CallRedirectJob(kMultiHQFunc, quint32(nTarget), quint32(nUseBridge),
                                     m_bridge->GetMultiHQData(request), nType, own);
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
    return m_bridge
               ? m_bridge->CallRedirectJob(nReqNo, nTarget, nUseBridge, data, reqParam, bIsGetCache, nType, callBack)
               : 0;
}

void SessionListBridge::OnCombHQRecive(QVariantMap answer, const QVariant& option) {
    if (m_bridge) m_bridge->OnCombHQRecive(std::move(answer), option);
}
