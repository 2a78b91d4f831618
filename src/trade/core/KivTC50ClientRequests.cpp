// The account record's own requests: the risk-account check (140), the
// single sign-on token (5010) and the phone binding ("PUL.jyzh_bd").
#include <QJsonObject>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "feature/ixwrapper.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/TradeJson.h"
#include "ui/common/KivJsonDataRecv.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

constexpr quint32 kRiskCheckFunc = 140;
constexpr quint32 kSSOTokenFunc = 5010;
constexpr int kPlatformServiceSession = 6;
constexpr int kTc50SimulatedHost = 99;

const char kNoEvaluateText[] =
    "尊敬的投资者，您尚未进行风险承受能力等级测评，为了更好的保护您的投资权益，请您尽快重新完成投资者适当性评估调查，谢谢！";
const char kExpiredText[] =
    "尊敬的投资者，您的风险等级已经过期，为了更好的保护您的投资权益，请您尽快重新完成投资者适当性评估调查，谢谢！";

QString Traditional(const QString& text) { return KivUtil::F(text).value_or(text); }

// The first row of a 5X answer when the call and the answer succeeded.
std::unique_ptr<IXCommon> ReadAnswer(const QVariantMap& answer) {
    if (answer.value(QString::fromLatin1(kErrCode)).toInt() != 0) return nullptr;
    auto reader = std::make_unique<IXCommon>();
    if (!reader->ReadInitHttp5XStr("0", answer.value(QString::fromLatin1(kKeyData)).toString().toStdString()))
        return nullptr;
    reader->GetFieldNum();
    reader->GetTotalReturn();
    if (reader->GetReturnNo() != 0) return nullptr;
    reader->MoveToFirst();
    return reader;
}

SessionCallParam CallBack(QObject* target, std::function<void(const QVariant&, const QVariant&)> sel,
                          const QVariant& param = {}) {
    SessionCallParam callBack;
    callBack.CallBackObj = target;
    callBack.Sel = std::move(sel);
    callBack.Param = param;
    return callBack;
}

}  // namespace

void KivTC50ClientInfo::FetchFXCPflag(SessionMgrProtocol* bridge) {
    if (!bridge) return;
    auto record = KivJyCoreV2::sharedInstance().Create5XCommon(sessionid_);
    if (!record) return;
    record->SetItemValue2(1217, "SDX.CHECK_RISK_ACCOUNT,", false);
    record->AddEOL();
    record->SetEOR();
    const auto text = record->GetDodADStr();
    if (!text) return;
    static_cast<void>(bridge->TCJYCall5xHJob(
        kRiskCheckFunc, QString::fromStdString(*text), sessionid_,
        CallBack(&m_target,
                 [this](const QVariant& answer, const QVariant& option) { OnFetchFXCP(answer.toMap(), option); })));
}

void KivTC50ClientInfo::OnFetchFXCP(const QVariantMap& answer, const QVariant& option) {
    static_cast<void>(option);
    const auto reader = ReadAnswer(answer);
    if (!reader) return;
    const QString state =
        QString::fromStdString(reader->GetItemValue2(1223, false, kIXEncodingGB18030, 256).value_or(""));
    if (state != QLatin1String("0") && state != QLatin1String("3")) return;
    const bool notEvaluated = state == QLatin1String("0");
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    if (core.isFxcpJump) {
        setFxcpflag(notEvaluated ? 2 : 1);
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(
            notEvaluated ? kiv::notifications::MSG_FXCP_NOEVALUATE : kiv::notifications::MSG_FXCP_EXPIRED));
        return;
    }
    const QString& custom = notEvaluated ? core.jyFxcpAlertNoEvaluateString : core.jyFxcpAlertExpiredString;
    KivJyAlert alert;
    alert.title = Traditional(QStringLiteral("提示"));
    alert.button = Traditional(QStringLiteral("确定"));
    alert.text =
        !custom.isEmpty() ? custom : Traditional(QString::fromUtf8(notEvaluated ? kNoEvaluateText : kExpiredText));
    if (core.sdkdelegate()) core.sdkdelegate()->ShowTradeLoginAlert(alert);
}

// ---- Phone binding -------------------------------------------------------------

