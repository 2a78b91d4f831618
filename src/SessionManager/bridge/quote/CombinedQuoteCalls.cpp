// The combined-quote and quote-list requests of the bridge and their parser.
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "ui/platform/Timer.h"

std::optional<QByteArray> SessionMgrBridge::GetCombHQData(const QVariantMap& request) const {
    return BuildCombHQBody(request);
}

QByteArray SessionMgrBridge::GetMultiHQData(const QVariantMap& request) const { return BuildMultiHQBody(request); }

qint64 SessionMgrBridge::GetCombHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                   const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    const std::optional<QByteArray> body = GetCombHQData(request);
    if (!body) return 0;
    return CallRedirectJob(
        kCombHQFunc, static_cast<quint32>(nTarget), static_cast<quint32>(nUseBridge), *body, nType,
        InternalRecord(
            this, [this](QVariantMap a, const QVariant& o) { OnCombHQRecive(std::move(a), o); }, callBack));
}

qint64 SessionMgrBridge::GetMultiHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    return CallRedirectJob(
        kMultiHQFunc, static_cast<quint32>(nTarget), static_cast<quint32>(nUseBridge), GetMultiHQData(request), nType,
        InternalRecord(
            this, [this](QVariantMap a, const QVariant& o) { OnCombHQRecive(std::move(a), o); }, callBack));
}

void SessionMgrBridge::OnCombHQRecive(QVariantMap answer, const QVariant& option) {
    Q_ASSERT(kiv::platform::isMainThread());
    const QByteArray bytes = KeyDataBytes(answer);
    if (!bytes.isEmpty()) {
        CombHQAnswer decoded = ParseCombHQ(bytes);
        if (decoded.bNoHead) answer.remove(kKeyData);
        else answer[kKeyData] = std::move(decoded.rows);
        if (decoded.bCut) MarkUnpackFailed(answer);
    }
    CallCaller(answer, option);
}
