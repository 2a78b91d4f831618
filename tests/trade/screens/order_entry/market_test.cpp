// End to end: the order-entry model on the demo ordinary account of the
// local market, over the real session bridge: its quotes (4650) come from
// the market's quote port on the quote session, its trading calls go to the
// demo firm on the trading port. The model finds the security, its book,
// limits, funds and largest quantity; a limit buy at the ask is accepted,
// filled and held; orders the firm refuses show the firm's text; a Hong
// Kong connect buy goes through 1452 and 1450.
#include "OrderEntryMarketRig.h"

namespace ordertest {
namespace {

class OrderEntryMarketEndToEnd : public OrderEntryMarketRig {
protected:
    // A model on a security of that market, started as the screen starts it.
    void Start(KivAStockManager& model, const market::Security& s, int sttype = 1) {
        model.setDoors(&door, &services);
        model.setVtype(1);
        model.ReinitSjwtfs();
        model.setHostType(0);
        model.setSttype(sttype);
        model.setCode(QString::fromStdString(s.m_strCode));
        model.setExchangeNameCode(s.m_nSetcode);
        model.setBkcbflag(s.m_strCode.rfind("688", 0) == 0);
        model.ReinitSjwtfs();
        model.setHostType(0);
        model.setB_timerStart(true);
        model.startData();
    }
    bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }
};

TEST_F(OrderEntryMarketEndToEnd, TheModelFillsItsLabelsAndOrders) {
    KivAStockManager model;
    Signals seen(model);
    Start(model, *stock);
    ASSERT_TRUE(WaitFor([&] { return !model.labelMaxNum().isEmpty() && model.labelMaxNum() != "0 股"; }))
        << model.labelMaxNum().toStdString();
    const market::Quote q = m->Data().QuoteAt(*stock, m->Clock().Now(), 5);
    EXPECT_EQ(model.m_labelZQName().toStdString(), stock->m_strName);
    EXPECT_EQ(model.m_strGDDM(), QStringLiteral("A000000001"));
    EXPECT_EQ(model.summaryData().value("涨停").toString(), QString::number(q.m_fUpLimit, 'f', 2));
    EXPECT_NEAR(model.futuresTradeData()[0].sellContractPrice(), q.m_levels.front().m_fSellPrice, 1e-4);
    EXPECT_EQ(model.presentPrice(), QString::number(q.m_levels.front().m_fSellPrice, 'f', 2));
    EXPECT_EQ(model.labelPurchasingPower(), QStringLiteral("100000.00 元"));
    const long long most = model.labelMaxNum().split(' ').value(0).toLongLong();
    EXPECT_GT(most, 0);
    EXPECT_EQ(most % stock->m_nLot, 0);
    const double ask = q.m_levels.front().m_fSellPrice;
    EXPECT_GT(ask * static_cast<double>(most + stock->m_nLot), 100000.0 - 5);

    // A limit buy at the ask: accepted, filled, held.
    const long long before = m->Desk()->Quantity("10001", market::kSH, stock->m_strCode);
    model.setM_textFieldNum(QStringLiteral("100"));
    model.getMRMCFlag();
    model.sendAgreementDataBtnOKClicked(model.m_strMRMCFlag(), model.presentPrice(), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor([&] { return !seen.results.empty(); }));
    EXPECT_EQ(seen.results.back().value("MessageText").toString(), QStringLiteral("委托成功"))
        << seen.results.back().value("InformativeText").toString().toStdString();
    EXPECT_TRUE(seen.results.back().value("InformativeText").toString().startsWith("您的申请已提交,合同号是:"));
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kSH, stock->m_strCode), before + 100);
    // The holdings query shows it: held, not yet sellable.
    auto record = KivJyCoreV2::sharedInstance().Create5XCommon(model.clientinfo()->sessionid());
    ASSERT_NE(record, nullptr);
    record->AddEOL();
    record->SetEOR();
    Recorder holdings;
    ASSERT_TRUE(door.TCJYCall5xHJob(1114, QString::fromStdString(record->GetDodADStr().value_or("")),
                                    model.clientinfo()->sessionid(), holdings.Record()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holdings.calls.empty(); }, kWaitMs));
    OrderEntryAnswer rows(holdings.calls[0]);
    ASSERT_TRUE(rows.ok());
    bool shown = false;
    for (int i = 0; rows.row(i); ++i) {
        if (rows.field(140, QString()).toStdString() != stock->m_strCode) continue;
        shown = true;
        EXPECT_EQ(rows.field(200, QString()).toLongLong(), before + 100);
        EXPECT_EQ(rows.field(201, QString()).toLongLong(), before);
    }
    EXPECT_TRUE(shown);

    // Beyond the funds: the firm's refusal reaches the form.
    model.setM_textFieldNum(QString::number(most + 100 * stock->m_nLot));
    model.sendAgreementDataBtnOKClicked(model.m_strMRMCFlag(), model.presentPrice(), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor([&] { return seen.results.size() >= 2; }));
    EXPECT_EQ(seen.results.back().value("MessageText").toString(), QStringLiteral("委托失败"));
    EXPECT_EQ(seen.results.back().value("InformativeText").toString(), QStringLiteral("可用资金不足"));
}

