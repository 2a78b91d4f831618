// The multi-session logins of the two platform services: each on a session
// of its own (types from 4000 and 3000), with its own record, the type as
// the session id in every call and callback, and fewer side effects than
// the single sessions.
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/ServiceLoginText.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "ui/platform/KivKeychain.h"

using namespace servicelogin;

namespace {

constexpr int kMultiBase = 4000;
constexpr int kMulti2Base = 3000;
// Each family has a thousand types; the next thousand belongs to another.
constexpr int kFamilySize = 1000;

int LowestFree(const std::map<int, QVariantMap>& entries, int nBase) {
    for (int nType = nBase; nType < nBase + kFamilySize; ++nType) {
        if (entries.count(nType) == 0) return nType;
    }
    return 0;
}

QByteArray SessionNameOf(const char* pszFormat, int nNumber) {
    return QByteArray(pszFormat).replace("%d", QByteArray::number(nNumber));
}

}  // namespace

qint64 SessionMgrBridge::GetTPSerMultiSessionTyppe() const { return LowestFree(m_dictTPSerMultiConnectCB, kMultiBase); }

qint64 SessionMgrBridge::GetTPSer2MultiSessionTyppe() const {
    return LowestFree(m_dictTPSer2MultiConnectCB, kMulti2Base);
}

qint64 SessionMgrBridge::TPSerMultiLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                                         const QString& clusterID) {
    const int nType = static_cast<int>(GetTPSerMultiSessionTyppe());
    if (nType == 0) return 0;
    m_dictTPSerMultiConnectCB[nType] =
        QVariantMap{{kLoginInfo, name}, {kLoginOption, option}, {kLoginCallback, QVariant::fromValue(callBack)}};
    return SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnTPSerMultiNotify, nType,
                                              clusterID.toUtf8().constData())
               ? nType
               : 0;
}

qint64 SessionMgrBridge::TPSer2MultiLogin(const QString& option, const SessionCallParam& callBack,
                                          const QString& clusterID) {
    const int nType = static_cast<int>(GetTPSer2MultiSessionTyppe());
    if (nType == 0) return 0;
    m_dictTPSer2MultiConnectCB[nType] =
        QVariantMap{{kLoginOption, option}, {kLoginCallback, QVariant::fromValue(callBack)}};
    return SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnTPSer2MultiNotify, nType,
                                              clusterID.toUtf8().constData())
               ? nType
               : 0;
}

QStringList SessionMgrBridge::GetTPSerMultiLoginInfo(qint64 nType) {
    auto it = m_dictTPSerMultiConnectCB.find(static_cast<int>(nType));
    IXCommon body(this, 6);
    return LoginInfoOf(body,
                       it == m_dictTPSerMultiConnectCB.end() ? QString() : it->second.value(kLoginOption).toString());
}

QStringList SessionMgrBridge::GetTPSer2MutilLoginInfo(qint64 nType) {
    auto it = m_dictTPSer2MultiConnectCB.find(static_cast<int>(nType));
    IXCommon body;
    return LoginInfo2Of(body,
                        it == m_dictTPSer2MultiConnectCB.end() ? QString() : it->second.value(kLoginOption).toString());
}

void SessionMgrBridge::OnTPSerMultiConnected(const QVariant& errorText, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    auto it = m_dictTPSerMultiConnectCB.find(nType);
    if (it == m_dictTPSerMultiConnectCB.end()) return;
    RunServiceConnect(
        nType, errorText, CallerOf(it->second),
        [this, nType] {
            const QVariantMap& entry = m_dictTPSerMultiConnectCB.at(nType);
            if (!entry.contains(kLoginToken)) return entry.value(kLoginOption).toString();
            IXCommon request;
            return TokenLoginBody(request, GetTPSerMultiLoginInfo(nType), entry.value(kLoginToken).toString(),
                                  entry.value(kLoginOid).toString());
        },
        it->second.value(kLoginInfo).toString(), sessionID,
        [this](const QVariantMap& answer, const QVariant& id) { OnTPSerMultiLogin(answer, id); },
        [this, nType] { TPSerMultiQuit(nType); });
}

