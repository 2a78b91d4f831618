#include "web/bridge/KivWebViewHelp.h"

#include <QJsonDocument>
#include <QTimer>
#include <QtDebug>

#include "trade/core/JYQSInfo.h"
#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebPageJson.h"

using kiv::web::JsFrameCall;
using kiv::web::JsFrameKind;
using kiv::web::KivFrameCall;
using kiv::web::NativeAction;
using kiv::web::PageTrust;

namespace {

bool IsTrusted(PageTrust trust) { return trust != PageTrust::Other; }

void LogRefused(const QString& function) {
    qInfo().noquote() << "web bridge: refused" << function << "from an untrusted page";
}

}  // namespace

KivWebViewHelp::KivWebViewHelp(const Doors& doors, kiv::web::WebBridgeAllowList allow, QObject* parent)
    : QObject(parent), m_doors(doors), m_allow(std::move(allow)) {}

bool KivWebViewHelp::urlCall(const QString& url, PageTrust trust) {
    if (url.startsWith(QLatin1String("js-frame"))) {
        if (const std::optional<JsFrameCall> call = kiv::web::ParseJsFrame(url, m_hostType))
            HandleJsFrame(*call, trust);
        return false;
    }
    if (url.startsWith(QLatin1String("kiv-frame"))) {
        const std::optional<KivFrameCall> call = kiv::web::ParseKivFrame(url);
        return call ? HandleKivFrame(*call, trust) : true;
    }
    return true;
}

void KivWebViewHelp::HandleJsFrame(const JsFrameCall& call, PageTrust trust) {
    const QString name = call.kind == JsFrameKind::BlockInfo ? QStringLiteral("block information") : call.target;
    if (!IsTrusted(trust)) {
        LogRefused(name);
        return;
    }
    m_trust = trust;
    qInfo().noquote() << "web bridge: js-frame" << (call.kind == JsFrameKind::Trade5X ? call.target : name);
    switch (call.kind) {
        case JsFrameKind::AccountInfo: {
            const std::shared_ptr<JYQSInfo> firm = m_doors.trade ? m_doors.trade->GetCurrentQSInfo() : nullptr;
            handleCallUinfo(call.function, call.callbackId, call.formId, call.target, call.callbackFunc,
                            m_doors.trade ? m_doors.trade->GetActiveClientInfo(static_cast<int>(m_hostType)) : nullptr,
                            m_evaluate, m_doors.app, m_hostType, firm ? firm->qsid() : 0);
            break;
        }
        case JsFrameKind::OptionTrade:
            handleQQCall(call.function, call.callbackId, call.formId, call.target, call.args.toArray(),
                         call.callbackFunc, call.strFuncId);
            break;
        case JsFrameKind::Trade5X:
            handleCall(call.function, call.callbackId, call.formId, kiv::web::IntegerValue(call.target),
                       call.args.toArray(), call.callbackFunc, call.strFuncId);
            break;
        case JsFrameKind::BlockInfo: BlockInfo(call); break;
    }
}

bool KivWebViewHelp::HandleKivFrame(const KivFrameCall& call, PageTrust trust) {
    if (call.kind == QLatin1String("CallTQL")) {
        if (!IsTrusted(trust)) {
            LogRefused(QStringLiteral("CallTQL"));
        } else {
            qInfo().noquote() << "web bridge: CallTQL" << call.funcId;
            CallTQL(call);
        }
        return false;
    }
    return HandleWebCall(call, trust);
}

