// The platform check "ACL.checkuser" on quote-type sessions: the level-2
// login on the quote session (type 0) and the generic multi sessions
// (types from 5000), which run the same handshake on sessions of their
// own. A login keeps its token and OID, so a reconnection checks again with
// the token; a missing level-2 right, a kick-out, a refused check or a
// connect failure before any commit ends it and closes its session.
#include "SessionManager/XLog.h"
#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/AppInfo.h"
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/ServiceLoginText.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixwrapper.h"

using namespace servicelogin;

namespace {

constexpr int kQuoteType = 0;
constexpr int kFirstMultiID = 5000;
constexpr DWORD kCheckBufferSize = 4096;
constexpr int kConnectFailed = 400600;
constexpr int kKickedOut = 400601;
constexpr int kNoRight = 400602;
constexpr int kConnectFailedKept = 400603;
constexpr char kKickoutText[] = "E_PKickout";

QString OptionValue(const QVariantMap& entry, const char* pszKey) {
    return entry.value(kLoginOption).toMap().value(QLatin1String(pszKey)).toString();
}

QVariantMap CodeResult(int nCode, const QString& text) {
    return {{kErrCode, nCode}, {kErrType, nCode}, {kErrInfo, text}};
}

bool HasLevel2Right(const QString& rights) {
    return std::any_of(rights.begin(), rights.end(), [](QChar c) { return QStringLiteral("SZKOG").contains(c); });
}

}  // namespace

// The request record both logins send, field for field.
QString SessionMgrBridge::CheckUserBody(const QVariantMap& entry, int nType) {
    QString loginType = OptionValue(entry, "LOGINTYPE");
    QString token = OptionValue(entry, "TOKEN");
    QString ssoMode = OptionValue(entry, "SSOMODE");
    QString oid = OptionValue(entry, "OID");
    const QString keptToken = entry.value(kLoginToken).toString();
    const QString keptOid = entry.value(kLoginOid).toString();
    if (!keptOid.isEmpty()) oid = keptOid;
    if (!keptToken.isEmpty()) {
        token = keptToken;
        loginType = QStringLiteral("2");
        ssoMode.clear();
    }
    IXCommon request;
    request.WriteInit(kFunction, kCheckBufferSize);
    SetField(request, "LoginType", loginType);
    SetField(request, "Token", token);
    SetField(request, "MobileMachineInfo", OptionValue(entry, "MMINFO"));
    if (!ssoMode.isEmpty()) SetField(request, "SSOMode", ssoMode);
    const QString qsid = OptionValue(entry, "QSID");
    if (!qsid.isEmpty()) SetField(request, "InputQSID", qsid);
    SetField(request, "OID", oid);
    SetPushToken(request, OptionValue(entry, "DEVICETOKEN"));
    SetField(request, "CHANNEL", QStringLiteral("2"));
    if (!keptToken.isEmpty()) {
        SetField(request, "Reconnect", QStringLiteral("1"));
        SetField(request, "NotUpdateDevice", QStringLiteral("1"));
    }
    QString body = Finish(request);
    body.replace(QLatin1String(kInternetIpPlaceholder), GetInternetIP(nType));
    return body;
}

// Reads a check answer into the entry (token, OID) and the result (the
// no-right code) -> whether the login stays. The commit of a generic multi
// login comes before the rights check.
bool SessionMgrBridge::HandleCheckAnswer(int nType, QVariantMap& result, const QVariantMap& answer) {
    QVariantMap& entry = nType == kQuoteType ? *m_dictHQL2LoginCB : m_dictKivMultiConnectCB.at(nType);
    IXCommon reply;
    if (!ReadSuccess(reply, answer)) return false;
    if (const std::optional<QString> token = AnswerField(reply, "Token")) entry.insert(kLoginToken, *token);
    if (const std::optional<QString> oid = AnswerField(reply, "OID")) entry.insert(kLoginOid, *oid);
    if (nType != kQuoteType) {
        const QString kivID = AnswerField(reply, "KIVID").value_or(QString(""));
        KivMultiSessionLoginSuccess(nType, kivID, kivID, AnswerField(reply, "YYB").value_or(QString("")),
                                    AnswerField(reply, "QSID").value_or(QString()).toULongLong());
    }
    if (OptionValue(entry, "LOGINTYPE") == QLatin1String("99") ||
        HasLevel2Right(AnswerField(reply, "RightEx").value_or(QString())))
        return true;
    result.insert(kErrCode, kNoRight);
    result.insert(kErrType, kNoRight);
    result.insert(kErrInfo, QStringLiteral("没有权限"));
    return false;
}

