// The order form's order button: the new-issue guard, the path by class,
// the input checks with their messages and focus, the operation names, the
// confirmation texts, what is sent on "确定" (the order as confirmed) and
// nothing on "取消", and the result sheets one after another.
#include "FormFixture.h"

namespace ordertest {
namespace {

using C = MrmcControl;

class OrderFormChecks : public OrderFormTest {
protected:
    // A limit buy of 100 shares at 10.50 of a Shanghai share.
    void Ready(int vtype = 1) {
        if (!m_loggedIn) Login();
        m_loggedIn = true;
        // What earlier cases changed goes back to the screen's start.
        model.setM_nsjfsindex(0);
        model.setM_nsjfsdm(0);
        model.setM_bsjwtflag(false);
        MakeForm(vtype, 0, 1, QStringLiteral("600000"), 1);
        form.SetZqInfo({{"ZQCODE", "600000"}, {"ZQNAME", "浦发银行"}});
        Type(C::PriceField, QStringLiteral("10.50"));
        Type(C::BuyAmountField, QStringLiteral("100"));
        model.setM_strGDDM(QStringLiteral("A000000001"));
        model.setM_lstrGDDM(QStringLiteral("沪A A000000001"));
    }
    // Presses the order button; the message of the sheet shown, if any.
    std::optional<MrmcSheet> Press() {
        const std::size_t before = sheets.shown.size();
        form.BuyBtnClick();
        if (sheets.shown.size() == before) return std::nullopt;
        return sheets.last();
    }

private:
    bool m_loggedIn = false;
};

TEST_F(OrderFormChecks, TheInputChecksInOrderWithTheirMessagesAndFocus) {
    struct Case {
        const char* what;
        std::function<void(OrderFormChecks&)> arrange;
        const char* message;
        std::optional<C> focus;
    };
    const std::vector<Case> cases = {
        {"no code", [](OrderFormChecks& t) { t.form.setFieldText(C::CodeField, QString()); }, "请输入股票代码!",
         C::CodeField},
        {"after-hours screen, not STAR", [](OrderFormChecks& t) { t.model.setM_bkcbphdjflag(true); },
         "请输入科创板股票代码!", std::nullopt},
        {"no mode", [](OrderFormChecks& t) { t.model.setM_nsjfsindex(-1); }, "请选择报价方式!", std::nullopt},
        {"mode past the Shanghai list", [](OrderFormChecks& t) { t.model.setM_nsjfsindex(3); }, "请选择报价方式!",
         std::nullopt},
        {"empty price", [](OrderFormChecks& t) { t.Type(C::PriceField, QString()); }, "请输入委托价格!", C::PriceField},
        {"price 0", [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("0")); }, "请输入有效的交易价格!",
         C::PriceField},
        {"price -1", [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("-1")); }, "请输入有效的交易价格!",
         C::PriceField},
        {"price 9999.991", [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("9999.991")); },
         "请输入有效的交易价格!", C::PriceField},
        {"price with letters", [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("10.5abc")); },
         "请输入有效的交易价格!", C::PriceField},
        {"price with two points", [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("10.5.1")); },
         "请输入有效的交易价格!", C::PriceField},
        {"empty quantity", [](OrderFormChecks& t) { t.Type(C::BuyAmountField, QString()); }, "请输入委托数量!",
         C::BuyAmountField},
        {"quantity 0", [](OrderFormChecks& t) { t.Type(C::BuyAmountField, QStringLiteral("0")); }, "请输入委托数量!",
         C::BuyAmountField},
        {"quantity with a letter", [](OrderFormChecks& t) { t.Type(C::BuyAmountField, QStringLiteral("12a")); },
         "请输入委托数量!", C::BuyAmountField},
        {"price without digits after the point",
         [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("10.")); }, "请输入有效的交易价格!",
         C::PriceField},
        {"price without digits before the point",
         [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral(".5")); }, "请输入有效的交易价格!",
         C::PriceField},
        {"quantity 00", [](OrderFormChecks& t) { t.Type(C::BuyAmountField, QStringLiteral("00")); }, "请输入委托数量!",
         C::BuyAmountField},
        {"a sale beyond the sellable quantity",
         [](OrderFormChecks& t) {
             t.model.setVtype(2);
             t.model.setLabelMaxNum(QStringLiteral("2000 股"));
             t.Type(C::BuyAmountField, QStringLiteral("2100"));
         },
         "委托数量超过可卖数量!", C::BuyAmountField},
        {"quantity of 20 digits",
         [](OrderFormChecks& t) { t.Type(C::BuyAmountField, QStringLiteral("12345678901234567890")); },
         "请输入委托数量!", C::BuyAmountField},
        {"STAR after-hours price empty",
         [](OrderFormChecks& t) {
             t.model.setBkcbflag(true);
             t.model.setM_nsjfsdm(10);
             t.Type(C::PriceField, QString());
         },
         "请输入委托价格!", C::PriceField},
        {"STAR protective price empty",
         [](OrderFormChecks& t) {
             t.model.setBkcbflag(true);
             t.model.setM_nsjfsdm(1);
             t.model.setM_bsjwtflag(true);
             t.Type(C::PriceField, QString());
         },
         "请输入科创板保护限价!", C::PriceField},
        {"STAR protective price 0",
         [](OrderFormChecks& t) {
             t.model.setBkcbflag(true);
             t.model.setM_nsjfsdm(1);
             t.model.setM_bsjwtflag(true);
             t.Type(C::PriceField, QStringLiteral("0"));
         },
         "请输入有效的保护限价!", C::PriceField},
        {"STAR protective price with letters",
         [](OrderFormChecks& t) {
             t.model.setBkcbflag(true);
             t.model.setM_nsjfsdm(1);
             t.model.setM_bsjwtflag(true);
             t.Type(C::PriceField, QStringLiteral("12x"));
         },
         "请输入有效的保护限价!", C::PriceField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheets.shown.clear();
        Ready();
        c.arrange(*this);
        EXPECT_FALSE(form.checkTextfield());
        ASSERT_EQ(sheets.shown.size(), 1u);
        EXPECT_EQ(sheets.last().message, QStringLiteral("提示"));
        EXPECT_EQ(sheets.last().informative, QString::fromUtf8(c.message));
        EXPECT_EQ(sheets.last().buttons, QStringList{"确定"});
        ASSERT_FALSE(form.takeFocusRequest()) << "the focus moves once the sheet closes";
        sheets.answer();
        EXPECT_EQ(form.takeFocusRequest(), c.focus);
    }
}

