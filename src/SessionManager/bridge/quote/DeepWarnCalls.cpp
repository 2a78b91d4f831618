// The deep-warning request of the bridge and its two parsers.
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/DeepWarn.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "ui/platform/Timer.h"

namespace {

void AnswerWarnings(QVariantMap answer, const QVariant& option, bool bCompact) {
    Q_ASSERT(kiv::platform::isMainThread());
    const QVariantList param = option.toList();
    if (option.typeId() != QMetaType::QVariantList || param.size() < 3) return;
    const int nDecimals = intValue(param[2]);
    DecodeInto(
        answer, [&](QByteArrayView bytes) { return ParseDeepWarn(bytes, nDecimals, bCompact); }, QVariantList());
    CallCaller(answer, param[0]);
}

}  // namespace

qint64 SessionMgrBridge::GetDeepWarn(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack) {
    Q_ASSERT(kiv::platform::isMainThread());
    const std::optional<QByteArray> body = BuildDeepWarnBody(request);
    if (!body) return 0;
    const bool bCompact = intValue(request, QStringLiteral("ZSFLAG")) != 0;
    SessionCallParam own;
    own.CallBackObj = this;
    own.Param = QVariantList{QVariant::fromValue(callBack), intValue(request, QStringLiteral("WANTNUM")),
                             intValue(request, QStringLiteral("XSFLAG"))};
    own.Sel = [this, bCompact](const QVariant& answer, const QVariant& option) {
        if (bCompact) OnGetDeepWarnZSRecive(answer.toMap(), option);
        else OnGetDeepWarnRecive(answer.toMap(), option);
    };
    return CallRedirectJob(kDeepWarnFunc, static_cast<quint32>(nTarget), static_cast<quint32>(nUseBridge), *body, nType,
                           own);
}

void SessionMgrBridge::OnGetDeepWarnRecive(QVariantMap answer, const QVariant& option) {
    AnswerWarnings(std::move(answer), option, false);
}

void SessionMgrBridge::OnGetDeepWarnZSRecive(QVariantMap answer, const QVariant& option) {
    AnswerWarnings(std::move(answer), option, true);
}
