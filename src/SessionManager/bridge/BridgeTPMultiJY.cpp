// The multi trade-platform trading sessions (types 1000 to 1999): their
// login records, the lookups by session name, and the login handshake the
// bridge runs once such a session is connected (login, fetch of the field
// cache, commit), again after every reconnection.
//
// A password never outlives the login: once the login is committed, the
// record's login text is rewritten without field 134, so a re-login after
// a reconnection rides on the server's token (1214, 1248); without a token
// it cannot be sent and the caller hears the failure.
#include "SessionManager/XLog.h"
#include "SessionManager/bridge/AppInfo.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/ServiceLoginText.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/TPMultiJYRecord.h"
#include "feature/ixwrapper.h"
#include "security/wipe.h"

using namespace tpmultijy;

namespace {

constexpr int kFirstType = 1000;
constexpr int kLastType = 1999;
// The no-break space two log lines carry before "Sessionid".
#define NBSP "\xC2\xA0"

void CallRecord(const QVariantMap& record, QVariantMap result, int nType) {
    const QString name = record.value(kSessionName).toString();
    if (!name.isEmpty()) result.insert(QStringLiteral("KEY_SESSIONNAME"), name);
    result.insert(QStringLiteral("KEY_SESSIONID"), nType);
    servicelogin::Call(servicelogin::CallerOf(record), result);
}

// Success: "ERR_CODE" 0 and return number 0 in the IX text of "KEY_DATA".
bool AnswerSucceeded(IXCommon& reader, const QVariantMap& answer, const char* pszStruct) {
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return false;
    return reader.ReadInitIXStr(pszStruct, answer.value(QStringLiteral("KEY_DATA")).toString().toStdString()) &&
           reader.GetReturnNo() == 0;
}

}  // namespace

qint64 SessionMgrBridge::GetTPMultiSessionTyppe() const {
    for (int nType = kFirstType; nType <= kLastType; ++nType) {
        if (m_dictTPMultiJYLoginCB.count(nType) == 0) return nType;
    }
    return 0;
}

qint64 SessionMgrBridge::GetSessionID_M(const QString& sessionName) const {
    for (const auto& [nType, record] : m_dictTPMultiJYLoginCB) {
        if (record.value(kSessionName).toString() == sessionName) return nType;
    }
    return -1;
}

qint64 SessionMgrBridge::TPJYLogin_M(const QString& name, const QString& option, const SessionCallParam& callBack,
                                     const QString& clusterID, const QString& sessionName,
                                     const std::optional<QVariantMap>& fetchCacheParam) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (sessionName.isEmpty() || GetSessionID_M(sessionName) != -1) return 0;
    // Only 1000 to 1999 are multi trading types: beyond them nothing opens.
    const int nType = static_cast<int>(GetTPMultiSessionTyppe());
    if (nType == 0 || m_dictTPMultiJYLoginCB.count(nType) != 0) return 0;
    FWLOG(XLOG_INFO, "SessionMgrBridge TPJYLogin_M SessionName=%s", sessionName.toUtf8().constData());
    QVariantMap record{{kPerfix, name},
                       {servicelogin::kLoginOption, option},
                       {servicelogin::kLoginCallback, QVariant::fromValue(callBack)},
                       {kSessionName, sessionName}};
    if (fetchCacheParam) record.insert(kFetchParam, *fetchCacheParam);
    m_dictTPMultiJYLoginCB[nType] = record;
    return SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnTPMultiJYNotify, nType,
                                              clusterID.toUtf8().constData())
               ? nType
               : 0;
}

qint64 SessionMgrBridge::TPJYLogin_M(const QString& name, const QString& option, const SessionCallParam& callBack,
                                     const QString& clusterID, const QString& sessionName) {
    return TPJYLogin_M(name, option, callBack, clusterID, sessionName, std::nullopt);
}

