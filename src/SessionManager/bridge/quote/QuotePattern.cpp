#include "SessionManager/bridge/quote/QuotePattern.h"

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/quote/ValueReaders.h"

void MarkUnpackFailed(QVariantMap& answer) {
    if (intValue(answer, QLatin1String(kErrCode)) != 0 || intValue(answer, QLatin1String(kErrType)) != 0) return;
    answer[kErrType] = kUnpackErrType;
    answer[kErrCode] = kUnpackErrCode;
    answer[kErrInfo] = QString::fromUtf8(kUnpackErrInfo);
}

SessionCallParam InternalRecord(SessionMgrBridge* pBridge, std::function<void(QVariantMap, const QVariant&)> parser,
                                const SessionCallParam& callBack) {
    SessionCallParam own;
    own.CallBackObj = pBridge;
    own.Param = QVariant::fromValue(callBack);
    own.Sel = [parser = std::move(parser)](const QVariant& answer, const QVariant& option) {
        parser(answer.toMap(), option);
    };
    return own;
}

void CallCaller(const QVariantMap& answer, const QVariant& option) {
    const SessionCallParam callBack = option.value<SessionCallParam>();
    if (callBack.Answers()) callBack.Sel(answer, callBack.Param);
}

QByteArray KeyDataBytes(const QVariantMap& answer) {
    const QVariant data = answer.value(kKeyData);
    return data.typeId() == QMetaType::QByteArray ? data.toByteArray() : QByteArray();
}
