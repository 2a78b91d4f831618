// The handlers of the TQ, 5X and multi 5X trading sessions (rows in
// Trade5XPolicy.h).
#include <cstring>
#include <initializer_list>
#include <map>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/DrainEvents.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/trade/IXAnswerText.h"
#include "SessionManager/bridge/trade/Trade5XPolicy.h"
#include "taapi/taapi.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/Timer.h"

using namespace kiv::mobile;

namespace {

// Events of the TQ, 5X and multi 5X sessions are drained on the main thread and turned into calls
// of stored callbacks. Each handler passes its policy row to Drain5X, which serves connection
// events from the connect records, pushes through OnTQPush and finished jobs through
// On5XFinishedJob. Callbacks run synchronously and may change the tables that hold the records, so
// a record is copied before it is called.
constexpr int kLoginJob = 2;
constexpr int kServerKickoutCode = -5;
constexpr int kServerErrType = 4;
constexpr int k5XMaxPushText = 65535;

// Compares whole names, so "CTAJob_TC50_Login" does not match "CTAJob_TC50_Login_DODAD".
bool IsOneOf(const QByteArray& name, std::initializer_list<const char*> names) {
    for (const char* pszName : names) {
        if (name == pszName) return true;
    }
    return false;
}

bool IsIXClass(const QByteArray& name) {
    return IsOneOf(name, {"CTAJob_TC50_FuncCall", "CTAJob_TC50_Login", "CTAJob_TC50_SimpCall"});
}
bool IsDodadClass(const QByteArray& name) {
    return IsOneOf(name, {"CTAJob_TC50_DODAD", "CTAJob_TC50_Login_DODAD", "CTAJob_TC50_SimpCall_DODAD"});
}
// These names must stay equal to those that Call5xhSSLShake and Call5xhSSLTouch submit; otherwise
// On5XFinishedJob ignores the answers.
bool IsHandshakeClass(const QByteArray& name) { return IsOneOf(name, {"CTAJob_5xhSSLShake", "CTAJob_5xhSSLTouch"}); }

// The error text decoded; with bRetry, a text that gives nothing is decoded
// once more without its last byte (a character cut in half at the end).
QString DecodedError(const QByteArray& errInfo, bool bRetry) {
    QString text = DecodeGB18030Text(errInfo).value_or(QString());
    if (text.isEmpty() && bRetry && errInfo.size() > 1)
        text = DecodeGB18030Text(errInfo.chopped(1)).value_or(QString());
    return text;
}

}  // namespace

void SessionMgrBridge::OnTQNotify(int nSessionType) { Drain5X(kTQNotifyPolicy, nSessionType); }
void SessionMgrBridge::OnJY5xHNotify(int nSessionType) { Drain5X(kJY5xHNotifyPolicy, nSessionType); }
void SessionMgrBridge::OnXY5xHNotify(int nSessionType) { Drain5X(kXY5xHNotifyPolicy, nSessionType); }
void SessionMgrBridge::OnTCMultiJYNotify(int nSessionID) { Drain5X(kTCMultiJYNotifyPolicy, nSessionID); }

void SessionMgrBridge::Drain5X(const Trade5XPolicy& policy, int nSessionType) {
    Q_ASSERT(kiv::platform::isMainThread());
    // A row with a fixed type ignores the argument; the row with -1 takes it as the session id, so
    // wake-up 2003 drains session 2003.
    const int nType = policy.nFixedType >= 0 ? policy.nFixedType : nSessionType;
    DrainEvents(nType, [&](const SessionEvent& event, const JobView& view) {
        switch (event.nEvent) {
            case E_DisCon:
            case E_Connected:
            case E_ReConnected: {
                const std::map<int, SessionCallParam>& records =
                    policy.bMultiConnect ? m_dictTCMultiConnectCB : m_dictConnectCB;
                auto it = records.find(nType);
                if (it == records.end()) break;
                // A copy, since the callback may quit this session and so erase the entry that the
                // iterator points to.
                const SessionCallParam record = it->second;
                const QVariant text = event.nEvent == E_DisCon
                                          ? QVariant(DecodeGB18030Text(view.errInfo).value_or(QString()))
                                          : QVariant();
                if (record.Answers()) record.Sel(text, policy.bMultiConnect ? QVariant(nType) : QVariant());
                break;
            }
            case E_Push:
                if (policy.bTQ) OnTQPush(event.pJob);
                break;
            case E_JobComplete:
                // The abort hangs on the error type alone: a non-zero code with type 0 does not
                // cause it. Handshakes and login checks are sent as type 2 too, so their failures
                // count here.
                if (view.nJobType == kLoginJob && view.nErrType != 0 && event.pSession)
                    event.pSession->AbortLoginOperator();
                On5XFinishedJob(policy, nType, event.pJob, view);
                break;
            default: break;
        }
    });
}