// ---- Level 2 on the quote session ----------------------------------------------

bool SessionMgrBridge::HQL2Login(const std::optional<QVariantMap>& option, const SessionCallParam& callBack,
                                 const QString& clusterID) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (!option || m_dictHQL2LoginCB) return false;
    // A quote session asked to connect already would never report to this
    // login: refuse it rather than wait for good.
    if (HasConnectRecord(kQuoteType)) return false;
    m_dictHQL2LoginCB = QVariantMap{{kLoginOption, *option}, {kLoginCallback, QVariant::fromValue(callBack)}};
    SessionCallParam connect;
    connect.CallBackObj = this;
    connect.Sel = [this](const QVariant& text, const QVariant&) { OnHQL2Connected(text); };
    if (ConnectSession(kQuoteType, connect, clusterID)) return true;
    m_dictHQL2LoginCB.reset();
    return false;
}

void SessionMgrBridge::OnHQL2Connected(const QVariant& text) {
    if (!m_dictHQL2LoginCB) return;
    OnCheckConnected(kQuoteType, text);
}

void SessionMgrBridge::OnCheckConnected(int nType, const QVariant& text) {
    const bool bQuote = nType == kQuoteType;
    const QVariantMap* pEntry =
        bQuote ? (m_dictHQL2LoginCB ? &*m_dictHQL2LoginCB : nullptr)
               : (m_dictKivMultiConnectCB.count(nType) ? &m_dictKivMultiConnectCB.at(nType) : nullptr);
    const SessionCallParam caller = pEntry ? CallerOf(*pEntry) : SessionCallParam();
    const auto report = [&](QVariantMap result) {
        if (!bQuote) result.insert(QStringLiteral("KEY_SESSIONID"), nType);
        Call(caller, result);
    };
    const auto end = [&] {
        if (bQuote) HQL2Quit();
        else KivMultiSessionQuit(nType);
    };
    QString failure;
    // The quote session commits a guest login on every connection: for a
    // check that cannot be sent, what counts is whether a check passed.
    bool bCommitted = SessionMgr::Instance().IsLoginCommitted(nType);
    if (!text.isValid()) {
        const bool bSent = bQuote ? HQL2SendCheckUser() : KivMultiSessionSendCheckUser(nType);
        if (bSent) return;
        failure = UnsentText();
        if (bQuote) bCommitted = pEntry && (pEntry->contains(kLoginToken) || pEntry->contains(kLoginOid));
    } else if (text.toString() == QLatin1String(kKickoutText)) {
        report(CodeResult(kKickedOut, text.toString()));
        end();
        return;
    } else {
        failure = text.toString();
    }
    if (bCommitted) {
        report(CodeResult(kConnectFailedKept, failure));
        return;
    }
    QVariantMap result = CodeResult(kConnectFailed, failure);
    result.insert(QStringLiteral("CON_ERR"), 0);
    report(result);
    end();
}

bool SessionMgrBridge::HQL2SendCheckUser() {
    if (!m_dictHQL2LoginCB) return false;
    SessionCallParam next;
    next.CallBackObj = this;
    next.Sel = [this](const QVariant& answer, const QVariant& option) { OnHQL2Login(answer.toMap(), option); };
    return CallTQL(QString::fromLatin1(kFunction), CheckUserBody(*m_dictHQL2LoginCB, kQuoteType), kQuoteType, next) !=
           0;
}

