// The page server calls: TQL calls by name, the new-issue counts and the
// block information of the current security.
#include <QJsonDocument>
#include <QtDebug>
#include <QtEndian>

#include "SessionManager/bridge/text/GbkText.h"
#include "ui/platform/Base64.h"
#include "web/bridge/KivWebViewHelp.h"
#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebPageJson.h"
#include "web/bridge/WebUrlText.h"

using kiv::web::IntegerValue;

namespace {

constexpr quint32 kBlockInfoFunction = 4632;
constexpr int kBlockRequestSize = 49;
constexpr int kCodeOffset = 4;
constexpr int kCodeSize = 22;
constexpr int kBlockIdOffset = 28;
constexpr int kBlockIdSize = 20;
constexpr int kBlockLengthOffset = 23;
constexpr int kBlockTextOffset = 27;

int ErrCode(const QVariantMap& answer) { return IntegerValue(answer.value(QStringLiteral("ERR_CODE")).toString()); }

// The option text of a TQL call: a string as it is, an object or array as
// compact JSON; nothing for anything else.
std::optional<QString> TqlOption(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return std::nullopt;
}

}  // namespace

void KivWebViewHelp::CallTQL(const kiv::web::KivFrameCall& call) {
    if (!call.args || !m_doors.session) return;
    const QString sessionType = call.args->value(QLatin1String("SessionType")).toString();
    if (sessionType == QLatin1String("JYSession")) return;
    const int nType = sessionType == QLatin1String("FWSession") ? 6 : 0;
    const std::optional<QString> option = TqlOption(call.args->value(QLatin1String("TQLParam")));
    if (!option) return;
    const qint64 nSent = m_doors.session->CallTQLGBK(
        call.funcId, *option, nType,
        CallBack([this](const QVariant& answer,
                        const QVariant& param) { OnReceiveWebTQLData(answer.toMap(), param.value<DSWebParam>()); },
                 QVariant::fromValue(ParamOf(call))));
    if (nSent == 0) qInfo() << "web bridge: request" << call.funcId << "could not be sent";
}

void KivWebViewHelp::OnReceiveWebTQLData(const QVariantMap& answer, const DSWebParam& param) {
    const int code = ErrCode(answer);
    QString text;
    if (code != 0) {
        text = answer.value(QStringLiteral("ERR_INFO")).toString();
    } else {
        text = answer.value(QStringLiteral("KEY_DATA")).toString();
        text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        text.replace(QLatin1Char('\''), QLatin1String("&apos;"));
        text.replace(QLatin1Char('\t'), QLatin1String("&nbsp;&nbsp;"));
        text.replace(QLatin1String("TapEvent"), QLatin1String("click"));
        if (param.formId.contains(QLatin1String("_UrlEncode"))) text = kiv::web::UrlEscaped(text);
        if (param.formId.contains(QLatin1String("_Base64"))) text = kiv::platform::base64Text(text.toUtf8());
    }
    Evaluate_(kiv::web::AnswerScriptA(param.callBackFun, param.formId, param.funcId, code, text));
}

void KivWebViewHelp::XgslReq(const kiv::web::KivFrameCall& call) {
    if (!call.args || !call.args->contains(QLatin1String("OpenParam")) || !m_doors.session) return;
    const QString target =
        kiv::web::FieldTextOf(call.args->value(QLatin1String("OpenParam")).toObject().value(QLatin1String("Target")));
    const QVariantMap request{{QStringLiteral("GetGG"), target}};
    static_cast<void>(m_doors.session->GetXGNum(
        request, 0, 0, 0,
        CallBack([this](const QVariant& answer,
                        const QVariant& param) { OnReceiveWebGetXGNum(answer.toMap(), param.value<DSWebParam>()); },
                 QVariant::fromValue(ParamOf(call)))));
}

void KivWebViewHelp::OnReceiveWebGetXGNum(const QVariantMap& answer, const DSWebParam& param) {
    const int code = ErrCode(answer);
    const QString text =
        code != 0
            ? answer.value(QStringLiteral("ERR_INFO")).toString()
            : kiv::web::OneLineJson(QJsonObject::fromVariantMap(answer.value(QStringLiteral("KEY_DATA")).toMap()));
    Evaluate_(kiv::web::AnswerScriptA(param.callBackFun, param.formId, param.funcId, code, text));
}

QByteArray KivWebViewHelp::BlockInfoRequest(unsigned setcode, const QString& code, const QString& blockId) {
    QByteArray request(kBlockRequestSize, '\0');
    qToLittleEndian<quint16>(static_cast<quint16>(kBlockInfoFunction), request.data());
    qToLittleEndian<quint16>(static_cast<quint16>(setcode), request.data() + 2);
    const QByteArray codeBytes = code.toUtf8().left(kCodeSize);
    std::copy(codeBytes.begin(), codeBytes.end(), request.begin() + kCodeOffset);
    const QByteArray blockBytes = blockId.toUtf8().left(kBlockIdSize);
    std::copy(blockBytes.begin(), blockBytes.end(), request.begin() + kBlockIdOffset);
    return request;
}

std::optional<QString> KivWebViewHelp::BlockInfoText(const QByteArray& answer) {
    if (answer.size() < kBlockTextOffset) return std::nullopt;
    const quint32 nLength = qFromLittleEndian<quint32>(answer.constData() + kBlockLengthOffset);
    if (nLength == 0 || static_cast<quint64>(answer.size()) < kBlockTextOffset + static_cast<quint64>(nLength)) {
        return std::nullopt;
    }
    if (answer.at(kBlockTextOffset) == '\0') return std::nullopt;
    return DecodeGB18030(QByteArrayView(answer).sliced(kBlockTextOffset, static_cast<qsizetype>(nLength)));
}

void KivWebViewHelp::BlockInfo(const kiv::web::JsFrameCall& call) {
    if (!m_doors.session) return;
    DSWebParam param;
    param.callBackFun = call.function;
    // A page without a security hears at once that there is nothing.
    if (m_curcode.isEmpty()) {
        Evaluate_(kiv::web::AnswerScriptC(param.callBackFun, QString()));
        return;
    }
    static_cast<void>(m_doors.session->CallRedirectJob(
        kBlockInfoFunction, 0, 0, BlockInfoRequest(m_cursetcode, m_curcode, call.target), 0,
        CallBack([this](const QVariant& answer,
                        const QVariant& record) { OnHQXmlBlockRecive(answer.toMap(), record.value<DSWebParam>()); },
                 QVariant::fromValue(param))));
}

void KivWebViewHelp::OnHQXmlBlockRecive(const QVariantMap& answer, const std::optional<DSWebParam>& param) {
    if (!param) return;
    const std::optional<QString> text = BlockInfoText(answer.value(QStringLiteral("KEY_DATA")).toByteArray());
    // A refusal or an answer without text still ends the page's wait.
    Evaluate_(kiv::web::AnswerScriptC(param->callBackFun, text.value_or(QString())));
}

void KivWebViewHelp::OnReceiveData(int funcId, int reqIndex, const HqResultData& result) {
    static_cast<void>(reqIndex);
    if (result.resultStat() <= 0 || funcId != static_cast<int>(kBlockInfoFunction)) return;
    OnHQXmlBlockRecive({{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), result.resultData()}},
                       std::nullopt);
}