TEST_F(OrderFormChecks, InputThatPasses) {
    struct Case {
        const char* what;
        std::function<void(OrderFormChecks&)> arrange;
    };
    const std::vector<Case> cases = {
        {"a limit order", [](OrderFormChecks&) {}},
        {"price 9999.99", [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("9999.99")); }},
        {"price 9999.98", [](OrderFormChecks& t) { t.Type(C::PriceField, QStringLiteral("9999.98")); }},
        {"a sale of all that may be sold",
         [](OrderFormChecks& t) {
             t.model.setVtype(2);
             t.model.setLabelMaxNum(QStringLiteral("2000 股"));
             t.Type(C::BuyAmountField, QStringLiteral("2000"));
         }},
        {"a buy beyond the largest quantity (the firm decides)",
         [](OrderFormChecks& t) {
             t.model.setLabelMaxNum(QStringLiteral("2000 股"));
             t.Type(C::BuyAmountField, QStringLiteral("2100"));
         }},
        {"a Shenzhen market order without a price",
         [](OrderFormChecks& t) {
             t.model.setExchangeNameCode(0);
             t.form.OnSelBjfsMenu(1);
             t.Type(C::PriceField, QString());
         }},
        {"a STAR protective price 12.34",
         [](OrderFormChecks& t) {
             t.model.setBkcbflag(true);
             t.model.setM_nsjfsdm(1);
             t.model.setM_bsjwtflag(true);
             t.Type(C::PriceField, QStringLiteral("12.34"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sheets.shown.clear();
        Ready();
        c.arrange(*this);
        EXPECT_TRUE(form.checkTextfield());
        EXPECT_TRUE(sheets.shown.empty());
    }
}

TEST_F(OrderFormChecks, OperationNames) {
    Login(1);
    struct Case {
        int vtype;
        std::uint64_t host;
        int xyMRType, xyZXRZRQ;
        const char* name;
    } cases[] = {
        {1, 1, 1, 1, "专项融资买入"}, {1, 1, 1, 0, "融资买入"},   {1, 1, 2, 0, "担保品买入"},
        {1, 0, 1, 1, "普通买入"},     {1, 1, 3, 0, "普通买入"},   {2, 1, 3, 1, "专项融券卖出"},
        {2, 1, 3, 0, "融券卖出"},     {2, 1, 4, 0, "担保品卖出"}, {2, 0, 3, 0, "普通卖出"},
        {3, 99, 0, 0, "普通卖出"},
    };
    for (const Case& c : cases) {
        KivAStockManager m;
        m.setVtype(c.vtype);
        m.setHostType(c.host);
        m.setXyMRType(c.xyMRType);
        m.setXyZXRZRQ(c.xyZXRZRQ);
        KivMRMCFormState f;
        f.setManager(&m);
        EXPECT_EQ(f.operationName(), QString::fromUtf8(c.name)) << c.name;
    }
}

TEST_F(OrderFormChecks, TheConfirmationTexts) {
    Ready();
    // Without the day's limits there is nothing to warn of.
    EXPECT_EQ(
        form.confirmationText(form.operationName(), Shown(C::PriceField)),
        QStringLiteral("请确认以下信息:\r\r操作类别:   普通买入\r证券代码:   浦发银行  600000\r委托价格:   10.50\r"
                       "委托数量:   100股\r股东代码:   沪A A000000001\r"));
    // With them, only a price outside warns (the limits themselves are
    // inside).
    model.setSummaryData({{"涨停", "11.55"}, {"跌停", "9.45"}});
    const QString warning = QStringLiteral("\r\r价格低于跌停价格或者高于涨停价格,交易可能不会成功!\r");
    struct Limit {
        const char* price;
        bool warns;
    } limits[] = {{"10.50", false}, {"11.55", false}, {"9.45", false}, {"11.56", true}, {"9.44", true}, {"20", true}};
    for (const Limit& l : limits)
        EXPECT_EQ(form.confirmationText(form.operationName(), QString::fromLatin1(l.price)).endsWith(warning), l.warns)
            << l.price;
    model.setSummaryData({});
    // A STAR market order with its protective price.
    model.setBkcbflag(true);
    model.ReinitSjwtfs();
    form.OnSelBjfsMenu(1);
    Type(C::PriceField, QStringLiteral("12.34"));
    form.btnXDClick();
    ASSERT_EQ(sheets.shown.size(), 1u);
    EXPECT_EQ(sheets.last().message, QStringLiteral("交易确认"));
    EXPECT_EQ(sheets.last().buttons, (QStringList{"确定", "取消"}));
    EXPECT_EQ(sheets.last().informative,
              QStringLiteral(
                  "请确认以下信息:\r\r操作类别:   普通买入\r证券代码:   浦发银行  600000\r报价方式:   对方最优价格\r"
                  "保护限价:   12.34\r委托数量:   100股\r股东代码:   沪A A000000001\r"));
    sheets.answer(kMrmcFirstButton + 1);
    // A Shenzhen market order names its mode where the price would be.
    sheets.shown.clear();
    model.setBkcbflag(false);
    model.setExchangeNameCode(0);
    form.OnSelBjfsMenu(1);
    form.btnXDClick();
    EXPECT_TRUE(sheets.last().informative.contains(QStringLiteral("\r报价方式:   对方最优价格\r委托数量:")));
}

TEST_F(OrderFormChecks, WhatIsSentByClass) {
    struct Case {
        const char* what;
        int stype_h;
        int exchange;
        int mode;
        quint32 function;
        const char *flag, *price, *attribute;
    } cases[] = {
        {"a limit buy", 1, 1, 0, 202, "0", "10.50", "0"},
        {"a Shenzhen market buy", 1, 0, 1, 202, "67", "1.00", "0"},
        {"a bond buy", 32, 1, 0, 202, "0", "10.50", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bridge.jobs.clear();
        sheets.shown.clear();
        Ready();
        model.setStype_h(c.stype_h);
        model.setExchangeNameCode(c.exchange);
        if (c.mode != 0) form.OnSelBjfsMenu(c.mode);
        ASSERT_TRUE(Press());
        EXPECT_EQ(sheets.last().message, QStringLiteral("交易确认"));
        EXPECT_TRUE(bridge.jobs.empty()) << "nothing before 确定";
        sheets.answer();
        ASSERT_EQ(bridge.jobs.size(), 1u);
        EXPECT_EQ(bridge.jobs[0].func, c.function);
        EXPECT_EQ(Field(0, 130), QString::fromLatin1(c.flag));
        EXPECT_EQ(Field(0, 145), QString::fromLatin1(c.price));
        EXPECT_EQ(Field(0, 133), QString::fromLatin1(c.attribute));
        EXPECT_EQ(Field(0, 140), QStringLiteral("600000"));
        EXPECT_EQ(Field(0, 144), QStringLiteral("100"));
    }
    // A STAR after-hours buy carries its price and goes as 1384.
    bridge.jobs.clear();
    KivMRMCFormState::setLastProtective(false);
    KivAStockManager star;
    star.setM_bkcbphdjflag(true);
    SetUpModel(star, 1, 0, 1, QStringLiteral("688001"), 1);
    star.setBkcbflag(true);
    star.ReinitSjwtfs();
    KivMRMCFormState f;
    f.setManager(&star);
    f.setSheetSink(&sheets);
    f.build(TestSizes());
    f.initData();
    f.viewWillAppear();
    f.setFieldText(C::CodeField, QStringLiteral("688001"));
    f.setFieldText(C::PriceField, QStringLiteral("50.00"));
    f.setFieldText(C::BuyAmountField, QStringLiteral("200"));
    star.setM_strGDDM(QStringLiteral("A000000001"));
    f.BuyBtnClick();
    sheets.answer();
    ASSERT_EQ(bridge.jobs.size(), 1u);
    EXPECT_EQ(bridge.jobs[0].func, 1384u);
    EXPECT_EQ(Field(0, 130), QStringLiteral("102"));
    EXPECT_EQ(Field(0, 145), QStringLiteral("50.00"));
    EXPECT_EQ(Field(0, 166), QStringLiteral("10"));
}

TEST_F(OrderFormChecks, CancelSendsNothingAndKeepsTheFields) {
    Ready();
    ASSERT_TRUE(Press());
    sheets.answer(kMrmcFirstButton + 1);
    EXPECT_TRUE(bridge.jobs.empty());
    EXPECT_EQ(Shown(C::PriceField), QStringLiteral("10.50"));
    EXPECT_EQ(Shown(C::BuyAmountField), QStringLiteral("100"));
    EXPECT_FALSE(form.confirmationOpen());
    // The next press confirms anew.
    ASSERT_TRUE(Press());
    sheets.answer();
    EXPECT_EQ(bridge.jobs.size(), 1u);
}

TEST_F(OrderFormChecks, TheConfirmedOrderIsTheOneSent) {
    Ready();
    ASSERT_TRUE(Press());
    // While the sheet is open the code, the price, the quantity and the
    // shareholder code change.
    Type(C::CodeField, QStringLiteral("600036"));
    Type(C::PriceField, QStringLiteral("35.00"));
    Type(C::BuyAmountField, QStringLiteral("900"));
    model.setCode(QStringLiteral("600036"));
    model.setM_strGDDM(QStringLiteral("A000000009"));
    model.setM_nsjfsdm(4);
    // A second press does nothing while this form's confirmation is open.
    EXPECT_FALSE(Press());
    EXPECT_EQ(sheets.openCount(), 1);
    sheets.answer();
    ASSERT_EQ(bridge.jobs.size(), 1u);
    EXPECT_EQ(Field(0, 140), QStringLiteral("600000"));
    EXPECT_EQ(Field(0, 145), QStringLiteral("10.50"));
    EXPECT_EQ(Field(0, 144), QStringLiteral("100"));
    EXPECT_EQ(Field(0, 123), QStringLiteral("A000000001"));
    EXPECT_EQ(Field(0, 166), QStringLiteral("0"));
    EXPECT_EQ(Field(0, 130), QStringLiteral("0"));
}

TEST_F(OrderFormChecks, AnUnsoundOrderIsRefusedBeforeTheConfirmation) {
    Ready();
    model.setM_strGDDM(QStringLiteral("A0&F134=1"));
    const auto refusal = Press();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("提示")) << "no confirmation of an order that cannot go";
    EXPECT_EQ(refusal->informative, QStringLiteral("委托参数无效"));
    sheets.answer();
    EXPECT_TRUE(bridge.jobs.empty());
    EXPECT_EQ(sheets.shown.size(), 1u);
}

TEST_F(OrderFormChecks, NewIssuesRepurchaseAndConnectOrdersTakeNoOrder) {
    Ready(2);
    // With the subscription query on, a code open for subscription is
    // refused even on a sell form.
    ASSERT_NE(form.cSetting(), nullptr);
    form.cSetting()->setQUERYIPO(1);
    model.setSetIPOCode({QStringLiteral("600000")});
    const auto issue = Press();
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->informative, QStringLiteral("新股请通过 '新股申购' 菜单进行操作"));
    EXPECT_EQ(issue->message, QString());
    EXPECT_EQ(issue->buttons, QStringList{"确定"});
    sheets.answer();
    model.setSetIPOCode({});
    // Without the query the set is not consulted.
    form.cSetting()->setQUERYIPO(0);
    model.setSetIPOCode({QStringLiteral("600000")});
    const auto ordinary = Press();
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->message, QStringLiteral("交易确认"));
    sheets.answer(kMrmcFirstButton + 1);

    // Repurchase: the day count, with "取消" only; nothing is sent.
    model.setStype_h(31);
    model.setStrZKTS(QStringLiteral("3"));
    const auto days = Press();
    ASSERT_TRUE(days);
    EXPECT_EQ(days->informative, QStringLiteral("实际占款天数为:3天,请按照实际年化利率报价"));
    EXPECT_EQ(days->buttons, QStringList{"取消"});
    sheets.answer();
    model.setStrZKTS(QStringLiteral("0"));
    EXPECT_FALSE(Press());
    // Hong Kong connect: nothing.
    model.setStype_h(2);
    EXPECT_FALSE(Press());
    EXPECT_TRUE(bridge.jobs.empty());
}

TEST_F(OrderFormChecks, ResultSheetsShowOneAfterAnother) {
    Ready();
    emit model.Manager_ReturnResultData(
        {{"MessageText", "委托成功"}, {"InformativeText", "您的申请已提交,合同号是:7"}});
    emit model.Manager_ReturnResultData({{"MessageText", "委托失败"}, {"InformativeText", "可用资金不足"}});
    ASSERT_EQ(sheets.shown.size(), 1u) << "the second waits for the first";
    EXPECT_EQ(sheets.last().message, QStringLiteral("您的申请已提交,合同号是:7"));
    EXPECT_EQ(sheets.last().informative, QStringLiteral("委托成功"));
    EXPECT_EQ(sheets.last().buttons, QStringList{"确定"});
    sheets.answer();
    ASSERT_EQ(sheets.shown.size(), 2u);
    EXPECT_EQ(sheets.last().message, QStringLiteral("可用资金不足"));
    EXPECT_EQ(sheets.last().informative, QStringLiteral("委托失败"));

    // Another model's results reach only its own form.
    KivAStockManager other;
    emit other.Manager_ReturnResultData({{"MessageText", "委托成功"}, {"InformativeText", "x"}});
    sheets.answer();
    EXPECT_EQ(sheets.shown.size(), 2u);
    // A form that is gone follows its model no longer.
    {
        RecordingSheets gone;
        KivMRMCFormState closed;
        closed.setManager(&model);
        closed.setSheetSink(&gone);
        closed.setNotification();
    }
    emit model.Manager_ReturnResultData({{"MessageText", "委托成功"}, {"InformativeText", "y"}});
    EXPECT_EQ(sheets.shown.size(), 3u);
}

}  // namespace
}  // namespace ordertest
