// KivWebViewHelp: the script bridge of one web page. The page view hands it
// every navigation's address (urlCall); call addresses ("js-frame:",
// "kiv-frame") are carried out through the doors and answered by a script
// call of the page's function, which the bridge hands to its evaluate
// callback. The engine never appears here.
//
// Every call is outside input. What a page may reach follows its trust
// (WebPageTrust.h): account, trading and server calls only from local and
// allow-listed pages, trading functions only from the allow-list, those
// that change an account only after the user confirms, the stored trading
// password only into a local page's field that asks for it whole. Logs
// name a call's function, never its arguments or answer.
//
// Thread-safety: main thread (navigation callbacks, deferred calls and
// session answers all arrive there).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "ui/common/HqResultData.h"
#include "ui/common/KivVCProtocol.h"
#include "web/bridge/KivWebBridgeDoors.h"
#include "web/bridge/WebCallGrammar.h"
#include "web/bridge/WebPageTrust.h"

class IXCommon;
class KivTC50ClientInfo;

// The parameter record of a call answered through form A.
struct DSWebParam {
    QString formId;
    QString funcId;
    QString callBackFun;
    QString ardName;
    QString argsAsString;
};
Q_DECLARE_METATYPE(DSWebParam)

// The parameter record of a page trading call, answered through form B.
struct webinfo {
    std::int16_t nwebindex = 0;
    std::int32_t ncallbackid = 0;
    std::int32_t nfuncid = 0;
    std::int32_t nfmid = 0;
    QString strcallbackfunc;
    QString strfmid;
    QString strfuncids;
    QString strfuncid;
};
Q_DECLARE_METATYPE(webinfo)

class KivWebViewHelp : public QObject, public KivVCProtocol {
public:
    struct Doors {
        KivWebSessionDoor* session = nullptr;
        KivWebTradeDoor* trade = nullptr;
        KivWebAppDoor* app = nullptr;
    };
    using Evaluate = std::function<void(const QString& script)>;

    KivWebViewHelp(const Doors& doors, kiv::web::WebBridgeAllowList allow, QObject* parent = nullptr);

    // NO (false) when the address was a call the bridge consumed, YES when
    // the page loads it. trust is that of the page's main frame.
    bool urlCall(const QString& url, kiv::web::PageTrust trust);

