// The web application's pages in the real engine, both skins: the security
// page of a "LocalURL" item for a Shanghai A-share, the trading page of a
// "JyURL" item for the demo account, and the pop-up page window with the
// security's detail page. The bridge's doors answer from the local market
// in this process: block information and the new-issue counts from its
// quote answers, the holdings query from its demo firm's desk. Each screen
// is drawn once its page has shown the answers.
#include <memory>
#include <optional>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "SessionManager/bridge/quote/Ticks.h"
#include "feature/ixwrapper.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "market/TradeDesk.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/screens/PageShotAnswers.h"
#include "screenshots/ShotShell.h"
#include "screenshots/ShotSkin.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "web/page/KivWebViewController.h"

namespace web_pages_shots {
namespace {

using kivshots::AnswerLater;
using kivshots::AnswerText;
using kivshots::PageHolds;

// Given to the client info as its firm number when the ShotTrade door is built.
constexpr int kDemoFirm = 7100;
// The one session that exists here: ShotTrade stores it in the client info, and Create5XCommon
// makes a record for this number and no other.
constexpr std::int32_t kSession = 1;
// Used in three places that have to agree: the account the desk is called for, the client's main
// account, and item 120 of each new record.
constexpr char kAccount[] = "10001";

// One local market for every web screen, with the demo account's desk
// holding a Shanghai and a Shenzhen A-share; stopped after the last.
struct LocalMarket {
    // The desk is built from the market's data and clock, so the market is declared first. Members
    // are destroyed in reverse order, which takes the desk down before the market, as the finisher
    // in Market() also does.
    std::unique_ptr<market::CMarket> market;
    std::unique_ptr<market::CTradeDesk> desk;
    // Borrowed from the market's universe, not owned. Null when no share passes FirstAShare, so
    // each user tests it first.
    const market::Security* security = nullptr;
};

// Takes the first match in the universe's own order, so the same universe gives the same share
// each time. A stock listed in fewer than two blocks is passed over. Returns null when nothing
// matches.
const market::Security* FirstAShare(const market::CMarket& m, int nSetcode) {
    for (const market::Security& s : m.Universe().All()) {
        if (s.m_kind == market::Kind::kStock && s.m_nSetcode == nSetcode && s.IsAShareMarket() &&
            s.m_blocks.size() >= 2)
            return &s;
    }
    return nullptr;
}

// Builds the market on the first call and hands out the same one afterwards. The test is on the
// market pointer, so a call made after the finisher has run would build a new one.
LocalMarket& Market() {
    static LocalMarket local;
    if (!local.market) {
        market::MarketOptions options;
        options.m_strHome = KivUtil::GetHomePath().toStdString();
        // A trading morning with new issues on both exchanges.
        options.m_bLive = false;
        // The date and the seconds into the day: 10 * 3600 + 30 * 60 = 37800, which is 10:30. The
        // clock below returns this one instant on every call, so the time of the run does not move
        // the market's time.
        const std::int64_t now = market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60});
        options.m_clock = [now] { return now; };
        options.m_bTrading = false;
        options.m_bPushThread = false;
        local.market = std::make_unique<market::CMarket>(options);
        std::string error;
        // A failed start is only logged; the code goes on and the screens are still made.
        if (!local.market->Start(&error)) qWarning("the local market did not start: %s", error.c_str());
        local.security = FirstAShare(*local.market, 1);
        market::DemoAccount account = market::CMarket::DefaultAccount();
        // Shanghai (1) comes first, then Shenzhen (0), added after whatever the default account
        // already holds. The search for 1 is the one made above, so the Shanghai holding is the
        // share the security page shows. An exchange without a match adds no holding.
        for (const int nSetcode : {1, 0}) {
            if (const market::Security* s = FirstAShare(*local.market, nSetcode))
                account.m_holdings.push_back(
                    {nSetcode, s->m_strCode, nSetcode == 1 ? 2000 : 1000, nSetcode == 1 ? 9.8 : 14.2});
        }
        // The account is copied into the vector here, so its holdings have to be complete before
        // this line.
        local.desk = std::make_unique<market::CTradeDesk>(local.market->Data(), local.market->Clock(),
                                                          std::vector<market::DemoAccount>{account}, std::string());
        // The lambda needs no capture because local is static. The desk goes first, since it was
        // made from the market's data and clock.
        kivshots::finishers().push_back([] {
            local.desk.reset();
            local.market.reset();
        });
    }
    return local;
}

