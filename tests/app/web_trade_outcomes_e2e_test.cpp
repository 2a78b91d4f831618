// End to end: what a web page's order call hears back for each outcome, in
// the program against the local market: the pages' bridge on the program's
// own session bridge and trading core, with an allow-list that lets a
// local page order (202) after the native confirmation. The firm refuses
// the order, fills it and loses the link before its answer, fills it and
// stays silent, or the link is down so that it never leaves; a call that
// names a field twice ("140" and "F140") is refused before any
// confirmation. The page's answer says which, and the confirmation shows
// the very order the market holds.
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QtTest/QTest>

#include "TradePageRig.h"
#include "app/KivAppDelegate.h"
#include "market/TradeDesk.h"
#include "web/bridge/KivWebViewHelp.h"
#include "web/page/KivWebBridgeWiring.h"

namespace {

using market::TradeFault;
using tradepagetest::TradePageRig;

using tradepagetest::Link;

struct WebCase {
    const char* name;
    TradeFault fault;
    Link link;
    const char* quantity;
    bool twice;        // the call names field 140 twice
    const char* text;  // what the page's answer carries
    bool taken;        // the market holds the order
};

class WebTradeOutcomes : public TradePageRig, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebTradeOutcomes, ThePageHearsTheOutcomeAndTheConfirmationShowsWhatTheMarketHolds) {
    const WebCase& c = GetParam();
    Launch();
    if (HasFatalFailure()) return;
    const market::Security* stock = nullptr;
    for (const market::Security& s : m->Universe().All())
        if (!stock && s.m_kind == market::Kind::kStock && s.m_nSetcode == market::kSH &&
            s.m_strCode.rfind("60", 0) == 0 && !s.IsSuspended())
            stock = &s;
    ASSERT_NE(stock, nullptr);
    const market::Quote q = m->Data().QuoteAt(*stock, m->Clock().Now(), 1);
    const QString price = QString::number(q.m_levels.front().m_fSellPrice, 'f', 2);

    KivWebSessionWiring session(delegate->GetSessionMgr());
    KivWebTradeWiring trade;
    kiv::web::WebBridgeAllowList allow;
    allow.tradeFunctions = {202};
    allow.confirmFunctions = {202};
    KivWebViewHelp help({&session, &trade, nullptr}, allow);
    QStringList scripts;
    help.setWebview([&](const QString& script) { scripts.append(script); });
    std::vector<WebTradeConfirmation> shown;
    help.setConfirm([&](const WebTradeConfirmation& sheet, std::function<void(bool)> done) {
        shown.push_back(sheet);
        done(true);
    });

    // A page names the order's fields; a second 140 would go out unseen.
    QString args = QStringLiteral(R"([{"F140":"%1"},{"F145":"%2"},{"F144":"%3"},{"F130":"0"},{"F125":"1"},)"
                                  R"({"F123":"A000000001"},{"F166":"0"}%4])")
                       .arg(QString::fromStdString(stock->m_strCode), price, QString::fromLatin1(c.quantity),
                            c.twice ? QStringLiteral(R"(,{"140":"000001"})") : QString());
    m->SetTradeFault(market::CTradeDesk::kOrder, c.fault);
    if (c.link == Link::Breaks) BreakTradeLinks();
    EXPECT_FALSE(help.urlCall(QStringLiteral("js-frame:Get_Ret;;9;;frm;;202;;") +
                                  QString::fromLatin1(QUrl::toPercentEncoding(args)) + QStringLiteral(";;onTrade;;q1"),
                              kiv::web::PageTrust::Local));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scripts.isEmpty(); }, kWaitMs)) << "the page heard nothing";
    EXPECT_TRUE(scripts[0].contains(QString::fromUtf8(c.text))) << scripts[0].toStdString();
    EXPECT_FALSE(scripts[0].contains(QStringLiteral("失败")) && c.fault != TradeFault::kNone)
        << "a lost answer reads as failed: " << scripts[0].toStdString();
    if (c.link == Link::Breaks) AllowTradeLinks();

    EXPECT_EQ(m->Desk()->OrderCount(kAccount), c.taken ? 1 : 0);
    if (c.twice) {
        EXPECT_TRUE(shown.empty()) << "a call naming a field twice is not confirmed";
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].code.toStdString(), stock->m_strCode);
    EXPECT_EQ(shown[0].quantity, QString::fromLatin1(c.quantity));
    EXPECT_EQ(shown[0].price, price);
    if (c.taken) {
        EXPECT_EQ(m->Desk()->Quantity(kAccount, market::kSH, stock->m_strCode), shown[0].quantity.toLongLong())
            << "the market holds what the sheet showed";
    }
}

INSTANTIATE_TEST_SUITE_P(TradeOutcomes, WebTradeOutcomes,
                         ::testing::Values(WebCase{"refused", TradeFault::kNone, Link::Up, "1000000", false,
                                                   "可用资金不足", false},
                                           WebCase{"lostAfterTheFirmTookIt", TradeFault::kTakeThenDrop, Link::Up, "100",
                                                   false, "委托结果未知,请到当日委托中查询确认", true},
                                           WebCase{"firmSilent", TradeFault::kTakeSilently, Link::Up, "100", false,
                                                   "委托结果未知,请到当日委托中查询确认", true},
                                           WebCase{"notSent", TradeFault::kNone, Link::Breaks, "100", false,
                                                   "交易连接已断开,委托未发送", false},
                                           WebCase{"aFieldNamedTwice", TradeFault::kNone, Link::Up, "100", true,
                                                   "请求中的字段重复,未发送", false}),
                         [](const ::testing::TestParamInfo<WebCase>& info) { return std::string(info.param.name); });

}  // namespace