void SessionMgrBridge::TPJYSerLoginSuccess_M(qint64 nSessionType, const QString& kivID, const QString& userID,
                                             const QString& branchID, quint64 nQSID) {
    const QByteArray name = "TPMultiJYSession" + QByteArray::number(nSessionType - kFirstType);
    serviceclients::CommitLogin(name.constData(), kivID.toUtf8(), userID.toUtf8(), branchID.toUtf8(),
                                static_cast<quint32>(nQSID));
    // The password has done its work: it leaves the record for good.
    auto it = m_dictTPMultiJYLoginCB.find(static_cast<int>(nSessionType));
    if (it == m_dictTPMultiJYLoginCB.end()) return;
    QString option = it->second.take(servicelogin::kLoginOption).toString();
    it->second.insert(servicelogin::kLoginOption, WithoutPassword(option));
    security::Wipe(option);
}

std::optional<QString> SessionMgrBridge::GetZJZH_M2(qint64 nSessionType) const {
    auto it = m_dictTPMultiJYLoginCB.find(static_cast<int>(nSessionType));
    if (it == m_dictTPMultiJYLoginCB.end() || !it->second.contains(kZjzh)) return std::nullopt;
    return it->second.value(kZjzh).toString();
}

std::optional<QString> SessionMgrBridge::GetZJZH_M(const QString& sessionName) const {
    return GetZJZH_M2(GetSessionID_M(sessionName));
}

void SessionMgrBridge::TPJYQuit_M2(qint64 nSessionType) {
    FWLOG(XLOG_INFO, "SessionMgrBridge TPJYQuit_M2 SessionName=%d", static_cast<int>(nSessionType));
    if (nSessionType < kFirstType) return;
    const int nType = static_cast<int>(nSessionType);
    auto it = m_dictTPMultiJYLoginCB.find(nType);
    if (it != m_dictTPMultiJYLoginCB.end()) {
        QString option = it->second.value(servicelogin::kLoginOption).toString();
        m_dictTPMultiJYLoginCB.erase(it);
        security::Wipe(option);
    }
    SessionMgr::Instance().QuitSession(nType);
    ForgetPasswordsOnceNoTradingRemains();
}

void SessionMgrBridge::TPJYQuit_M(const QString& sessionName) { TPJYQuit_M2(GetSessionID_M(sessionName)); }

qint64 SessionMgrBridge::CallTQL_M(const QString& name, const QString& option, const QString& sessionName,
                                   const SessionCallParam& callBack) {
    if (!name.isEmpty()) FWLOG(XLOG_INFO, "SessionMgrBridge CallTQL_M name=%s", name.toUtf8().constData());
    const qint64 nType = GetSessionID_M(sessionName);
    return nType == -1 ? 0 : CallTQL(name, option, static_cast<int>(nType), callBack);
}

qint64 SessionMgrBridge::CallTQLGBK_M(const QString& name, const QString& option, const QString& sessionName,
                                      const SessionCallParam& callBack) {
    if (!name.isEmpty()) FWLOG(XLOG_INFO, "SessionMgrBridge CallTQLGBK_M name=%s", name.toUtf8().constData());
    const qint64 nType = GetSessionID_M(sessionName);
    return nType == -1 ? 0 : CallTQLGBK(name, option, static_cast<int>(nType), callBack);
}

CWtCache* SessionMgrBridge::GetTPJYCData2(const std::string& strSessionName, int) {
    const qint64 nType = GetSessionID_M(QString::fromStdString(strSessionName));
    return nType == -1 ? nullptr : SessionMgr::Instance().GetWtCache(static_cast<int>(nType));
}

void SessionMgrBridge::OnTPMultiJYNotify(int nSessionType) { Drain(kTPMultiJYNotifyPolicy, nSessionType); }

// ---- The handshake ----------------------------------------------------------

void SessionMgrBridge::OnTPMultiJYConnected(const QVariant& errorText, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    if (!errorText.isValid()) {
        FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYConnected OK Sessionid=%d", nType);
        ResetTPJYCData(nType);
        // A login that cannot be sent reports itself (ReportUnsentLogin).
        static_cast<void>(_TPJYLogin_M(nType));
        return;
    }
    // A session that logged in once keeps its login across line failures.
    if (SessionMgr::Instance().IsLoginCommitted(nType)) return;
    auto it = m_dictTPMultiJYLoginCB.find(nType);
    if (it != m_dictTPMultiJYLoginCB.end()) {
        it->second.remove(kZjzh);
        FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYConnected callback Sessionid=%d", nType);
        CallRecord(it->second, servicelogin::ConnectError(errorText.toString(), nType), nType);
    }
    FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYConnected quit Sessionid=%d", nType);
    TPJYQuit_M2(nType);
}

