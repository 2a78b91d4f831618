// The tick list, the order book and the full tick window against the local
// market, through the session bridge.
#include <set>

#include <QScrollBar>

#include "market/Bytes.h"
#include "market_panels.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/EMFullTickController.h"
#include "quote/panels/FullTickCells.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/KivTickViewController.h"
#include "quote/panels/TickCodec.h"

using namespace paneltest;

namespace {

// Expected prices, counts and decimals are read from the same rig that answers the panels, so the
// tests hold no fixed market figures. The aliases below reuse this fixture, so the order book and
// full tick suites get the same helpers under their own names.
class QuotePanelTickListMarket : public MarketPanels {
protected:
    static QVariantList Security(const market::Security& s) {
        return {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)},
                            {"ZQSETCODE", s.m_nSetcode},
                            {"ZQNAME", QString::fromStdString(s.m_strName)},
                            {"XSFLAG", s.m_nDecimals}}};
    }
    // Returns a reference into the universe, not a copy. ADD_FAILURE records the failure without
    // leaving the function, so the first security is returned just to let the already failed test
    // run on.
    const market::Security& First(market::Kind kind, int setcode) {
        for (const market::Security& s : rig->Universe().All()) {
            if (s.m_kind == kind && s.m_nSetcode == setcode) return s;
        }
        ADD_FAILURE() << "no such security";
        return rig->Universe().All().front();
    }
    // The day's ticks of a security so far, as the market counts them.
    int DayTicks(const market::Security& s) {
        // One tick is enough, since only the total in the reply is read. The builder yields
        // nothing for an empty code, so the dereference needs a security that has one.
        const auto body = kiv::quote::BuildTickRequest(static_cast<std::int16_t>(s.m_nSetcode),
                                                       QString::fromStdString(s.m_strCode), 0, 1, 0);
        const market::Reply reply = rig->Answers().Redirect(4655, body->toStdString());
        return market::RecordReader(reply.m_body).I32(35);
    }
};

using QuotePanelOrderBookMarket = QuotePanelTickListMarket;
using QuotePanelFullTickMarket = QuotePanelTickListMarket;

TEST_F(QuotePanelTickListMarket, AShanghaiStockFillsFiftyTicksNewestLast) {
    const market::Security& stock = rig.ShanghaiStock();
    ASSERT_GE(DayTicks(stock), 50);
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.InitWithGGInfos(Security(stock));
    // qWaitFor keeps the event loop running while it polls, which lets the answer arrive. The
    // assertion also protects back() below from an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.component()->tickData().empty(); }, kWaitMs)) << "no answer";
    const auto& ticks = c.component()->tickData();
    ASSERT_EQ(ticks.size(), 50u);
    // Equal seconds are allowed, because several trades can fall within the same second.
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_LE(ticks[i - 1].second, ticks[i].second) << i;
    const market::Quote quote = rig->Data().QuoteAt(stock, rig->Answers().Now(), 0);
    EXPECT_FLOAT_EQ(ticks.back().nowPrice, quote.m_fLast) << "the newest trade is the last";
    for (const TickInfo& t : ticks) EXPECT_TRUE(t.inOutFlag == 0 || t.inOutFlag == 1 || t.inOutFlag == 5);
}

TEST_F(QuotePanelTickListMarket, AFuturesContractShowsPositionChangesThatFitItsVolumes) {
    const market::Security& future = First(market::Kind::kFuture, market::kZhengzhou);
    // The breed is keyed by market and code and has to be in place before InitWithGGInfos, which
    // already sends the request.
    core.breeds[{future.m_nSetcode, QString::fromStdString(future.m_strCode)}] = QStringLiteral("MAINQH");
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.InitWithGGInfos(Security(future));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.component()->tickData().empty(); }, kWaitMs)) << "no answer";
    std::set<QString> texts;
    const kiv::panels::FullTickSecurity security{static_cast<std::int16_t>(future.m_nSetcode),
                                                 QString::fromStdString(future.m_strCode)};
    for (const TickInfo& t : c.component()->tickData()) {
        // Widened to a signed 64-bit value so that negating it below cannot wrap.
        const std::int64_t v = t.nowVol;
        EXPECT_LE(std::abs(t.volinstock_dif), v);
        const QString text = kiv::panels::FullTickRow(security, t).mark;
        // When the change equals the whole volume, both sides opened: volume 10 with +10 reads 双开,
        // and with -10 reads 双平. A zero volume would meet both conditions and fail one of them, so
        // the ticks must have volume.
        if (t.volinstock_dif == v) {
            EXPECT_EQ(text, QStringLiteral("双开"));
        }
        if (t.volinstock_dif == -v) {
            EXPECT_EQ(text, QStringLiteral("双平"));
        }
        texts.insert(text);
    }
    EXPECT_GE(texts.size(), 4u) << "opening, closing and changing hands all occur";
}