void SessionMgrBridge::OnHQL2Login(const QVariantMap& answer, const QVariant&) {
    if (!m_dictHQL2LoginCB) return;
    const SessionCallParam caller = CallerOf(*m_dictHQL2LoginCB);
    QVariantMap result = answer;
    const bool bStays = HandleCheckAnswer(kQuoteType, result, answer);
    Call(caller, result);
    if (!bStays) HQL2Quit();
}

void SessionMgrBridge::HQL2Quit() {
    m_dictHQL2LoginCB.reset();
    HQQuit();
}

// ---- Generic multi sessions ------------------------------------------------------

qint64 SessionMgrBridge::GetKivMultiSessionTyppe() const {
    int nID = kFirstMultiID;
    while (m_dictKivMultiConnectCB.count(nID) != 0) ++nID;
    return nID;
}

qint64 SessionMgrBridge::KivMultiSessionLogin(const QVariantMap& option, const SessionCallParam& callBack,
                                              const QString& clusterID) {
    Q_ASSERT(kiv::platform::isMainThread());
    const int nID = static_cast<int>(GetKivMultiSessionTyppe());
    m_dictKivMultiConnectCB[nID] = QVariantMap{{kLoginOption, option}, {kLoginCallback, QVariant::fromValue(callBack)}};
    return SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnKivMultiSessionNotify, nID,
                                              clusterID.toUtf8().constData())
               ? nID
               : 0;
}

void SessionMgrBridge::OnKivMultiSessionConnected(const QVariant& text, const QVariant& sessionID) {
    OnCheckConnected(sessionID.toInt(), text);
}

bool SessionMgrBridge::KivMultiSessionSendCheckUser(const QVariant& sessionID) {
    const int nID = sessionID.toInt();
    auto it = m_dictKivMultiConnectCB.find(nID);
    if (it == m_dictKivMultiConnectCB.end()) return false;
    SessionCallParam next;
    next.CallBackObj = this;
    next.Param = nID;
    next.Sel = [this](const QVariant& answer, const QVariant& id) { OnKivMultiSessionLogin(answer.toMap(), id); };
    return LoginTQLGBK(QString::fromLatin1(kFunction), CheckUserBody(it->second, nID), nID, next) != 0;
}

void SessionMgrBridge::OnKivMultiSessionLogin(const QVariantMap& answer, const QVariant& sessionID) {
    const int nID = sessionID.toInt();
    auto it = m_dictKivMultiConnectCB.find(nID);
    if (it == m_dictKivMultiConnectCB.end()) return;
    const SessionCallParam caller = CallerOf(it->second);
    QVariantMap result = answer;
    const bool bStays = HandleCheckAnswer(nID, result, answer);
    result.insert(QStringLiteral("KEY_SESSIONID"), nID);
    Call(caller, result);
    if (!bStays) KivMultiSessionQuit(nID);
}

void SessionMgrBridge::KivMultiSessionLoginSuccess(const QVariant& sessionID, const QString& kivID,
                                                   const QString& userID, const QString& branchID, quint64 nQSID) {
    const QByteArray name = "KivMultiSession" + QByteArray::number(sessionID.toInt() - kFirstMultiID);
    serviceclients::CommitLogin(name.constData(), kivID.toUtf8(), userID.toUtf8(), branchID.toUtf8(),
                                static_cast<quint32>(nQSID));
}

void SessionMgrBridge::KivMultiSessionQuit(qint64 nSessionID) {
    if (m_dictKivMultiConnectCB.erase(static_cast<int>(nSessionID)) == 0) return;
    SessionMgr::Instance().QuitSession(static_cast<int>(nSessionID));
}

void SessionMgrBridge::OnKivMultiSessionNotify(int nSessionType) { Drain(kKivMultiNotifyPolicy, nSessionType); }