TEST_F(OrderEntryMarketEndToEnd, AStarBuyOfOneHundredSharesIsRefused) {
    KivAStockManager model;
    Signals seen(model);
    Start(model, *star);
    ASSERT_TRUE(WaitFor([&] { return model.presentPrice() != "0"; }));
    // The firm's STAR-market information was taken before the quote.
    EXPECT_EQ(model.m_fzdsl(), 200);
    EXPECT_EQ(model.stype_h(), 1);
    EXPECT_EQ(model.m_strGDDM(), QStringLiteral("A000000001"));
    model.setM_textFieldNum(QStringLiteral("100"));
    model.getMRMCFlag();
    model.sendAgreementDataBtnOKClicked(model.m_strMRMCFlag(), model.presentPrice(), QStringLiteral("0"));
    ASSERT_TRUE(WaitFor([&] { return !seen.results.empty(); }));
    EXPECT_EQ(seen.results.back().value("MessageText").toString(), QStringLiteral("委托失败"));
    EXPECT_EQ(seen.results.back().value("InformativeText").toString(),
              QStringLiteral("科创板股票申报数量不得低于200股"));
}

TEST_F(OrderEntryMarketEndToEnd, AHongKongConnectBuyThroughTheShanghaiConnect) {
    KivAStockManager model;
    Signals seen(model);
    // Kind 7 trades under the Shanghai connect's account type 40.
    Start(model, *hk, 7);
    ASSERT_TRUE(WaitFor([&] { return !model.m_labelHL().isEmpty(); })) << "no 1452 answer";
    const market::Quote q = QuoteOf(*hk);
    ASSERT_FALSE(q.m_levels.empty());
    EXPECT_EQ(model.m_labelZQName().toStdString(), hk->m_strName);
    EXPECT_EQ(model.m_strGDDM(), QStringLiteral("H000000001"));
    EXPECT_EQ(model.nZHLB(), 40);
    // The firm's proposed price is the best ask, its lot the board lot.
    EXPECT_EQ(model.presentPrice(), QString::number(q.m_levels.front().m_fSellPrice, 'f', 3));
    EXPECT_EQ(model.m_strMSGS(), QString::number(hk->m_nLot));
    EXPECT_EQ(model.m_minMRChangePrice(), KivAStockManager::getminMRChangePrice(model.presentPrice()));
    const double rate = model.m_labelHL().toDouble();
    EXPECT_GT(rate, 0.8);
    EXPECT_LT(rate, 1.0);
    EXPECT_TRUE(model.labelPurchasingPower().startsWith("100000.00 ")) << model.labelPurchasingPower().toStdString();
    const long long most = model.labelMaxNum().split(' ').value(0).toLongLong();
    EXPECT_GT(most, 0);
    EXPECT_EQ(most % hk->m_nLot, 0);

    model.setM_textFieldNum(QString::number(hk->m_nLot));
    model.sendAgreementDataBtnOKClickedGGT(model.m_strMRMCFlag(), model.presentPrice());
    ASSERT_TRUE(WaitFor([&] { return !seen.results.empty(); }));
    EXPECT_EQ(seen.results.back().value("MessageText").toString(), QStringLiteral("委托成功"))
        << seen.results.back().value("InformativeText").toString().toStdString();
    EXPECT_EQ(m->Desk()->Quantity("10001", market::kHK, hk->m_strCode), hk->m_nLot);
    const double value = model.presentPrice().toDouble() * hk->m_nLot * rate;
    EXPECT_NEAR(m->Desk()->Cash("10001"), 100000 - value - market::DealFee(value, false), 0.01);
}

}  // namespace
}  // namespace ordertest
