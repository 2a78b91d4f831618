// The second trade-platform service login (type 7): the handshake of the
// first, with the device id as account and every body built here.
#include "SessionManager/bridge/ServiceClients.h"
#include "SessionManager/bridge/ServiceLoginText.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "ui/platform/KivKeychain.h"
#include "ui/platform/NotificationCenter.h"

using namespace servicelogin;

namespace {

constexpr int kService2Type = 7;

}  // namespace

qint64 SessionMgrBridge::TPSer2Login(const QString& option, const SessionCallParam& callBack,
                                     const QString& clusterID) {
    Q_ASSERT(kiv::platform::isMainThread());
    if (m_dictTPSer2LoginCB) return 0;
    m_dictTPSer2LoginCB = QVariantMap{{kLoginOption, option}, {kLoginCallback, QVariant::fromValue(callBack)}};
    const bool bOpened = SessionMgr::Instance().OpenSession(this, &SessionMgrBridge::OnTPSer2Notify, kService2Type,
                                                            clusterID.toUtf8().constData());
    return bOpened ? kService2Type : 0;
}

QStringList SessionMgrBridge::GetTPLogin2Info() {
    IXCommon body(this, kService2Type);
    return LoginInfo2Of(body, m_dictTPSer2LoginCB ? m_dictTPSer2LoginCB->value(kLoginOption).toString() : QString());
}

void SessionMgrBridge::TPSer2Quit() {
    m_dictTPSer2LoginCB.reset();
    SessionMgr::Instance().QuitSession(kService2Type);
}

void SessionMgrBridge::OnTPSer2Connected(const QVariant& errorText) {
    if (!m_dictTPSer2LoginCB) return;
    RunServiceConnect(
        kService2Type, errorText, CallerOf(*m_dictTPSer2LoginCB),
        [this] {
            IXCommon request;
            return DeviceLoginBody(request, GetTPLogin2Info(), m_dictTPSer2LoginCB->value(kLoginToken).toString(),
                                   m_dictTPSer2LoginCB->value(kLoginOid).toString());
        },
        QString::fromLatin1(kFunction), QVariant(),
        [this](const QVariantMap& answer, const QVariant& option) { OnTPSer2Login(answer, option); },
        [this] { TPSer2Quit(); });
}

void SessionMgrBridge::OnTPSer2Login(const QVariantMap& answer, const QVariant&) {
    if (!m_dictTPSer2LoginCB) return;
    const SessionCallParam caller = CallerOf(*m_dictTPSer2LoginCB);
    IXCommon reply;
    const bool bSuccess = ReadSuccess(reply, answer);
    if (bSuccess) {
        const QString kivID = AnswerField(reply, "KIVID").value_or(KivKeychain::getKivIDFV());
        serviceclients::CommitLogin("TPSer2Session", kivID.toUtf8(), QByteArray(""),
                                    AnswerField(reply, "YYB").value_or(QString()).toUtf8(),
                                    AnswerField(reply, "QSID").value_or(QString()).toUInt());
        serviceclients::SetCloudClientMode(0);
        if (const std::optional<QString> token = AnswerField(reply, "Token"))
            m_dictTPSer2LoginCB->insert(kLoginToken, *token);
        if (const std::optional<QString> oid = AnswerField(reply, "OID")) m_dictTPSer2LoginCB->insert(kLoginOid, *oid);
        m_dictTPSer2LoginCB->insert(kLoginRetData, answer.value(QStringLiteral("KEY_DATA")).toString());
        SetBehaviorLogininfo(QStringLiteral("1"), QString(""), QString(""));
    }
    Call(caller, answer);
    if (bSuccess) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("MSG_TPSER2_LOGIN_OK"));
    } else {
        TPSer2Quit();
    }
}

void SessionMgrBridge::OnTPSer2Notify(int nSessionType) { Drain(kTPSer2NotifyPolicy, nSessionType); }