qint64 SessionMgrBridge::_TPJYLogin_M(qint64 nSessionType) {
    const int nType = static_cast<int>(nSessionType);
    auto it = m_dictTPMultiJYLoginCB.find(nType);
    if (it == m_dictTPMultiJYLoginCB.end()) return 0;
    QVariantMap& record = it->second;
    record.remove(kZjzh);
    QString body = record.value(servicelogin::kLoginOption).toString();
    body.replace(QLatin1String(kInternetIpPlaceholder), GetInternetIP(nType));
    const QString perfix = record.value(kPerfix).toString();

    SessionCallParam next;
    next.CallBackObj = this;
    next.Param = nType;
    qint64 nSent = 0;
    const QString token = record.value(kReloginToken).toString();
    // After a commit the login text holds no password: only a token logs in
    // again.
    const bool bSendable = !SessionMgr::Instance().IsLoginCommitted(nType) ||
                           (!token.isEmpty() && !perfix.contains(QLatin1String(":login")));
    if (!bSendable) {
        FWLOG(XLOG_WARN, "SessionMgrBridge _TPJYLogin_M: no token to log in again, Sessionid=%d", nType);
    } else if (perfix.contains(QLatin1String(":login"))) {
        FWLOG(XLOG_INFO, "SessionMgrBridge _TPJYLogin_M logintQQ Sessionid=%d", nType);
        next.Sel = [this](const QVariant& answer, const QVariant& id) { OnTPMultiJYQQLogin(answer.toMap(), id); };
        nSent = LoginTQLGBK(perfix, body, nType, next);
    } else {
        FWLOG(XLOG_INFO, "SessionMgrBridge _TPJYLogin_M logintJY Sessionid=%d", nType);
        next.Sel = [this](const QVariant& answer, const QVariant& id) { OnTPMultiJYLogin(answer.toMap(), id); };
        if (!token.isEmpty()) body = ReloginBody(body, GetResultZJZH(nType), token);
        const QString function = perfix.contains(QLatin1Char(':')) ? perfix : perfix + QStringLiteral(":100");
        if (!function.contains(QLatin1String(":100"))) record.insert(kNo112, QStringLiteral("1"));
        nSent = LoginTQLGBK(function, body, nType, next);
    }
    security::Wipe(body);
    if (nSent == 0) ReportUnsentLogin(nType);
    return nSent;
}

void SessionMgrBridge::ReportUnsentLogin(int nType) {
    auto it = m_dictTPMultiJYLoginCB.find(nType);
    if (it == m_dictTPMultiJYLoginCB.end()) return;
    CallRecord(it->second, servicelogin::ConnectError(servicelogin::UnsentText(), nType), nType);
    EndFailedLogin(nType, "_TPJYLogin_M");
}

void SessionMgrBridge::EndFailedLogin(int nType, const char* pszStage) {
    if (SessionMgr::Instance().IsLoginCommitted(nType)) {
        FWLOG(XLOG_INFO, "SessionMgrBridge %s AbortLoginOperatorSession Sessionid=%d", pszStage, nType);
        SessionMgr::Instance().AbortLoginOperatorSession(nType);
    } else {
        FWLOG(XLOG_INFO, "SessionMgrBridge %s TPJYQuit_M2 Sessionid=%d", pszStage, nType);
        TPJYQuit_M2(nType);
    }
}

void SessionMgrBridge::OnTPMultiJYQQLogin(const QVariantMap& answer, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    auto it = m_dictTPMultiJYLoginCB.find(nType);
    if (it == m_dictTPMultiJYLoginCB.end()) return;
    IXCommon reply;
    const bool bSuccess = AnswerSucceeded(reply, answer, "0");
    if (bSuccess) {
        if (const std::optional<QString> user = GetLoginUserID(nType)) it->second.insert(kZjzh, *user);
        TPJYSerLoginSuccess_M(nType, QStringLiteral("guest"), QStringLiteral("guest"), QStringLiteral("guest"), 0);
    }
    CallRecord(it->second, answer, nType);
    if (!bSuccess) EndFailedLogin(nType, "OnTPMultiJYQQLogin");
}

