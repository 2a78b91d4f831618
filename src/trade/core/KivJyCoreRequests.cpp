// The common part of every trading request: the 5X common record, the
// option record, the terminal information and the session key; and the
// core's twin of the phone binding.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "feature/ixwrapper.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/KivTradeCfg.h"
#include "trade/core/TradeJson.h"
#include "ui/common/KivJsonDataRecv.h"
#include "ui/platform/KivKeychain.h"

namespace {

constexpr DWORD kRequestBufSize = 4096;
constexpr int kJyPlatformServiceSession = 6;
const QString kInternetPlaceholder = QStringLiteral("***wwipreplaceflag****");

std::string Utf8(const QString& text) { return text.toStdString(); }

// The device id cannot change while the program runs: read it once.
const QString& DeviceId() {
    static const QString id = KivKeychain::getKivIDFV();
    return id;
}

}  // namespace

std::unique_ptr<IXCommon> KivJyCoreV2::Create5XCommon(std::int32_t sessionid) {
    const auto client = GetClientInfo(sessionid);
    if (!client) return nullptr;
    auto record = std::make_unique<IXCommon>();
    if (!record->WriteInit("0", kRequestBufSize)) return nullptr;
    const JYInputSave& input = *client->inputsave();
    const int terminalField = m_sessionmgrPro && m_sessionmgrPro->GetMachFlag2() == 2 ? 1235 : 1292;
    record->SetItemValue2(120, Utf8(input.account()), false);
    record->SetItemValue2(134, Utf8(input.password()), false);
    record->SetItemValue2(121, Utf8(client->mainzjzh()->account()), false);
    record->SetItemValue2(125, std::to_string(input.accoutType()), false);
    record->SetItemValue2(123, Utf8(input.account()), false);
    record->SetItemValue2(terminalField, Utf8(GetJY1292(client->qsid())), false);
    record->SetItemValue2(110, std::to_string(client->khh()->wtfs()), false);
    return record;
}

std::unique_ptr<IXCommon> KivJyCoreV2::CreateQQIXCommon(std::int32_t sessionid) {
    const auto client = GetClientInfo(sessionid);
    if (!client || client->inputsave()->hostType() != 4) return nullptr;
    auto record = std::make_unique<IXCommon>();
    if (!record->WriteInit("0", kRequestBufSize)) return nullptr;
    const JYInputSave& input = *client->inputsave();
    const std::string password = Utf8(input.password());
    record->SetItemValue("@MAC", Utf8(GetJY1292(client->qsid())), false);
    record->SetItemValue("@POS", "0", false);
    record->SetItemValue("user_id", Utf8(client->khh()->account()), false);
    record->SetItemValue("user_password", password, true);
    record->SetItemValue("user_param", Utf8(client->khh()->param()), false);
    record->SetItemValue("broker_id", Utf8(client->khh()->branchId()), false);
    record->SetItemValue("fund_account", Utf8(client->mainzjzh()->account()), false);
    record->SetItemValue("fund_param", Utf8(client->mainzjzh()->param()), false);
    record->SetItemValue("other_password", "", false);
    record->SetItemValue("login_id", "", false);
    // The option server reads the plain password beside the enciphered one.
    record->SetItemValue("password", password, false);
    return record;
}

QString KivJyCoreV2::GetJY1292(std::uint64_t qsid) {
    const auto firm = GetQSInfo(qsid);
    const QString qsbs = firm ? firm->qsbs() : QString();
    const QString version = QStringLiteral(KIV_PROGRAM_VERSION);
    QString token = m_sdkdelegate ? m_sdkdelegate->GetUserToken() : QString();
    const auto current = GetCurrentQSInfo();
    if (UsesCustomIMEI(current ? current->qsid() : 0) && m_sdkdelegate) {
        const QString imei = m_sdkdelegate->GetParms({{QStringLiteral("MSGTYPE"), QStringLiteral("getIMEI")}})
                                 .value(QStringLiteral("PARAM0"))
                                 .toString();
        if (!imei.isEmpty()) token = imei;
    }
    const QString phone = m_sdkdelegate ? m_sdkdelegate->GetBindPhone() : QString();
    if (!m_sessionmgrPro) return QString();
    QString text = m_sessionmgrPro->GetMachineInfo(phone, DeviceId(), token, qsbs, version, GetCompileDate2());
    if (text.contains(kInternetPlaceholder)) text.replace(kInternetPlaceholder, m_sessionmgrPro->GetInternetIP(0));
    return text;
}

bool KivJyCoreV2::UsesCustomIMEI(std::uint64_t qsid) {
    const auto known = m_customIMEI.find(qsid);
    if (known != m_customIMEI.end()) return known->second;
    const bool uses = KivTradeCfg::sharedInstance()
                          .GetValue(QStringLiteral("TradeBase"), QStringLiteral("UseCustomIMEI"), QStringLiteral("0"),
                                    TextEncoding::UTF8, qsid)
                          .toInt() > 0;
    m_customIMEI.emplace(qsid, uses);
    return uses;
}

std::optional<QString> KivJyCoreV2::GetJYSessionKey(std::int32_t sessionid) const {
    const auto client = GetClientInfo(sessionid);
    if (!client) return std::nullopt;
    const JYInputSave& input = *client->inputsave();
    return QStringLiteral("%1_%2_%3_%4_%5")
        .arg(client->qsid())
        .arg(input.account())
        .arg(input.hostType())
        .arg(input.accoutType())
        .arg(input.virtualbranchId());
}

// ---- Phone binding twin --------------------------------------------------------

QString KivJyCoreV2::BindRequestJson(std::uint64_t qsid, const QString& account, const QString& khh, int hostType,
                                     int accoutType, const QString& branchID, const QString& token, bool bindOption) {
    tradejson::BindFields fields;
    fields.hostType = hostType;
    fields.token = token;
    fields.ryyb = branchID;
    fields.account = khh;
    fields.qsid = qsid;
    fields.bindOption = bindOption;
    if (!account.isEmpty()) {
        fields.loginInfo = tradejson::LoginInfo{qsid, account, accoutType, hostType, branchID};
        fields.accListId = khh;
    }
    return tradejson::BindJson(fields);
}

void KivJyCoreV2::tradeAccountBindToPUL(std::uint64_t qsid, const QString& account, const QString& khh, int hostType,
                                        int accoutType, const QString& branchID, SessionMgrProtocol* delegate,
                                        bool bindOption, std::function<void(bool)> completion) {
    if (!delegate) return;
    SessionCallParam callBack;
    callBack.CallBackObj = &m_target;
    callBack.Sel = [completion](const QVariant& answer, const QVariant&) { OnBindPhone(answer.toMap(), completion); };
    const bool bSent =
        delegate->CallTQL(QStringLiteral("PUL.jyzh_bd"),
                          BindRequestJson(qsid, account, khh, hostType, accoutType, branchID, QString(), bindOption),
                          kJyPlatformServiceSession, callBack) != 0;
    // A binding that did not go out failed: no answer will come.
    if (!bSent && completion) completion(false);
}

void KivJyCoreV2::OnBindPhone(const QVariantMap& answer, const std::function<void(bool)>& completion) {
    if (completion) completion(tradejson::BindAnswerSucceeded(answer));
}