bool KivWebViewHelp::HandleWebCall(const KivFrameCall& call, PageTrust trust) {
    const kiv::web::NativeName native = kiv::web::NativeNameOf(call.funcId);
    const QJsonObject args = call.args.value_or(QJsonObject());
    const bool bAccountOrServer = native.action == NativeAction::EnumTradeAcc ||
                                  native.action == NativeAction::XgslReq || native.action == NativeAction::SdxCheckUp;
    if (bAccountOrServer && !IsTrusted(trust)) {
        LogRefused(call.funcId);
        return native.loads;
    }
    if (native.action != NativeAction::Unknown) qInfo().noquote() << "web bridge: WebCall" << call.funcId;
    switch (native.action) {
        case NativeAction::OpenUrl: OpenUrl(args); break;
        case NativeAction::JymxClickItem:
            PushMessage({{kivmsg::MSGTYPE, QStringLiteral("JYMXITEMCLICK")},
                         {QStringLiteral("BSFlag"), args.value(QLatin1String("BSFlag")).toVariant()},
                         {QStringLiteral("Time"), args.value(QLatin1String("Time")).toVariant()}});
            break;
        case NativeAction::XgslReq: XgslReq(call); break;
        case NativeAction::YhtLogin:
        case NativeAction::YhtQuit: PushMessage({{kivmsg::MSGTYPE, call.funcId}}); break;
        case NativeAction::SetBadgeNum:
            PushMessage({{kivmsg::MSGTYPE, QStringLiteral("kivSetBadgeNum")},
                         {kivmsg::PARAM0,
                          kiv::web::IntegerValue(kiv::web::FieldTextOf(args.value(QLatin1String("BadgeNum"))))}});
            break;
        case NativeAction::SdxCheckUp: {
            QVariantMap message{{kivmsg::MSGTYPE, QStringLiteral("kivSdxCheckUp")},
                                {kivmsg::PARAM0, QVariant::fromValue(ParamOf(call))}};
            if (call.args) message.insert(kivmsg::PARAM1, call.args->toVariantMap());
            PushMessage(message);
            break;
        }
        case NativeAction::GetUIConfigInfo: GetUIConfigInfo(call); break;
        case NativeAction::SetWebviewSize:
            PushMessage({{kivmsg::MSGTYPE, QString::fromLatin1(kivmsg::ResizeWeb)},
                         {QStringLiteral("WEBHEIGHT"), args.value(QLatin1String("Height")).toVariant()}});
            break;
        case NativeAction::EnumTradeAcc:
        case NativeAction::DeferredNothing: Defer(call.funcId, ParamOf(call)); break;
        case NativeAction::OpenPDF:
        case NativeAction::Consumed:
        case NativeAction::Unknown: break;
    }
    return native.loads;
}

DSWebParam KivWebViewHelp::ParamOf(const KivFrameCall& call) const {
    DSWebParam param;
    param.formId = call.formId;
    param.funcId = call.funcId;
    param.callBackFun = call.callbackFunc;
    return param;
}

void KivWebViewHelp::Defer(const QString& name, const DSWebParam& param) {
    // Carried out on the next pass of the event loop, after urlCall has
    // answered the navigation.
    QTimer::singleShot(0, this, [this, name, param] {
        if (name == QLatin1String("kivEnumTradeAcc")) {
            kivEnumTradeAcc(param);
        } else if (name == QLatin1String("kivIsTradeLocked")) {
            kivIsTradeLocked(param);
        } else if (name == QLatin1String("kivGetRegTel")) {
            kivGetRegTel(param);
        } else if (name == QLatin1String("kivGetZxgList")) {
            kivGetZxgList(param);
        } else if (name == QLatin1String("kivGetPulKivID")) {
            kivGetPulKivID(param);
        } else if (name == QLatin1String("kivGetYhtZhInfo")) {
            kivGetYhtZhInfo(param);
        } else if (name == QLatin1String("kivGetTradeMarkInfo")) {
            kivGetTradeMarkInfo(param);
        }
    });
}

void KivWebViewHelp::PushMessage(const QVariantMap& message) {
    // Every delegate answers OnPushVC; without one the message is dropped.
    if (m_vcdelegate) m_vcdelegate->OnPushVC(message);
}

void KivWebViewHelp::Evaluate_(const std::optional<QString>& script) const {
    if (script && m_evaluate) m_evaluate(*script);
}

SessionCallParam KivWebViewHelp::CallBack(std::function<void(const QVariant&, const QVariant&)> sel, QVariant param) {
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = std::move(sel);
    callBack.Param = std::move(param);
    return callBack;
}