void SessionMgrBridge::OnTPMultiJYLogin(const QVariantMap& answer, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYLogin Sessionid=%d", nType);
    auto it = m_dictTPMultiJYLoginCB.find(nType);
    if (it == m_dictTPMultiJYLoginCB.end()) return;
    QVariantMap& record = it->second;
    bool bSuccess = false;
    IXCommon reply(this, nType);
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() == 0) {
        if (answer.contains(QStringLiteral("KEY_DATA")))
            record.insert(kResult, answer.value(QStringLiteral("KEY_DATA")));
        bSuccess = AnswerSucceeded(reply, answer, "100");
    }
    if (!bSuccess) {
        FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYLogin callback and quit" NBSP "Sessionid=%d", nType);
        CallRecord(record, answer, nType);
        EndFailedLogin(nType, "OnTPMultiJYLogin");
        return;
    }
    FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYLogin fetchCache" NBSP "Sessionid=%d", nType);
    reply.MoveToLine(1);
    const std::string token = reply.GetItemValue2(1248, false, kIXEncodingUTF8, 1048).value_or(std::string());
    const std::optional<std::string> account = reply.GetItemValue2(120, false, kIXEncodingGB18030, 256);
    if (!token.empty()) record.insert(kReloginToken, QString::fromStdString(token));

    if (record.value(kPerfix).toString().contains(QLatin1Char(':')) && record.value(kNo112).toInt() > 0) {
        // No fetch follows: this answer ends the login, which is committed
        // here like every login reported as a success.
        if (account) record.insert(kZjzh, QString::fromStdString(*account));
        TPJYSerLoginSuccess_M(nType, QStringLiteral("guest"), QStringLiteral("guest"), QStringLiteral("guest"), 0);
        CallRecord(record, answer, nType);
        return;
    }
    const QString fetch = FetchCacheBody(nType, account);
    const QString perfix = record.value(kPerfix).toString();
    const QString function = perfix.section(QLatin1Char(':'), 0, 0) + QStringLiteral(":112");
    SessionCallParam next;
    next.CallBackObj = this;
    next.Param = nType;
    next.Sel = [this](const QVariant& result, const QVariant& id) { OnTPMultiJYFetchCacheData(result.toMap(), id); };
    const qint64 nSent = LoginTQLGBK(function, fetch, nType, next);
    QString spent = fetch;
    security::Wipe(spent);
    if (nSent == 0) ReportUnsentLogin(nType);
}

QString SessionMgrBridge::FetchCacheBody(int nType, const std::optional<std::string>& account) {
    QByteArray password = GetLoginPwd(nType);
    QString terminal = GetLogin1292(nType).value_or(QString());
    terminal.replace(QLatin1String(kInternetIpPlaceholder), GetInternetIP(nType));
    const std::optional<QString> field1210 = GetLogin1210(nType);
    IXCommon request(this, nType);
    request.WriteInit("112", kFetchBufferSize);
    if (account) request.SetItemValue2(120, *account, false);
    request.SetItemValue2(125, "9", false);
    if (!password.isEmpty()) request.SetItemValue2(134, password.toStdString(), false);
    security::Wipe(password);
    if (!terminal.isEmpty()) request.SetItemValue2(TerminalField(GetMachFlag2()), terminal.toStdString(), false);
    if (field1210) request.SetItemValue2(1210, field1210->toStdString(), false);
    const QVariantMap extra = m_dictTPMultiJYLoginCB.at(nType).value(kFetchParam).toMap();
    for (auto item = extra.cbegin(); item != extra.cend(); ++item)
        request.SetItemValue2(item.key().toInt(), item.value().toString().toStdString(), false);
    return servicelogin::Finish(request);
}