// Asks the market directly and packs its reply under the three keys the callers pass on. The text
// is decoded from the local 8-bit encoding, while the body stays raw bytes for the page or for
// ParseXGNum. An error travels in ERR_CODE; the function itself does not fail.
QVariantMap QuoteAnswer(int nFunc, const QByteArray& request) {
    const market::Reply reply = Market().market->Answers().Redirect(nFunc, request.toStdString());
    return {{QStringLiteral("ERR_CODE"), reply.m_nError},
            {QStringLiteral("ERR_INFO"), QString::fromLocal8Bit(reply.m_strText.c_str())},
            {QStringLiteral("KEY_DATA"), QByteArray::fromStdString(reply.m_body)}};
}

// Each answer is worked out during the call and handed to AnswerLater with the caller's callback.
// Where a method returns false, 0 or nullopt, no callback is used.
class ShotSession final : public KivWebSessionDoor {
public:
    // The session and the request text are ignored: the desk is always asked for kAccount, and the
    // reader passed to it returns an empty string for whatever field it is asked. When the desk
    // refuses the function, the result is false and nothing is answered.
    bool TCJYCall5xHJob(quint32 nFuncID, const QString&, int, const SessionCallParam& callBack) override {
        CTcLoopbackResult result;
        if (!Market().desk->Call(
                static_cast<WORD>(nFuncID), kAccount, [](WORD) { return std::string(); }, &result))
            return false;
        AnswerLater(callBack, {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), AnswerText(result)}});
        return true;
    }
    qint64 CallTQL(const QString&, const QString&, int, const SessionCallParam&) override { return 0; }
    qint64 CallTQLGBK(const QString&, const QString&, int, const SessionCallParam& callBack) override {
        AnswerLater(callBack, {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QString()}});
        return 1;
    }
    // The request number is used as the quote function's number. The return value is 1 even when
    // the quote answer holds an error, which the page finds in ERR_CODE.
    qint64 CallRedirectJob(quint32 nReqNo, quint32, quint32, const QByteArray& data, int,
                           const SessionCallParam& callBack) override {
        AnswerLater(callBack, QuoteAnswer(static_cast<int>(nReqNo), data));
        return 1;
    }
    qint64 GetXGNum(const QVariantMap& request, quint64, quint64, int, const SessionCallParam& callBack) override {
        // The same path as a redirected request, with the body built from the page's map. The
        // insert below then replaces the raw bytes under KEY_DATA with the parsed value and leaves
        // ERR_CODE and ERR_INFO as they were.
        QVariantMap answer = QuoteAnswer(kXGNumFunc, BuildXGNumBody(request));
        answer.insert(QStringLiteral("KEY_DATA"),
                      ParseXGNum(answer.value(QStringLiteral("KEY_DATA")).toByteArray()).value);
        AnswerLater(callBack, answer);
        return 1;
    }
    std::optional<QString> GetPagePassword(const QString&) override { return std::nullopt; }
    std::optional<QVariantMap> GetCurentConnectAddr(int) override { return std::nullopt; }
    std::optional<QVariantList> GetCfgAddr(const QString&) override { return std::nullopt; }
};