void SessionMgrBridge::OnTPSer2MultiConnected(const QVariant& errorText, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    auto it = m_dictTPSer2MultiConnectCB.find(nType);
    if (it == m_dictTPSer2MultiConnectCB.end()) return;
    RunServiceConnect(
        nType, errorText, CallerOf(it->second),
        [this, nType] {
            const QVariantMap& entry = m_dictTPSer2MultiConnectCB.at(nType);
            IXCommon request;
            return DeviceLoginBody(request, GetTPSer2MutilLoginInfo(nType), entry.value(kLoginToken).toString(),
                                   entry.value(kLoginOid).toString());
        },
        QString::fromLatin1(kFunction), sessionID,
        [this](const QVariantMap& answer, const QVariant& id) { OnTPSer2MultiLogin(answer, id); },
        [this, nType] { TPSer2MultiQuit(nType); });
}

void SessionMgrBridge::OnTPSerMultiLogin(const QVariantMap& answer, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    auto it = m_dictTPSerMultiConnectCB.find(nType);
    if (it == m_dictTPSerMultiConnectCB.end()) return;
    const SessionCallParam caller = CallerOf(it->second);
    IXCommon reply;
    const bool bSuccess = ReadSuccess(reply, answer);
    if (bSuccess) {
        const QStringList info = GetTPSerMultiLoginInfo(nType);
        TPSerMultiLoginSuccess(nType, AnswerField(reply, "KIVID").value_or(QString()), info[0],
                               AnswerField(reply, "YYB").value_or(QString()),
                               AnswerField(reply, "QSID").value_or(QString()).toULongLong());
        if (const std::optional<QString> token = AnswerField(reply, "Token")) it->second.insert(kLoginToken, *token);
        if (const std::optional<QString> oid = AnswerField(reply, "OID")) it->second.insert(kLoginOid, *oid);
        it->second.insert(kLoginRetData, answer.value(QStringLiteral("KEY_DATA")).toString());
        // The notice goes to the single service session, as after its own login.
        if (m_bEnterBackground) EnterBackground();
    }
    Call(caller, answer);
    if (!bSuccess) TPSerMultiQuit(nType);
}

void SessionMgrBridge::OnTPSer2MultiLogin(const QVariantMap& answer, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    auto it = m_dictTPSer2MultiConnectCB.find(nType);
    if (it == m_dictTPSer2MultiConnectCB.end()) return;
    const SessionCallParam caller = CallerOf(it->second);
    IXCommon reply;
    const bool bSuccess = ReadSuccess(reply, answer);
    if (bSuccess) {
        const QString kivID = AnswerField(reply, "KIVID").value_or(KivKeychain::getKivIDFV());
        serviceclients::CommitLogin(SessionNameOf("TPSer2MultiSession%d", nType - kMulti2Base).constData(),
                                    kivID.toUtf8(), QByteArray(""),
                                    AnswerField(reply, "YYB").value_or(QString()).toUtf8(),
                                    AnswerField(reply, "QSID").value_or(QString()).toUInt());
        if (const std::optional<QString> token = AnswerField(reply, "Token")) it->second.insert(kLoginToken, *token);
        if (const std::optional<QString> oid = AnswerField(reply, "OID")) it->second.insert(kLoginOid, *oid);
        it->second.insert(kLoginRetData, answer.value(QStringLiteral("KEY_DATA")).toString());
    }
    // The second object: [session id, Param], an invalid QVariant for nil.
    if (caller.Answers()) caller.Sel(answer, QVariantList{sessionID, caller.Param});
    if (!bSuccess) TPSer2MultiQuit(nType);
}

void SessionMgrBridge::TPSerMultiLoginSuccess(qint64 nSessionID, const QString& kivID, const QString& userID,
                                              const QString& branchID, quint64 nQSID) {
    serviceclients::CommitLogin(
        SessionNameOf("TPSerMultiSession%d", static_cast<int>(nSessionID) - kMultiBase).constData(),
        kivID.isNull() ? QByteArray() : kivID.toUtf8(), userID.toUtf8(), branchID.toUtf8(),
        static_cast<quint32>(nQSID));
}

void SessionMgrBridge::TPSerMultiQuit(qint64 nType) {
    if (m_dictTPSerMultiConnectCB.erase(static_cast<int>(nType)) == 0) return;
    SessionMgr::Instance().QuitSession(static_cast<int>(nType));
}

void SessionMgrBridge::TPSer2MultiQuit(qint64 nType) {
    if (m_dictTPSer2MultiConnectCB.erase(static_cast<int>(nType)) == 0) return;
    SessionMgr::Instance().QuitSession(static_cast<int>(nType));
}

void SessionMgrBridge::OnTPSerMultiNotify(int nSessionType) { Drain(kTPSerMultiNotifyPolicy, nSessionType); }

void SessionMgrBridge::OnTPSer2MultiNotify(int nSessionType) { Drain(kTPSer2MultiNotifyPolicy, nSessionType); }
