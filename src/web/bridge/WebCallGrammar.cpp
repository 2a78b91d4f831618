#include "web/bridge/WebCallGrammar.h"

#include <array>
#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

#include "trade/core/TextNumbers.h"

namespace kiv::web {

namespace {

const QString kSeparator = QStringLiteral(";;");
const QString kGrammarJsFrame = QStringLiteral("js-frame:");

QJsonValue ParsedJson(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (document.isArray()) return document.array();
    if (document.isObject()) return document.object();
    return QJsonValue(QJsonValue::Undefined);
}

}  // namespace

QString PercentDecoded(const QString& field) { return QUrl::fromPercentEncoding(field.toUtf8()); }

std::int32_t IntegerValue(const QString& text) { return tradetext::LeadingInt32(text); }

std::optional<JsFrameCall> ParseJsFrame(const QString& url, unsigned hostType) {
    const qsizetype nStart = url.indexOf(kGrammarJsFrame);
    if (nStart < 0) return std::nullopt;
    const QStringList fields = url.mid(nStart + kGrammarJsFrame.size()).split(kSeparator);
    const qsizetype n = fields.size();
    if (n < 5) return std::nullopt;

    JsFrameCall call;
    call.function = fields[0];
    call.callbackId = IntegerValue(fields[1]);
    call.formId = fields[2];
    call.target = fields[3];
    call.args = ParsedJson(PercentDecoded(fields[4]));
    call.callbackFunc = PercentDecoded(fields[n - 2]);
    call.strFuncId = PercentDecoded(fields[n - 1]);
    if (call.function != QLatin1String("Get_Ret")) {
        call.kind = JsFrameKind::BlockInfo;
    } else if (call.target == QLatin1String("uinfo")) {
        call.kind = JsFrameKind::AccountInfo;
    } else {
        call.kind = hostType == 4 ? JsFrameKind::OptionTrade : JsFrameKind::Trade5X;
    }
    return call;
}

std::optional<KivFrameCall> ParseKivFrame(const QString& url) {
    const QStringList fields = url.split(kSeparator);
    if (fields.size() <= 4) return std::nullopt;
    const QStringList head = PercentDecoded(fields[0]).split(QLatin1Char(':'));
    if (head.size() < 2) return std::nullopt;
    const QString& kind = head[1];
    if (kind != QLatin1String("CallTQL") && kind != QLatin1String("WebCall")) return std::nullopt;

    KivFrameCall call;
    call.kind = kind;
    call.formId = fields[1];
    call.funcId = fields[2];
    QString args = PercentDecoded(fields[3]);
    args.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    args.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    args.replace(QLatin1Char('\t'), QLatin1String("&nbsp;&nbsp;"));
    const QJsonValue parsed = ParsedJson(args);
    if (parsed.isObject()) call.args = parsed.toObject();
    call.callbackFunc = PercentDecoded(fields[4]);
    return call;
}

NativeName NativeNameOf(const QString& name) {
    using A = NativeAction;
    static const std::array<std::pair<const char*, NativeName>, 17> kActive{{
        {"kivOpenUrl", {A::OpenUrl, false}},
        {"kivJymxClickItem", {A::JymxClickItem, false}},
        {"kivXgslReq", {A::XgslReq, false}},
        {"kivYhtLogin", {A::YhtLogin, false}},
        {"kivYhtQuit", {A::YhtQuit, false}},
        {"kivSetBadgeNum", {A::SetBadgeNum, false}},
        {"kivSdxCheckUp", {A::SdxCheckUp, false}},
        {"kivGetUIConfigInfo", {A::GetUIConfigInfo, false}},
        {"kivSetWebviewSize", {A::SetWebviewSize, true}},
        {"kivEnumTradeAcc", {A::EnumTradeAcc, false}},
        {"kivIsTradeLocked", {A::DeferredNothing, false}},
        {"kivGetRegTel", {A::DeferredNothing, false}},
        {"kivGetZxgList", {A::DeferredNothing, false}},
        {"kivGetPulKivID", {A::DeferredNothing, false}},
        {"kivGetYhtZhInfo", {A::DeferredNothing, false}},
        {"kivGetTradeMarkInfo", {A::DeferredNothing, false}},
        {"kivOpenPDF", {A::OpenPDF, true}},
    }};
    static const std::array<const char*, 27> kConsumed{
        "kivOpenNativeModule",  "kivLoginTrade",
        "kivQuitTrade",         "kivGetLocation",
        "kivCallTel",           "kivOpenPwdDialog",
        "kivOpenDialog",        "kivChangeCurAcc",
        "kivJumpPage",          "kivBottomBarVisibility",
        "ReturnToSuperior",     "kivFlushJYLockTime",
        "kivCloseLoginTrade",   "kivOpenJyFunc",
        "kivReFetchGDDM",       "kivWebKeyboardElves",
        "kivWebSetCacheData",   "kivWebGetCacheData",
        "kivSdxCheckUpResult",  "kivSetTopbarTitle",
        "kivGetEncryptAcc",     "kivAddZXG",
        "kivChangeSkin",        "kivOpenSearchDialog",
        "kivSetCustomNavIcon",  "kivGotoTradeMark",
        "kivGotoAccountCenter",
    };
    for (const auto& [text, entry] : kActive) {
        if (name == QLatin1String(text)) return entry;
    }
    for (const char* text : kConsumed) {
        if (name == QLatin1String(text)) return {A::Consumed, false};
    }
    return {};
}

}  // namespace kiv::web
