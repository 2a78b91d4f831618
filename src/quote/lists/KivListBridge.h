// The session bridge calls the list data sources make, as an interface so
// tests record them; SessionListBridge forwards them to the program's
// SessionMgrBridge. Every call answers 0 when the bridge refused it (no
// answer will follow) and 1 when the request went out (its answer reaches
// the callback record).
//
// Thread-safety: main thread.
#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"

class SessionMgrBridge;

// The key of a domain-list answer that holds the number of securities of
// the whole list (the answer's header says it; its rows are one page).
inline constexpr char kListSizeKey[] = "TOTALNUM";

class KivListBridge {
public:
    virtual ~KivListBridge() = default;

    [[nodiscard]] virtual qint64 GetMultiHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                            const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 GetCombHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                           const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge,
                                                 const QByteArray& data, int nType,
                                                 const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge,
                                                 const QByteArray& data, const HQCacheReqParam& reqParam,
                                                 bool bIsGetCache, int nType, const SessionCallParam& callBack) = 0;
    // Decodes a combined-quote or quote-list answer and calls the record
    // held by option (a SessionCallParam).
    virtual void OnCombHQRecive(QVariantMap answer, const QVariant& option) = 0;
};

// GetMultiHQ adds kListSizeKey to the answer before the bridge decodes it.
class SessionListBridge : public KivListBridge {
public:
    explicit SessionListBridge(SessionMgrBridge* bridge) : m_bridge(bridge) {}

    [[nodiscard]] qint64 GetMultiHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 GetCombHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                   const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         int nType, const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         const HQCacheReqParam& reqParam, bool bIsGetCache, int nType,
                                         const SessionCallParam& callBack) override;
    void OnCombHQRecive(QVariantMap answer, const QVariant& option) override;

private:
    SessionMgrBridge* m_bridge;
};
