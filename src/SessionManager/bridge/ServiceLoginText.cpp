#include "SessionManager/bridge/ServiceLoginText.h"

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

}  // namespace servicelogin