// The demo account logged in at the demo firm, with its two shareholder
// codes.
class ShotTrade final : public KivWebTradeDoor {
public:
    ShotTrade() {
        m_client = KivTC50ClientInfo::create();
        m_client->setSessionid(kSession);
        m_client->setQsid(kDemoFirm);
        ZHInfo khh;
        khh.setAccount(QStringLiteral("100000001"));
        khh.setZhlb(9);
        m_client->setKhh(khh);
        ZHInfo main;
        main.setAccount(QString::fromLatin1(kAccount));
        m_client->setMainzjzh(main);
        for (const auto& [nKind, code] : {std::pair{1, "A000000001"}, std::pair{0, "0000000001"}}) {
            auto holder = std::make_shared<GDInfo>();
            holder->setZhlb(nKind);
            holder->setGddm(QString::fromLatin1(code));
            m_client->gdinfoList().push_back(holder);
        }
    }
    // Only host type 0 has a client. It is the same shared object that GetMainClientInfo returns,
    // so a change made through one is seen through the other.
    std::shared_ptr<KivTC50ClientInfo> GetActiveClientInfo(int hostType) override {
        return hostType == 0 ? m_client : nullptr;
    }
    std::shared_ptr<KivTC50ClientInfo> GetMainClientInfo() override { return m_client; }
    std::shared_ptr<JYQSInfo> GetCurrentQSInfo() override { return nullptr; }
    // Makes a new record on each call, owned by the caller, with the account already written as
    // item 120. Null for another session or when WriteInit fails.
    std::unique_ptr<IXCommon> Create5XCommon(std::int32_t sessionid) override {
        if (sessionid != kSession) return nullptr;
        auto record = std::make_unique<IXCommon>();
        if (!record->WriteInit("0", 65535)) return nullptr;
        record->SetItemValue2(120, kAccount, false);
        return record;
    }
    std::unique_ptr<IXCommon> CreateQQIXCommon(std::int32_t) override { return nullptr; }
    std::optional<QString> GetJYSessionKey(std::int32_t) override { return std::nullopt; }

private:
    std::shared_ptr<KivTC50ClientInfo> m_client;
};

class ShotApp final : public KivWebAppDoor {
public:
    void PopDetailWebView(const QVariantMap&) override {}
    bool GetL2Hqflag() override { return false; }
    KivItemInfoPtr GetUIItem(const QString&) override { return nullptr; }
    QString GetHomePath() override { return KivUtil::GetHomePath(); }
    bool GetFTFlag() override { return false; }
    bool reverseRedGreen() override { return false; }
    int nCloudSyncType() override { return 0; }
};

// One web page screen, shown offscreen until the page's condition holds
// and the engine has drawn it.
struct PageShotSpec {
    QString skin;
    QString type;  // the item type
    QString runTag;
    QString ready;  // a script condition: the page shows its answers
    QSize size;
    // The pop-up page window hands its screen the opening request.
    std::optional<QVariantMap> openRequest;
};

// The constructor does all the work: it sets the skin, builds the controller, shows the widget and
// blocks until the page is ready or the time is up. The caller gets a widget that can be drawn at
// once.
class WebPageShot : public QWidget {
public:
    explicit WebPageShot(const PageShotSpec& spec) : m_shell(spec.skin == QLatin1String("black") ? 0 : 1) {
        // The skin is set before the controller is made, so that the page is created under it.
        m_shell.core().GetCustomSetting()->setSkin_foldername(spec.skin);
        kivshots::UseSkin(spec.skin);
        auto item = std::make_shared<KivItemInfo>();
        item->setType(spec.type);
        item->setRunTag(spec.runTag);
        if (spec.openRequest) item->setStrencode(spec.openRequest->value(QStringLiteral("PARAM2")).toString());
        m_controller =
            std::make_unique<KivWebViewController>(&m_shell, item, KivWebViewHelp::Doors{&m_session, &m_trade, &m_app});
        // The item pages get their security through the helper. The pop-up is left out because its
        // opening request carries the code itself.
        if (const market::Security* s = Market().security; s && !spec.openRequest) {
            m_controller->m_webhelp().setCurcode(QString::fromStdString(s->m_strCode));
            m_controller->m_webhelp().setCursetcode(static_cast<unsigned>(s->m_nSetcode));
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller->view());
        resize(spec.size);
        // Has to be set before show(): Qt then treats the widget as shown, without putting a
        // window on the screen.
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        if (spec.openRequest) m_controller->InitWithGGInfos2({*spec.openRequest});
        QWebEnginePage& page = *m_controller->m_webView()->page();
        const QDeadlineTimer deadline(20000);
        // Polls about every 50 ms for up to 20 seconds. The nested event loop matters: the page's
        // loading and the doors' answers need events to run, and a plain sleep would hold them up
        // until the deadline.
        while (!PageHolds(page, spec.ready) && !deadline.hasExpired()) {
            QEventLoop pause;
            QTimer::singleShot(50, &pause, &QEventLoop::quit);
            pause.exec();
        }
        // A timeout only warns, so the screen is still drawn with whatever the page shows by then.
        if (deadline.hasExpired()) qWarning("the page %s did not show its answers", qPrintable(spec.runTag));
        // The engine draws the page's last change on its next frame.
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
    }

private:
    kivshots::ShotShell m_shell;
    ShotSession m_session;
    ShotTrade m_trade;
    ShotApp m_app;
    // Declared last so that it is destroyed first: it holds plain pointers to the shell and the
    // three doors above.
    std::unique_ptr<KivWebViewController> m_controller;
};

