// The native functions that need no server: account information, the
// account list, interface items of the screen layout and page opening.
#include <QDir>
#include <QJsonDocument>
#include <QUrl>
#include <QtDebug>

#include "trade/core/JYQSInfo.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/platform/Base64.h"
#include "web/bridge/KivWebViewHelp.h"
#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/WebPageJson.h"

namespace {

constexpr int kBankAccountKind = 30;
constexpr int kStatusHeight = 20;

QString Flag(bool bOn) { return bOn ? QStringLiteral("1") : QStringLiteral("0"); }

QString ShareholderCodes(const KivTC50ClientInfo& client) {
    QStringList entries;
    for (const KivTC50ClientInfo::GDList* list : {&client.gdinfo(), &client.othergdinfo()}) {
        for (const std::shared_ptr<GDInfo>& record : *list) {
            if (record) entries << QStringLiteral("%1-%2").arg(record->zhlb()).arg(record->gddm());
        }
    }
    return entries.join(QLatin1Char('|'));
}

QString Text(const QJsonObject& object, const char* key) {
    return kiv::web::FieldTextOf(object.value(QLatin1String(key)));
}

}  // namespace

QJsonObject KivWebViewHelp::AccountInfo(const std::shared_ptr<KivTC50ClientInfo>& tcclient, KivWebAppDoor* delegate,
                                        unsigned hostType, std::uint64_t currentFirmId) {
    QJsonObject info{{QStringLiteral("UseFT"), Flag(delegate && delegate->GetFTFlag())},
                     {QStringLiteral("UseZLDH"), Flag(delegate && delegate->reverseRedGreen())},
                     {QStringLiteral("jylx"), QString::number(hostType)}};
    if (!tcclient) {
        info.insert(QStringLiteral("qsid"), QString::number(currentFirmId));
        return info;
    }
    info.insert(QStringLiteral("gddm"), ShareholderCodes(*tcclient));
    info.insert(QStringLiteral("qsid"), QString::number(tcclient->qsid()));
    if (const std::shared_ptr<ZHInfo>& khh = tcclient->khh()) {
        info.insert(QStringLiteral("wtfs"), QString::number(khh->wtfs()));
        info.insert(QStringLiteral("khh"), khh->account());
        if (!khh->dffzcode().isEmpty()) info.insert(QStringLiteral("fzdm"), khh->dffzcode());
        if (!khh->dfkhcode().isEmpty()) info.insert(QStringLiteral("khdm"), khh->dfkhcode());
    }
    if (const std::shared_ptr<ZHInfo>& main = tcclient->mainzjzh())
        info.insert(QStringLiteral("zjzh"), main->account());
    QJsonArray banks;
    for (const std::shared_ptr<ZHInfo>& sub : tcclient->subzjzh()) {
        if (!sub || sub->zhlb() != kBankAccountKind) continue;
        banks << QJsonObject{{QStringLiteral("account_id"), sub->account()},
                             {QStringLiteral("bank_name"), sub->accountname()},
                             {QStringLiteral("bank_id"), sub->branchId()}};
    }
    if (!banks.isEmpty()) info.insert(QStringLiteral("yhinfo"), banks);
    return info;
}

void KivWebViewHelp::handleCallUinfo(const QString& function, std::int32_t callbackId, const QString& frmId,
                                     const QString& strfuncId, const QString& callbackfun,
                                     const std::shared_ptr<KivTC50ClientInfo>& tcclient, const Evaluate& webview,
                                     KivWebAppDoor* delegate, unsigned Hosttpye, std::uint64_t currentFirmId) {
    static_cast<void>(function);
    static_cast<void>(callbackId);
    static_cast<void>(strfuncId);
    const QString text = kiv::web::OneLineJson(AccountInfo(tcclient, delegate, Hosttpye, currentFirmId));
    const std::optional<QString> script = kiv::web::AnswerScriptA(callbackfun, frmId, QStringLiteral("uinfo"), 0, text);
    if (script && webview) webview(*script);
}

QString KivWebViewHelp::enumTradeAcc() const { return kiv::web::OneLineJson(QJsonArray()); }

void KivWebViewHelp::kivEnumTradeAcc(const DSWebParam& param) {
    Evaluate_(kiv::web::AnswerScriptA(param.callBackFun, param.formId, param.funcId, 0, enumTradeAcc()));
}

void KivWebViewHelp::GetUIConfigInfo(const kiv::web::KivFrameCall& call) {
    QJsonObject object;
    const QString itemID = call.args ? Text(*call.args, "ItemID") : QString();
    if (const KivItemInfoPtr item = m_doors.app ? m_doors.app->GetUIItem(itemID) : nullptr) {
        const std::pair<const char*, QString> values[] = {
            {"ID", item->itemID()},     {"Title", item->title()},       {"Type", item->type()},
            {"RunTag", item->runTag()}, {"RunParam", item->preParam()}, {"PreIf", item->preIf()},
        };
        for (const auto& [key, value] : values) {
            if (!value.isEmpty()) object.insert(QLatin1String(key), value);
        }
    }
    Evaluate_(kiv::web::AnswerScriptA(call.callbackFunc, call.formId, call.funcId, 0, kiv::web::OneLineJson(object)));
}

