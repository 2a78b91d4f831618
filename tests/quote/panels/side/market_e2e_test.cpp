// End to end against the local market: the base-information controller and
// the after-hours chart send their requests through the session bridge and
// take the market's answers on the main thread.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "market/AfterHours.h"
#include "market_panels.h"
#include "quote/panels/KivBaseInfoViewController.h"
#include "quote/panels/KivKcbPhZst.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::mobile;
using namespace paneltest;

namespace {

using QuotePanelBaseInfoMarket = MarketPanels;
using QuotePanelAfterHoursMarket = MarketPanels;

// A list of one entry, the form InitWithGGInfos takes a selection in, with the code and market of
// a security of the rig.
QVariantList MarketE2eSecurity(const market::Security& s) {
    return {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)}, {"ZQSETCODE", s.m_nSetcode}}};
}

// The expected quote is read straight from the market's data before the controller asks.
// MarketPanels fills titles from the title notification, so waiting on titles covers the whole
// round trip.
TEST_F(QuotePanelBaseInfoMarket, BaseInformationFillsTheRecordAndPostsTheTitle) {
    const market::Security& stock = rig.ShanghaiStock();
    const market::Quote quote = rig->Data().QuoteAt(stock, rig->Answers().Now(), 1);
    KivBaseInfoViewController controller(nullptr, nullptr, std::nullopt, &core);
    controller.InitWithGGInfos(MarketE2eSecurity(stock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !titles.empty(); }, kWaitMs)) << "no answer";
    const QVariantMap& t = titles.front();
    EXPECT_EQ(t.value("ZQCODE").toString(), QString::fromStdString(stock.m_strCode));
    EXPECT_EQ(t.value("ZQSETCODE").toString(), QStringLiteral("1"));
    EXPECT_EQ(t.value("ZQVIEWFLAG").toString(), QStringLiteral("1"));
    // A previous close rounded to two decimals is off by at most 0.005, which 0.006 lets through.
    // The current price is merely checked to be above zero.
    EXPECT_NEAR(controller.sinHqInfo().closeP, quote.m_fPrevClose, 0.006);
    EXPECT_GT(controller.sinHqInfo().nowP, 0);
    EXPECT_EQ(controller.sinHqInfo().xsflag, stock.m_nDecimals);
    EXPECT_FALSE(controller.m_zqname().trimmed().isEmpty());
}

// Both requests go out without a turn of the event loop between them, so the first is still open
// when the second security is set.
TEST_F(QuotePanelBaseInfoMarket, SwitchingWhileARequestIsInFlightDropsTheOldAnswer) {
    const market::Security& first = rig.ShanghaiStock();
    const market::Security& second = StarStock();
    KivBaseInfoViewController controller(nullptr, nullptr, std::nullopt, &core);
    controller.InitWithGGInfos(MarketE2eSecurity(first));
    controller.InitWithGGInfos(MarketE2eSecurity(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !titles.empty(); }, kWaitMs)) << "no answer";
    // Give the first answer time to arrive too.
    QTest::qWait(1000);
    // A second title here would mean that the first security's answer was taken after the switch.
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles.front().value("ZQCODE").toString(), QString::fromStdString(second.m_strCode));
    EXPECT_EQ(controller.sinHqInfo().gpcode, QString::fromStdString(second.m_strCode));
}

TEST_F(QuotePanelAfterHoursMarket, ChartFillsFromTheMarketAndStopsWhenClosed) {
    const market::Security& star = StarStock();
    // Worked out from the same market data that the chart will be sent. The test needs at least
    // one trade, because back() is read below.
    const auto expected = market::AfterHoursTrades(rig->Data(), star, rig->Answers().Now());
    ASSERT_FALSE(expected.empty());
    KivKcbPhZst chart(QRect(0, 0, 550, 330), nullptr, &core);
    // Market and code are set before viewWilAppear, so they are in place when the chart asks.
    chart.m_setcode = static_cast<std::int16_t>(star.m_nSetcode);
    chart.m_zqdm = QString::fromStdString(star.m_strCode);
    chart.show();
    chart.viewWilAppear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.m_ntickcount() > 0; }, kWaitMs)) << "no answer";
    EXPECT_EQ(chart.m_phzstarr().size(), expected.size());
    EXPECT_FLOAT_EQ(chart.m_flastprice(), expected.back().m_fPrice);
    std::int64_t total = 0;
    for (std::int64_t v : chart.m_nphvol()) total += v;
    std::int64_t sent = 0;
    for (const market::AfterHoursTrade& trade : expected) sent += trade.m_nVolume;
    // The chart's volumes are compared with the trades as sums, so the check does not depend on
    // how the chart divides them among its entries.
    EXPECT_EQ(total, sent);
    EXPECT_TRUE(chart.timerActive());
    // Hiding the widget alone has to stop the refresh timer; no other call of the chart is made.
    chart.hide();
    EXPECT_FALSE(chart.timerActive());
}

}  // namespace