void SessionMgrBridge::On5XFinishedJob(const Trade5XPolicy& policy, int nType, kiv::taapi::IJob* pJob,
                                       const JobView& view) {
    const QByteArray& name = view.className;
    const bool bHandshake = IsHandshakeClass(name);
    QVariantMap answer;
    // Code and type are set for successful and failed answers alike, so the callback can tell them
    // apart.
    answer[kErrCode] = view.nErrCode;
    answer[kErrType] = view.nErrType;
    const QString decodedError = DecodedError(view.errInfo, bHandshake || policy.bRetryAll);
    // The key exists only when the job gave error bytes. Bytes that decode to nothing give
    // kUnknownError here, while decodedError itself stays empty for the notice below.
    if (!view.errInfo.isEmpty())
        answer[kErrInfo] = decodedError.isEmpty() ? QString::fromUtf8(kUnknownError) : decodedError;

    if (policy.bTQ) {
        if (name == "CTAJob_InetTQL") AddKeyData(answer, AnswerForm::TextOnly, view, pJob);
        else if (IsOneOf(name, {"CTAJob_TFSDownLoadEx", "CTAJob_TFSUpLoadEx"}))
            AddKeyData(answer, AnswerForm::ServerPath, view, pJob);
        else return;
    } else if (policy.bTradeClasses) {
        if (IsIXClass(name)) {
            CIXCommon* pResult = nullptr;
            pJob->Get("ResultSet", &pResult);
            // A failed run leaves no data set: no text then, rather than "".
            if (pResult) answer[kKeyData] = GetIXString(pResult);
        } else if (IsDodadClass(name)) {
            const QByteArray body = JobBody(pJob);
            if (!body.isEmpty()) {
                // A body that does not decode leaves kKeyData out, just as an empty one does.
                if (std::optional<QString> text = DecodeGB18030(body)) answer[kKeyData] = *text;
            }
        } else if (!bHandshake) {
            return;
        }
    } else {
        return;
    }

    auto it = m_dictJobCB.find(view.RecordKey());
    if (it != m_dictJobCB.end()) {
        // Copied and erased before the call: the record is answered once, and the callback may
        // start new calls that change the table.
        const SessionCallParam record = it->second.callBack;
        m_dictJobCB.erase(it);
        if (record.Answers()) record.Sel(answer, record.Param);
    }
    // Only code -5 together with type 4 on an IX or "_DODAD" class posts the notice, and only
    // after the callback has run. The info names the session by its id, such as 2003. An error
    // text that decoded to nothing is left out rather than replaced by kUnknownError.
    if (policy.bKickoutNotice && m_bCheckAnsIXErrorType && (IsIXClass(name) || IsDodadClass(name)) &&
        view.nErrCode == kServerKickoutCode && view.nErrType == kServerErrType) {
        QVariantMap info;
        info[kTCKickoutSessionKey] = nType;
        if (!decodedError.isEmpty()) info[kErrInfo] = decodedError;
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kTCKickoutNotice),
                                                                            QVariant(), info);
    }
}

void SessionMgrBridge::OnTQPush(kiv::taapi::IJob* pJob) {
    int nPushType = 0;
    const char* pData = nullptr;
    int nLength = 0;
    pJob->Get("PushType", &nPushType);
    pJob->Get("PushTQL", &pData, &nLength);
    QString text;
    // Data outside 1 to 65535 bytes is not decoded; the push is still delivered, with an empty
    // text and its type.
    if (pData && nLength >= 1 && nLength <= k5XMaxPushText)
        text = DecodeGB18030Text(QByteArrayView(pData, nLength)).value_or(QString());
    if (!m_tqCB || !m_tqCB->notify || !m_tqCB->OnPushNotify) return;
    QVariantMap push;
    push[QStringLiteral("PUSH_DATA")] = text;
    push[QStringLiteral("PUSH_TYPE")] = nPushType;
    // A copy, because the callback may replace or clear m_tqCB while it runs.
    const PushNotifyParam record = *m_tqCB;
    record.OnPushNotify(push, record.Param);
}