// Each size is used twice, in the page's spec and in the screen's registration below, so both stay
// equal.
constexpr QSize kSecuritySize(720, 300);
constexpr QSize kTradingSize(900, 300);
constexpr QSize kPopupSize(1024, 622);

// blockText and ipoCounts have to be truthy, while tqlText only has to be set.
std::unique_ptr<QWidget> SecurityPage(const char* skin) {
    return std::make_unique<WebPageShot>(
        PageShotSpec{QString::fromLatin1(skin), QStringLiteral("LocalURL"), QStringLiteral("stock/info.html"),
                     QStringLiteral("!!(window.blockText && window.ipoCounts && window.tqlText !== undefined)"),
                     kSecuritySize, std::nullopt});
}

std::unique_ptr<QWidget> TradingPage(const char* skin) {
    return std::make_unique<WebPageShot>(
        PageShotSpec{QString::fromLatin1(skin), QStringLiteral("JyURL"), QStringLiteral("works/stock/holdings.html"),
                     QStringLiteral("!!(window.accountInfo && window.holdingsTable && window.fundsTable)"),
                     kTradingSize, std::nullopt});
}

// The detail page as the security page's "查看详情" opens it: the resolved
// address and the security in the opening request.
std::unique_ptr<QWidget> PopupPage(const char* skin) {
    // Without a security the code is empty and the set code is 0; the page is opened all the same.
    const market::Security* s = Market().security;
    const QString code = s ? QString::fromStdString(s->m_strCode) : QString();
    // The home path is joined without a separator, so it has to end with one.
    const QString address = KivUtil::GetHomePath() + QStringLiteral("webApp/app/stock/detail.html?code=") + code;
    const QVariantMap request{
        {QStringLiteral("UrlType"), QStringLiteral("Relative")},  {QStringLiteral("OpenUrl"), address},
        {QStringLiteral("OpenName"), QStringLiteral("个股详情")}, {QStringLiteral("ZQCODE"), code},
        {QStringLiteral("ZQSETCODE"), s ? s->m_nSetcode : 0},     {QStringLiteral("PARAM2"), QStringLiteral("0")}};
    // The address serves both as the item's run tag and as OpenUrl in the request. The constructor
    // reads PARAM2 back from the request for the item's setStrencode.
    return std::make_unique<WebPageShot>(PageShotSpec{QString::fromLatin1(skin), QStringLiteral("LocalURL2"), address,
                                                      QStringLiteral("window.blockText !== undefined"), kPopupSize,
                                                      request});
}

}  // namespace

// The black and white screens of a page differ only in the skin name passed on.
KIV_SCREENSHOT(web_security_black, "web-security-black", kSecuritySize) { return SecurityPage("black"); }
KIV_SCREENSHOT(web_security_white, "web-security-white", kSecuritySize) { return SecurityPage("white"); }
KIV_SCREENSHOT(web_trading_black, "web-trading-black", kTradingSize) { return TradingPage("black"); }
KIV_SCREENSHOT(web_trading_white, "web-trading-white", kTradingSize) { return TradingPage("white"); }
KIV_SCREENSHOT(web_popup_black, "web-popup-black", kPopupSize) { return PopupPage("black"); }
KIV_SCREENSHOT(web_popup_white, "web-popup-white", kPopupSize) { return PopupPage("white"); }

}  // namespace web_pages_shots