QString KivWebViewHelp::modifyURL(const QString& url, KivWebAppDoor* delegate) const {
    QString text = url;
    QString ip;
    QString port;
    if (const std::optional<QVariantMap> host =
            m_doors.session ? m_doors.session->GetCurentConnectAddr(0) : std::nullopt) {
        ip = host->value(QStringLiteral("ip")).toString();
        port = host->value(QStringLiteral("port")).toString();
    }
    if (ip.isEmpty() || port.isEmpty()) {
        ip.clear();
        port.clear();
        const std::optional<QVariantList> hosts =
            m_doors.session ? m_doors.session->GetCfgAddr(QStringLiteral("100")) : std::nullopt;
        if (hosts && !hosts->isEmpty()) {
            const QVariantMap first = hosts->first().toMap();
            ip = first.value(QStringLiteral("ip")).toString();
            port = first.value(QStringLiteral("port")).toString();
        }
    }
    if (!ip.isEmpty() && !port.isEmpty()) {
        text.replace(QLatin1String("#HQIP#"), ip);
        text.replace(QLatin1String("#HQPORT#"), port);
    }
    text.replace(QLatin1String("#AUTOSYNCFLAG#"), Flag(delegate && delegate->nCloudSyncType() == 2));
    const QString levelTwo = Flag(delegate && delegate->GetL2Hqflag());
    text.replace(QLatin1String("#HASLEVELTWO#"), levelTwo);
    text.replace(QLatin1String("#USELEVELTWO#"), levelTwo);
    text.replace(QLatin1String("#STATUSHEIGHT#"), QString::number(kStatusHeight));
    return text;
}

std::optional<QString> KivWebViewHelp::ResolveOpenUrl(const QString& pageUrl, const QString& urlType,
                                                      const QString& openUrl, const QString& homePath) {
    QString resolved;
    if (urlType == QLatin1String("Relative")) {
        QString base =
            pageUrl.left(pageUrl.indexOf(QLatin1Char('?')) < 0 ? pageUrl.size() : pageUrl.indexOf(QLatin1Char('?')));
        const qsizetype nSlash = base.lastIndexOf(QLatin1Char('/'));
        if (nSlash < 0) return std::nullopt;
        resolved = base.left(nSlash) + QLatin1Char('/') + openUrl;
        // Relative to a page from the network, the address is a network one.
        const QString scheme = QUrl(resolved).scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return resolved;
    } else if (urlType == QLatin1String("Absolute")) {
        resolved = homePath + QStringLiteral("webApp/app/") + openUrl;
    } else {
        const QUrl url(openUrl);
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
        return openUrl;
    }
    // A local address stays inside the web application, whatever its ".."
    // or links say; its query does not take part.
    const QString path =
        resolved.left(resolved.indexOf(QLatin1Char('?')) < 0 ? resolved.size() : resolved.indexOf(QLatin1Char('?')));
    if (!kiv::web::IsPathInside(path, kiv::web::WebAppFolder(homePath))) return std::nullopt;
    return resolved;
}

void KivWebViewHelp::OpenUrl(const QJsonObject& args) {
    const QJsonObject openParam = args.value(QLatin1String("OpenParam")).toObject();
    const bool bHasParam = args.value(QLatin1String("OpenParam")).isObject();
    const QString urlType = bHasParam ? Text(openParam, "UrlType") : QStringLiteral("Remote");
    QString openUrl = Text(args, "OpenUrl");
    if (Text(openParam, "EncryptType") == QLatin1String("Base64")) {
        openUrl = QString::fromUtf8(kiv::platform::bytesFromBase64SkippingJunk(openUrl));
    }
    if (m_weburl.isEmpty() || !m_doors.app) return;
    const QString pageUrl = modifyURL(m_weburl, m_doors.app);
    const std::optional<QString> resolved = ResolveOpenUrl(pageUrl, urlType, openUrl, m_doors.app->GetHomePath());
    if (!resolved) {
        qInfo() << "web bridge: kivOpenUrl refused an address outside the pages it may open";
        return;
    }
    QVariantMap request{{QStringLiteral("UrlType"), urlType},
                        {QStringLiteral("OpenUrl"), *resolved},
                        {QStringLiteral("ZQSETCODE"), m_cursetcode},
                        {kivmsg::PARAM2, Text(openParam, "NoEncodeURL") == QLatin1String("1") ? QStringLiteral("100")
                                                                                              : QStringLiteral("0")}};
    // Values the page left out stay out of the request.
    for (const char* key : {"OpenName", "OpenType"}) {
        if (args.contains(QLatin1String(key))) request.insert(QLatin1String(key), Text(args, key));
    }
    if (!m_curcode.isEmpty()) request.insert(QStringLiteral("ZQCODE"), m_curcode);
    m_doors.app->PopDetailWebView(request);
}