    // The page's script runner (the bridge's weak web view); answers go
    // nowhere without one.
    void setWebview(Evaluate evaluate) { m_evaluate = std::move(evaluate); }
    void setConfirm(WebTradeConfirm confirm) { m_confirm = std::move(confirm); }
    void setVcdelegate(KivVCProtocol* delegate) { m_vcdelegate = delegate; }
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }
    const kiv::web::WebBridgeAllowList& allowList() const { return m_allow; }
    void setPageurl(const QString& url) { m_pageurl = url; }
    const QString& pageurl() const { return m_pageurl; }
    void setPageid(const QString& id) { m_pageid = id; }
    const QString& pageid() const { return m_pageid; }
    void setHostType(unsigned hostType) { m_hostType = hostType; }
    unsigned hostType() const { return m_hostType; }
    void setCurcode(const QString& code) { m_curcode = code; }
    const QString& curcode() const { return m_curcode; }
    void setCursetcode(unsigned setcode) { m_cursetcode = setcode; }
    unsigned cursetcode() const { return m_cursetcode; }
    void setM_weburl(const QString& url) { m_weburl = url; }
    const QString& m_weburl_() const { return m_weburl; }

    void OnPushVC(const QVariantMap&) override {}
    void OnPushVCHelp(const QVariantMap&) {}

    // ---- Trading calls ------------------------------------------------------------------
    static std::unique_ptr<IXCommon> Create5XForWebReq(KivWebTradeDoor& trade, unsigned sessionid,
                                                       const QJsonArray& args, const QString& pageid);
    static std::unique_ptr<IXCommon> Create5XForWebReq(KivWebTradeDoor& trade, unsigned sessionid,
                                                       const QJsonObject& dict, const QString& pageid);
    static std::unique_ptr<IXCommon> CreateForWebQQReq(KivWebTradeDoor& trade, unsigned sessionid,
                                                       const QJsonArray& args);
    static QString GetWebAnsAsString(const QVariantMap& answer, int funcId);
    static QString GetQQWebAnsAsString(const QVariantMap& answer);
    void handleCall(const QString& function, std::int32_t callbackId, const QString& frmId, std::int32_t funcId,
                    const QJsonArray& args, const QString& callbackfunc, const QString& strfuncid);
    void handleQQCall(const QString& function, std::int32_t callbackId, const QString& frmId, const QString& funcname,
                      const QJsonArray& args, const QString& callbackfunc, const QString& strfuncid);
    // The session's answer of a trading call, told to the page.
    void OnReceiveTradeData(const QVariantMap& answer, const webinfo& info);
    // An answer table of the bridge's own, told to the page as it stands.
    void ReplyTrade(const QVariantMap& answer, const webinfo& info);
    void OnReceiveTradeQQData(const QVariantMap& answer, const webinfo& info);

    // ---- Server calls -------------------------------------------------------------------
    void OnReceiveWebTQLData(const QVariantMap& answer, const DSWebParam& param);
    void OnReceiveWebGetXGNum(const QVariantMap& answer, const DSWebParam& param);
    void OnHQXmlBlockRecive(const QVariantMap& answer, const std::optional<DSWebParam>& param);
    void OnReceiveData(int funcId, int reqIndex, const HqResultData& result);
    // The 49-byte block-information request (4632).
    static QByteArray BlockInfoRequest(unsigned setcode, const QString& code, const QString& blockId);
    // The text of a block-information answer; none when it is short,
    // empty or starts with a zero byte.
    static std::optional<QString> BlockInfoText(const QByteArray& answer);

    // ---- Account information, pages and messages ---------------------------------------
    static void handleCallUinfo(const QString& function, std::int32_t callbackId, const QString& frmId,
                                const QString& strfuncId, const QString& callbackfun,
                                const std::shared_ptr<KivTC50ClientInfo>& tcclient, const Evaluate& webview,
                                KivWebAppDoor* delegate, unsigned Hosttpye, std::uint64_t currentFirmId);
    // The account-information object.
    static QJsonObject AccountInfo(const std::shared_ptr<KivTC50ClientInfo>& tcclient, KivWebAppDoor* delegate,
                                   unsigned hostType, std::uint64_t currentFirmId);
    QString enumTradeAcc() const;
    void kivEnumTradeAcc(const DSWebParam& param);
    void kivIsTradeLocked(const DSWebParam&) {}
    void kivGetRegTel(const DSWebParam&) {}
    void kivGetZxgList(const DSWebParam&) {}
    void kivGetPulKivID(const DSWebParam&) {}
    void kivGetYhtZhInfo(const DSWebParam&) {}
    void kivGetTradeMarkInfo(const DSWebParam&) {}
    // The address with its placeholders replaced.
    QString modifyURL(const QString& url, KivWebAppDoor* delegate) const;
    // The address kivOpenUrl opens from the page at pageUrl; none when it
    // opens nothing (a local address out of the web folder, a remote one
    // that is not http or https).
    static std::optional<QString> ResolveOpenUrl(const QString& pageUrl, const QString& urlType, const QString& openUrl,
                                                 const QString& homePath);

private:
    void HandleJsFrame(const kiv::web::JsFrameCall& call, kiv::web::PageTrust trust);
    bool HandleKivFrame(const kiv::web::KivFrameCall& call, kiv::web::PageTrust trust);
    bool HandleWebCall(const kiv::web::KivFrameCall& call, kiv::web::PageTrust trust);
    void CallTQL(const kiv::web::KivFrameCall& call);
    void XgslReq(const kiv::web::KivFrameCall& call);
    void BlockInfo(const kiv::web::JsFrameCall& call);
    void OpenUrl(const QJsonObject& args);
    void GetUIConfigInfo(const kiv::web::KivFrameCall& call);
    void PushMessage(const QVariantMap& message);
    void Defer(const QString& name, const DSWebParam& param);
    // Sends the page's fields; a request that cannot go out is answered
    // at once as not sent.
    void Send5X(const webinfo& info, const std::vector<std::pair<int, QString>>& fields, bool bPasswordAllowed);
    bool Write5X(const webinfo& info, const std::vector<std::pair<int, QString>>& fields, bool bPasswordAllowed);
    void AnswerCancelled(const webinfo& info);
    void Evaluate_(const std::optional<QString>& script) const;
    SessionCallParam CallBack(std::function<void(const QVariant&, const QVariant&)> sel, QVariant param);
    DSWebParam ParamOf(const kiv::web::KivFrameCall& call) const;

    Doors m_doors;
    kiv::web::WebBridgeAllowList m_allow;
    Evaluate m_evaluate;
    WebTradeConfirm m_confirm;
    KivVCProtocol* m_vcdelegate = nullptr;
    QString m_pageurl;
    QString m_pageid;
    unsigned m_hostType = 0;
    QString m_curcode;
    unsigned m_cursetcode = 0;
    QString m_weburl;
    // Trust of the page whose call is being carried out, for the trading
    // password, which only a local page may ask for.
    kiv::web::PageTrust m_trust = kiv::web::PageTrust::Other;
};