void SessionMgrBridge::OnTPMultiJYFetchCacheData(const QVariantMap& answer, const QVariant& sessionID) {
    const int nType = sessionID.toInt();
    FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYFetchCacheData Sessionid=%d", nType);
    QVariantMap result = answer;
    IXCommon reply(this, nType);
    const bool bSuccess = AnswerSucceeded(reply, answer, "112");
    auto it = m_dictTPMultiJYLoginCB.find(nType);
    if (it == m_dictTPMultiJYLoginCB.end()) return;
    if (bSuccess) {
        FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYFetchCacheData loginOK Sessionid=%d", nType);
        if (it->second.contains(kResult)) result.insert(QStringLiteral("KEY_DATA"), it->second.value(kResult));
        if (const std::optional<QString> account = GetResultZJZH(nType)) it->second.insert(kZjzh, *account);
        TPJYSerLoginSuccess_M(nType, QStringLiteral("guest"), QStringLiteral("guest"), QStringLiteral("guest"), 0);
    }
    FWLOG(XLOG_INFO, "SessionMgrBridge OnTPMultiJYFetchCacheData callback Sessionid=%d", nType);
    CallRecord(it->second, result, nType);
    if (!bSuccess) EndFailedLogin(nType, "OnTPMultiJYFetchCacheData");
}

// ---- Fields of the record's texts ---------------------------------------------

std::optional<QString> SessionMgrBridge::RecordField(qint64 nSessionType, const QString& key, bool bCached,
                                                     const char* pszStruct, int nField, const char* pszName,
                                                     int nRoom) {
    auto it = m_dictTPMultiJYLoginCB.find(static_cast<int>(nSessionType));
    if (it == m_dictTPMultiJYLoginCB.end()) return std::nullopt;
    IXCommon cached(this, static_cast<int>(nSessionType));
    IXCommon plain;
    IXCommon& reader = bCached ? cached : plain;
    if (!reader.ReadInitIXStr(pszStruct, it->second.value(key).toString().toStdString()) || !reader.MoveToLine(1))
        return std::nullopt;
    const std::optional<std::string> value = pszName ? reader.GetItemValue(pszName, false, kIXEncodingGB18030, nRoom)
                                                     : reader.GetItemValue2(nField, false, kIXEncodingGB18030, nRoom);
    if (!value || value->empty()) return std::nullopt;
    return QString::fromStdString(*value);
}

std::optional<QString> SessionMgrBridge::GetLoginZJZH(qint64 nSessionType) {
    return RecordField(nSessionType, servicelogin::kLoginOption, true, "100", 120, nullptr, 256);
}

std::optional<QString> SessionMgrBridge::GetResultZJZH(qint64 nSessionType) {
    return RecordField(nSessionType, kResult, true, "100", 120, nullptr, 256);
}

std::optional<QString> SessionMgrBridge::GetLoginUserID(qint64 nSessionType) {
    return RecordField(nSessionType, servicelogin::kLoginOption, false, "0", 0, "user_id", 256);
}

QByteArray SessionMgrBridge::GetLoginPwd(qint64 nSessionType) {
    std::optional<QString> value =
        RecordField(nSessionType, servicelogin::kLoginOption, true, "100", 134, nullptr, 1024);
    if (!value) return QByteArray();
    QByteArray bytes = value->toUtf8();
    security::Wipe(*value);
    return bytes;
}

std::optional<QString> SessionMgrBridge::GetLogin1292(qint64 nSessionType) {
    return RecordField(nSessionType, servicelogin::kLoginOption, true, "100", TerminalField(GetMachFlag2()), nullptr,
                       2048);
}

std::optional<QString> SessionMgrBridge::GetLogin1210(qint64 nSessionType) {
    return RecordField(nSessionType, servicelogin::kLoginOption, true, "100", 1210, nullptr, 2048);
}

const QVariantMap* SessionMgrBridge::TPMultiJYRecord(qint64 nSessionType) const {
    auto it = m_dictTPMultiJYLoginCB.find(static_cast<int>(nSessionType));
    return it == m_dictTPMultiJYLoginCB.end() ? nullptr : &it->second;
}
