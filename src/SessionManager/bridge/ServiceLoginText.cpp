#include "SessionManager/bridge/ServiceLoginText.h"

#include "ui/platform/KivKeychain.h"

namespace servicelogin {
namespace {

constexpr int kAnswerFieldRoom = 1024;

}  // namespace

void Call(const SessionCallParam& record, const QVariantMap& answer) {
    if (record.Answers()) record.Sel(answer, record.Param);
}

SessionCallParam CallerOf(const QVariantMap& login) { return login.value(kLoginCallback).value<SessionCallParam>(); }

QVariantMap ConnectError(const QString& text, int nType) {
    return {{QStringLiteral("ERR_INFO"), text}, {QStringLiteral("CON_ERR"), nType}};
}

QString UnsentText() { return QStringLiteral("登录请求发送失败"); }

std::optional<QString> AnswerField(const IXCommon& answer, const char* pszField) {
    const std::optional<std::string> value = answer.GetItemValue(pszField, false, kIXEncodingUTF8, kAnswerFieldRoom);
    if (!value || value->empty()) return std::nullopt;
    return QString::fromStdString(*value);
}

void SetField(IXCommon& request, const char* pszField, const QString& value) {
    request.SetItemValue(pszField, value.toStdString(), false);
}

void SetPushToken(IXCommon& request, const QString& token) {
    SetField(request, "PTYPE", token.isEmpty() ? QStringLiteral("-1") : QStringLiteral("2"));
    SetField(request, "PTOKEN", token);
}

QString Finish(IXCommon& request) {
    request.AddEOL();
    request.SetEOR();
    std::string text = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return QString::fromStdString(text);
}

bool ReadBody(IXCommon& body, const QString& text) {
    return body.ReadInitIXStr(kFunction, text.toStdString()) && body.MoveToFirst();
}

QString BodyField(const IXCommon& body, const char* pszField, int nRoom) {
    return QString::fromStdString(body.GetItemValue(pszField, false, kIXEncodingUTF8, nRoom).value_or(std::string()));
}

bool ReadSuccess(IXCommon& answer, const QVariantMap& dictionary) {
    if (dictionary.value(QStringLiteral("ERR_CODE")).toInt() != 0) return false;
    if (!answer.ReadInitIXStr(kFunction, dictionary.value(QStringLiteral("KEY_DATA")).toString().toStdString()) ||
        answer.GetReturnNo() != 0)
        return false;
    answer.MoveToFirst();
    return true;
}

QStringList LoginInfoOf(IXCommon& body, const QString& text) {
    QStringList info(6);
    if (!ReadBody(body, text)) return info;
    const struct {
        const char* pszField;
        int nRoom;
    } fields[] = {{"InputZH", 256}, {"InputZHLB", 256},          {"MachineInfo", 1024},
                  {"SSOMode", 256}, {"MobileMachineInfo", 1024}, {"PTOKEN", 256}};
    for (int i = 0; i < 6; ++i) info[i] = BodyField(body, fields[i].pszField, fields[i].nRoom);
    return info;
}

QStringList LoginInfo2Of(IXCommon& body, const QString& text) {
    QStringList info{QString(), QString(), QStringLiteral("0"), QString(), QString()};
    if (!ReadBody(body, text)) return info;
    info[0] = BodyField(body, "MobileMachineInfo", 1024);
    info[1] = BodyField(body, "PTOKEN", 256);
    const QString channel = BodyField(body, "CHANNEL", 256);
    if (!channel.isEmpty()) info[2] = channel;
    info[3] = BodyField(body, "OID", 256);
    info[4] = BodyField(body, "SSOMode", 256);
    return info;
}

QString TokenLoginBody(IXCommon& request, const QStringList& info, const QString& token, const QString& oid) {
    request.WriteInit(kFunction, kBufferSize);
    SetField(request, "InputZH", info[0]);
    SetField(request, "Token", token);
    if (!info[1].isEmpty()) SetField(request, "InputZHLB", info[1]);
    SetField(request, "MachineInfo", info[2]);
    SetField(request, "SSOMode", QStringLiteral("2"));
    SetField(request, "LoginType", QStringLiteral("2"));
    if (!oid.isEmpty()) SetField(request, "OID", oid);
    SetField(request, "MobileMachineInfo", info[4]);
    SetPushToken(request, info[5]);
    SetField(request, "CHANNEL", QStringLiteral("2"));
    return Finish(request);
}

QString DeviceLoginBody(IXCommon& request, const QStringList& info2, const QString& token, const QString& keptOid) {
    request.WriteInit(kFunction, kBufferSize);
    SetField(request, "InputZH", KivKeychain::getKivIDFV());
    SetField(request, "InputZHLB", QStringLiteral("0"));
    SetField(request, "MachineInfo", info2[0]);
    if (!token.isEmpty()) {
        SetField(request, "Token", token);
        SetField(request, "LoginType", QStringLiteral("2"));
    } else {
        SetField(request, "LoginType", QStringLiteral("99"));
    }
    SetField(request, "MobileMachineInfo", info2[0]);
    SetPushToken(request, info2[1]);
    SetField(request, "CHANNEL", info2[2]);
    const QString oid = keptOid.isEmpty() ? info2[3] : keptOid;
    if (!oid.isEmpty()) SetField(request, "OID", oid);
    if (!info2[4].isEmpty()) SetField(request, "SSOMode", info2[4]);
    return Finish(request);
}

}  // namespace servicelogin
