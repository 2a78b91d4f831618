// The order-entry model's quote: the request, the summary bands, the book
// marks, the proposed price, a short book, and the path without a quote.
#include "OrderEntryFixture.h"

namespace ordertest {
namespace {

class OrderEntryQuote : public OrderEntryTest {
protected:
    // A model on 600000 whose first quote is due.
    void Ready(KivAStockManager& m, int vtype = 1, int setcode = 1) {
        SetUpModel(m, vtype, 0, 1, QStringLiteral("600000"), setcode);
        m.setM_labelZQName(QStringLiteral("浦发银行"));
        m.setSCode(setcode);
    }
};

TEST_F(OrderEntryQuote, TheRequest) {
    Login(0);
    // Setcode 2 is sent to target 1, while 0 and 1 go to target 0. The setcode itself goes into
    // the request unchanged.
    for (const auto& [setcode, target] : {std::pair{1, 0}, {0, 0}, {2, 1}}) {
        services.calls.clear();
        KivAStockManager m;
        Ready(m, 1, setcode);
        m.requestDataFromHQ();
        ASSERT_EQ(services.calls.size(), 1u);
        const auto& call = services.calls.back();
        // The extended block carries the day's limit prices.
        EXPECT_EQ(
            call.request,
            (QVariantMap{
                {"ZQCODE", "600000"}, {"ZQSETCODE", setcode}, {"Bspnum", 5}, {"HasHQinfo", 1}, {"HasExtinfo", 1}}));
        EXPECT_EQ(call.target, static_cast<quint64>(target));
    }
}

TEST_F(OrderEntryQuote, SummaryBands) {
    Login(0);
    // A latest price of zero gives dashes, even when the close is zero too. A zero close with a
    // real latest price gives 0.00%, which avoids a division by zero. Otherwise it is the change
    // over the close: 10 to 9.5 is -5.00%. Type 13 shows three decimals, so 10.1234 gives 1.234%.
    struct Case {
        double close, latest;
        int sttype;
        const char* change;
    } cases[] = {{0, 10, 1, "0.00%"},   {10, 0, 1, "---"},      {0, 0, 1, "---"},
                 {10, 11, 1, "10.00%"}, {10, 9.5, 1, "-5.00%"}, {10, 10.1234, 13, "1.234%"}};
    for (const Case& c : cases) {
        KivAStockManager m;
        SetUpModel(m, 1, 0, c.sttype, QStringLiteral("600000"), 1);
        m.setB_getSCCode(false);
        m.requestDataFromHQ();
        AnswerService(Quote(c.close, c.latest, {{9, 1, 10, 1}}));
        EXPECT_EQ(m.summaryData().value("涨幅").toString(), QString::fromLatin1(c.change))
            << c.close << " " << c.latest;
    }
}

TEST_F(OrderEntryQuote, BookMarksAndLimits) {
    Login(0);
    KivAStockManager m;
    Ready(m);
    m.setB_getSCCode(false);
    m.requestDataFromHQ();
    // Each level is bid price, bid quantity, ask price, ask quantity. The marks compare with the
    // close of 10, not the latest 10.1: 0 is above, 1 below and 2 equal, with a small tolerance
    // for equality.
    AnswerService(Quote(10, 10.1, {{10, 5, 10.00005, 7}, {10.0002, 1, 9.99, 2}}));
    const auto& book = m.futuresTradeData();
    EXPECT_EQ(book[0].BuyIsUp(), 2);   // equal
    EXPECT_EQ(book[0].SellIsUp(), 2);  // 0.00005 above counts as equal
    EXPECT_EQ(book[1].BuyIsUp(), 0);   // 0.0002 above
    EXPECT_EQ(book[1].SellIsUp(), 1);  // below
    EXPECT_EQ(book[0].sellDelegateNum(), 7);
    // Levels the answer lacks are empty rows marked equal.
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(book[i].buyContractPrice(), 0);
        EXPECT_EQ(book[i].sellDelegateNum(), 0);
        EXPECT_EQ(book[i].BuyIsUp(), 2);
        EXPECT_EQ(book[i].SellIsUp(), 2);
    }
    EXPECT_TRUE(m.m_isUp());
    EXPECT_EQ(m.summaryData().value("最新").toString(), QStringLiteral("10.10"));
    EXPECT_EQ(m.summaryData().value("涨停").toString(), QStringLiteral("11.00"));
    EXPECT_EQ(m.summaryData().value("跌停").toString(), QStringLiteral("9.00"));
    // This answer brings no limit prices, so the service is asked for them with the code, the name
    // and the close among its arguments.
    EXPECT_EQ(services.zdtAsked, (QStringList{"600000", "浦发银行", "1", "10", "2"}));
}

TEST_F(OrderEntryQuote, TheLimitsAreTheQuotesOwnWhenItCarriesThem) {
    Login(0);
    KivAStockManager m;
    Ready(m);
    m.setB_getSCCode(false);
    m.requestDataFromHQ();
    // A 20% board: the quote's limits, not ones worked out from the close.
    QVariantMap quote = Quote(10, 10.1, {{10, 5, 10.01, 7}});
    quote.insert("ExtInfo", QVariantMap{{"ZTPrice", "12.00"}, {"DTPrice", "8.00"}});
    AnswerService(quote);
    EXPECT_EQ(m.summaryData().value("涨停").toString(), QStringLiteral("12.00"));
    EXPECT_EQ(m.summaryData().value("跌停").toString(), QStringLiteral("8.00"));
    EXPECT_TRUE(services.zdtAsked.isEmpty()) << "nothing worked out";
}

TEST_F(OrderEntryQuote, TheFirstQuoteProposesAPriceAndStartsTheQuantity) {
    Login(0);
    // A buy proposes the best ask and a sell the best bid. With no ask, the buy falls back to
    // 10.00, the value that bid and latest share here. When the book and the latest price are all
    // zero, the close of 9.90 is used.
    struct Case {
        int vtype;
        double ask, bid, latest, close;
        const char* price;
    } cases[] = {{1, 10.05, 10.0, 10.0, 9.9, "10.05"},
                 {1, 0, 10.0, 10.0, 9.9, "10.00"},
                 {2, 10.05, 10.02, 10.0, 9.9, "10.02"},
                 {1, 0, 0, 0, 9.9, "9.90"}};
    for (const Case& c : cases) {
        bridge.jobs.clear();
        KivAStockManager m;
        Signals seen(m);
        Ready(m, c.vtype);
        m.setM_strGDDM(QStringLiteral("A000000001"));
        m.requestDataFromHQ();
        AnswerService(Quote(c.close, c.latest, {{c.bid, 1, c.ask, 1}}));
        EXPECT_EQ(m.presentPrice(), QString::fromLatin1(c.price)) << c.vtype << " " << c.ask;
        // The answer clears the flag, so that the next refresh does not overwrite a price the user
        // may have changed.
        EXPECT_FALSE(m.b_getSCCode());
        EXPECT_EQ(seen.names, (QStringList{"footView", "GotData", "ShuaXin"}));
        EXPECT_FALSE(bridge.jobs.empty());  // the quantity chain started
    }
    // With the flag already cleared, the quote only refreshes the view: the price stays at 0 and
    // footView and GotData are not sent.
    KivAStockManager later;
    Signals seen(later);
    Ready(later);
    later.setB_getSCCode(false);
    later.requestDataFromHQ();
    AnswerService(Quote(9.9, 10, {{10, 1, 10.05, 1}}));
    EXPECT_EQ(later.presentPrice(), QStringLiteral("0"));
    EXPECT_EQ(seen.names, (QStringList{"ShuaXin"}));
}

TEST_F(OrderEntryQuote, ThreeDecimals) {
    Login(0);
    KivAStockManager m;
    Ready(m);
    m.setNumlimit(3);
    m.requestDataFromHQ();
    AnswerService(Quote(1.0, 1.001, {{1.0, 1, 1.002, 1}}));
    EXPECT_EQ(m.numDigitsFormat(), QStringLiteral("%.3f"));
    EXPECT_EQ(m.summaryData().value("最新").toString(), QStringLiteral("1.001"));
    // The proposed price takes the format in force before the answer.
    EXPECT_EQ(m.presentPrice(), QStringLiteral("1.00"));
    // The first answer cleared the flag, so it is set again to get a second proposal. The
    // three-decimal format is now in force, and 1.002 is no longer cut to 1.00.
    m.setB_getSCCode(true);
    m.requestDataFromHQ();
    AnswerService(Quote(1.0, 1.001, {{1.0, 1, 1.002, 1}}));
    EXPECT_EQ(m.presentPrice(), QStringLiteral("1.002"));
}

TEST_F(OrderEntryQuote, NoQuoteStopsTheTimer) {
    Login(0);
    KivAStockManager m;
    Signals seen(m);
    Ready(m);
    // Starting the timer also sends a quote request, which is the one answered below.
    m.startTimer();
    ASSERT_TRUE(m.quoteTimerRunning());
    // A failed quote stops the polling but still counts as the first one: the three signals go out
    // and the quantity request 1124 is sent without a price from the market.
    AnswerService(QVariant(), -1);
    EXPECT_FALSE(m.quoteTimerRunning());
    EXPECT_EQ(seen.names, (QStringList{"footView", "GotData", "ShuaXin"}));
    EXPECT_EQ(Functions(), (QList<quint32>{1124}));

    services.sendResult = 0;  // not sent at all
    KivAStockManager unsent;
    Ready(unsent);
    unsent.startTimer();
    // No answer is needed here: a send result of 0 leaves the timer stopped as soon as startTimer
    // returns.
    EXPECT_FALSE(unsent.quoteTimerRunning());
}

TEST_F(OrderEntryQuote, AStaleQuoteIsDropped) {
    Login(0);
    KivAStockManager m;
    Ready(m);
    m.requestDataFromHQ();
    // The answer belongs to 600000, so neither the summary nor the book of the newly chosen code
    // may take its values.
    m.setCode(QStringLiteral("600036"));
    AnswerService(Quote(9.9, 10, {{10, 1, 10.05, 1}}));
    EXPECT_TRUE(m.summaryData().isEmpty());
    EXPECT_EQ(m.futuresTradeData()[0].sellContractPrice(), 0);
}

}  // namespace
}  // namespace ordertest