QString KivTC50ClientInfo::SSOTokenRequestJson() const {
    QJsonObject object;
    if (!m_khh->account().isEmpty()) object.insert(QStringLiteral("KIVID"), m_khh->account());
    if (!m_khh->branchId().isEmpty()) object.insert(QStringLiteral("YYB"), m_khh->branchId());
    object.insert(QStringLiteral("ZHLB"), tradejson::AccountKind(m_inputsave->hostType()));
    object.insert(QStringLiteral("SysSource"), QString::number(qsid_));
    object.insert(QStringLiteral("SSOMode"), QStringLiteral("0"));
    object.insert(QStringLiteral("Reserve"), QString());
    return tradejson::ArrayOfOne(object);
}

QString KivTC50ClientInfo::BindRequestJson(const QString& token, bool bindOption) const {
    tradejson::BindFields fields;
    fields.hostType = m_inputsave->hostType();
    fields.token = token;
    fields.ryyb = m_khh->branchId();
    fields.account = m_khh->account();
    fields.qsid = qsid_;
    fields.bindOption = bindOption;
    if (!m_inputsave->account().isEmpty())
        fields.loginInfo = tradejson::LoginInfo{qsid_, m_inputsave->account(), m_inputsave->accoutType(),
                                                m_inputsave->hostType(), m_inputsave->virtualbranchId()};
    if (!m_khh->account().isEmpty()) fields.accListId = m_khh->account();
    return tradejson::BindJson(fields);
}

void KivTC50ClientInfo::tradeAccountBindToPUL(SessionMgrProtocol* bridge, bool bindOption, Completion completion) {
    setCompletion(std::move(completion));
    const auto me = self();
    if (!me) return;
    if (bindOption) GetJYSSOToken(me, bridge);
    else BindPhone(me, QString(), bridge, false);
}

void KivTC50ClientInfo::GetJYSSOToken(const std::shared_ptr<KivTC50ClientInfo>& client, SessionMgrProtocol* bridge) {
    if (!client || !bridge) return;
    auto record = KivJyCoreV2::sharedInstance().Create5XCommon(client->sessionid());
    if (!record) return;
    record->SetItemValue2(1202, "SSO:applysso", false);
    record->SetItemValue2(1228, "2", false);
    record->SetItemValue2(1227, client->SSOTokenRequestJson().toStdString(), false);
    record->AddEOL();
    record->SetEOR();
    const auto text = record->GetDodADStr();
    if (!text) return;
    std::weak_ptr<KivTC50ClientInfo> weak = client;
    static_cast<void>(bridge->TCJYCall5xHJob(
        kSSOTokenFunc, QString::fromStdString(*text), client->sessionid(),
        CallBack(client->callbackTarget(), [weak, bridge](const QVariant& answer, const QVariant&) {
            const auto held = weak.lock();
            if (!held) return;
            QVariantMap option;
            option.insert(QStringLiteral("sessionMgrPro"), QVariant::fromValue(static_cast<void*>(bridge)));
            held->OnGetJYSSOToken(answer.toMap(), option);
        })));
}

void KivTC50ClientInfo::OnGetJYSSOToken(const QVariantMap& answer, const QVariant& option) {
    const auto reader = ReadAnswer(answer);
    if (!reader) return;
    const QString json =
        QString::fromStdString(reader->GetItemValue2(1227, false, kIXEncodingGB18030, 8192).value_or(""));
    const auto record = KivJsonDataRecv::unpackJsonDataRecvArray(json);
    if (!record || record->data.isEmpty()) return;
    const QString token = record->getValue(0, QStringLiteral("Token")).toString();
    if (token.isEmpty()) return;
    auto* bridge =
        static_cast<SessionMgrProtocol*>(option.toMap().value(QStringLiteral("sessionMgrPro")).value<void*>());
    BindPhone(self(), token, bridge, true);
}

void KivTC50ClientInfo::BindPhone(const std::shared_ptr<KivTC50ClientInfo>& client, const QString& token,
                                  SessionMgrProtocol* bridge, bool bindOption) {
    if (!client || !bridge || client->inputsave()->hostType() == kTc50SimulatedHost) return;
    std::weak_ptr<KivTC50ClientInfo> weak = client;
    static_cast<void>(bridge->CallTQL(
        QStringLiteral("PUL.jyzh_bd"), client->BindRequestJson(token, bindOption), kPlatformServiceSession,
        CallBack(client->callbackTarget(), [weak](const QVariant& answer, const QVariant& option) {
            if (const auto held = weak.lock()) held->OnBindPhone(answer.toMap(), option);
        })));
}

void KivTC50ClientInfo::OnBindPhone(const QVariantMap& answer, const QVariant& option) {
    static_cast<void>(option);
    if (completion_) completion_(tradejson::BindAnswerSucceeded(answer));
}
