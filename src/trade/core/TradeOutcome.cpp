#include "trade/core/TradeOutcome.h"

#include "SessionManager/SessionManager/KIVSession.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "taapi/taapi.h"

namespace {

// The error types of a trading job the firm answered: the server's error
// notice, a negative return code of the answer, a negative return number
// of its record (the TC client's types 4, 5 and 6).
constexpr int kTcReturnCode = 5;
constexpr int kTcReturnNumber = 6;

struct OutcomeKindTexts {
    const char* title;
    const char* check;
    const char* notSent;
};

const OutcomeKindTexts& OutcomeTextsOf(TradeRequestKind kind) {
    static const OutcomeKindTexts kOrder{"委托结果未知", "请到当日委托中查询确认", "交易连接已断开,委托未发送"};
    static const OutcomeKindTexts kCancel{"撤单结果未知", "请到当日委托中查询确认", "交易连接已断开,撤单未发送"};
    static const OutcomeKindTexts kTransfer{"转账结果未知", "请查询资金后再操作", "交易连接已断开,转账未发送"};
    static const OutcomeKindTexts kPassword{"密码修改结果未知", "请退出后用能登录的密码重新登录",
                                            "交易连接已断开,密码修改未发送"};
    switch (kind) {
        case TradeRequestKind::Order: return kOrder;
        case TradeRequestKind::Cancel: return kCancel;
        case TradeRequestKind::Transfer: return kTransfer;
        case TradeRequestKind::Password: return kPassword;
    }
    return kOrder;
}

}  // namespace

TradeOutcome TradeOutcomeOf(const QVariantMap& answer) {
    const int code = answer.value(QString::fromLatin1(kErrCode)).toInt();
    const int type = answer.value(QString::fromLatin1(kErrType)).toInt();
    if (code == 0 || type == kiv::taapi::TAERR_TYPE_SERVER || type == kTcReturnCode || type == kTcReturnNumber)
        return TradeOutcome::Answered;
    // Refused by the session while it reconnected, a record the engine
    // could not build or route, or no link to send it on: nothing reached
    // the wire.
    if (type == kReconnectingErrType) return TradeOutcome::NotSent;
    if (type == kiv::taapi::TAERR_TYPE_LOCAL &&
        (code == kiv::taapi::TAERR_REQUEST || code == kiv::taapi::TAERR_NO_CLUSTER ||
         code == kiv::taapi::TAERR_CONNECT_FAILED))
        return TradeOutcome::NotSent;
    return TradeOutcome::Unknown;
}

QString UnknownOutcomeTitle(TradeRequestKind kind) { return QString::fromUtf8(OutcomeTextsOf(kind).title); }

QString UnknownOutcomeText(TradeRequestKind kind, const QString& reason) {
    const OutcomeKindTexts& texts = OutcomeTextsOf(kind);
    const QString text = QStringLiteral("%1,%2").arg(QString::fromUtf8(texts.title), QString::fromUtf8(texts.check));
    return reason.isEmpty() ? text : QStringLiteral("%1:\r%2").arg(text, reason);
}

QString NotSentText(TradeRequestKind kind) { return QString::fromUtf8(OutcomeTextsOf(kind).notSent); }