TEST_F(QuotePanelOrderBookMarket, FiveLevelsAroundTheLastPrice) {
    const market::Security& stock = rig.ShanghaiStock();
    KivMmpViewController c(nullptr, nullptr, std::nullopt, &core);
    c.InitWithGGInfos(Security(stock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.component()->mmpData().empty(); }, kWaitMs)) << "no answer";
    const auto& levels = c.component()->mmpData();
    ASSERT_EQ(levels.size(), 5u);
    const market::Quote quote = rig->Data().QuoteAt(stock, rig->Answers().Now(), 5);
    // The best bid may equal the last price; the small slack absorbs float rounding.
    EXPECT_LE(levels.front().buyp, quote.m_fLast + 1e-4f);
    EXPECT_GE(levels.front().sellp, quote.m_fLast - 1e-4f);
    // Index 0 is the level nearest the last price. Bids must fall and asks must rise strictly from
    // there, so a repeated price level fails.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LT(levels[i].buyp, levels[i - 1].buyp);
        EXPECT_GT(levels[i].sellp, levels[i - 1].sellp);
    }
    EXPECT_NEAR(c.component()->closep, quote.m_fPrevClose, 1e-3);
    EXPECT_EQ(c.component()->dataPre, stock.m_nDecimals);
    EXPECT_FALSE(c.component()->bLevel2);
}

TEST_F(QuotePanelOrderBookMarket, AHongKongStockWithTheLevelTwoRightShowsTenLevels) {
    const market::Security& hk = First(market::Kind::kStock, market::kHK);
    core.breeds[{hk.m_nSetcode, QString::fromStdString(hk.m_strCode)}] = QStringLiteral("HKGG");
    core.l2flag = true;
    KivMmpViewController c(nullptr, nullptr, std::nullopt, &core);
    std::vector<std::uint32_t> targets;
    const auto toBridge = kiv::panels::BridgeSender(&core);
    // Notes each target and then hands the request on to the bridge, so the book is still filled
    // by a real answer while the choice of host can be checked.
    c.setRequestSender([&](const kiv::panels::PanelRequest& r) {
        targets.push_back(r.nTarget);
        return toBridge(r);
    });
    c.InitWithGGInfos(Security(hk));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.component()->mmpData().empty(); }, kWaitMs)) << "no answer";
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), 3u);
    EXPECT_EQ(c.component()->mmpData().size(), 10u);
    EXPECT_TRUE(c.component()->bLevel2) << "the book draws ten levels";
}

TEST_F(QuotePanelFullTickMarket, ABusyStockFillsAThousandTicksScrolledToTheNewest) {
    // Ten to three in the afternoon, 53400 seconds into the day. The clock is set before the scan
    // because DayTicks counts only the trades made so far.
    rig.SetTime(14 * 3600 + 50 * 60);
    const market::Security* busy = nullptr;
    int nMost = 0;
    for (const market::Security& s : rig->Universe().All()) {
        if (s.m_kind != market::Kind::kStock || !s.IsAShareMarket()) continue;
        const int n = DayTicks(s);
        // The strict comparison keeps the first of equally busy stocks. If nothing has traded,
        // busy stays null, and the assertion after the loop stops the test before it is
        // dereferenced.
        if (n > nMost) busy = &s, nMost = n;
    }
    ASSERT_GT(nMost, 1000) << "no stock traded more than 1,000 times";
    core.positions.setGGKPanKou_Font2(14);
    EMFullTickController window(&core);
    QWidget* view = window.view();
    // At this height a thousand rows cannot all be visible, so the scroll position checked below
    // means something.
    view->resize(320, 800);
    view->show();
    window.InitWithGGInfos(Security(*busy));
    window.viewDidAppear(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.m_tickarr().empty(); }, kWaitMs)) << "no answer";
    EXPECT_EQ(window.m_tickarr().size(), 1000u);
    // Runs pending layout and scroll events before the table's geometry is read.
    QCoreApplication::processEvents();
    QTableView* table = window.table();
    EXPECT_EQ(table->model()->rowCount(), 1000);
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    // Rows count from 0, so 999 is the newest tick. rowAt gives -1 below the last row, so this
    // also proves that no gap is left at the bottom edge.
    EXPECT_EQ(table->rowAt(table->viewport()->height() - 1), 999);
    const market::Quote quote = rig->Data().QuoteAt(*busy, rig->Answers().Now(), 0);
    EXPECT_FLOAT_EQ(window.m_tickarr().back().nowPrice, quote.m_fLast);
    window.viewDidDisappear(false);
}

}  // namespace
