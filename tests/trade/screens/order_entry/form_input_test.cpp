// The order form's input: the quantity and price steps, the maximum asked
// again after a price change, a price from the order book, a security
// chosen elsewhere, the code look-up typed into the widget, and the labels
// that follow the model.
#include <QLineEdit>
#include <QtTest/QTest>

#include "FormFixture.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"

namespace ordertest {
namespace {

using C = MrmcControl;

using OrderFormInput = OrderFormTest;

// Each case presses a step button once on a typed quantity. The form first cuts the quantity down
// to a multiple of the lot, then moves one lot. With a lot of 100, 250 becomes 200, so up gives
// 300 and down gives 100, not 350 and 150. Going down stops at 0, and an empty field counts as 0.
// At 2147483647 a step up would pass the int range, so the text stays as it is.
TEST_F(OrderFormInput, QuantityStepsCutToAMultipleThenMoveOneStep) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("600000"), 1);
    struct Case {
        const char* lot;
        const char* quantity;
        int tag;
        const char* shown;
    } cases[] = {
        {"100", "250", KivMRMCFormState::kQuantityUp, "300"},
        {"100", "250", KivMRMCFormState::kQuantityDown, "100"},
        {"100", "50", KivMRMCFormState::kQuantityDown, "0"},
        {"100", "", KivMRMCFormState::kQuantityUp, "100"},
        {"100", "0", KivMRMCFormState::kQuantityDown, "0"},
        {"500", "1200", KivMRMCFormState::kQuantityUp, "1500"},
        // No lot to step by: the quantity stays.
        {"", "250", KivMRMCFormState::kQuantityUp, "250"},
        {"0", "250", KivMRMCFormState::kQuantityDown, "250"},
        {"00", "250", KivMRMCFormState::kQuantityUp, "250"},
        {"abc", "250", KivMRMCFormState::kQuantityUp, "250"},
        {"100", "2147483647", KivMRMCFormState::kQuantityUp, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lot) + " " + c.quantity);
        // The lot is written straight into the form, so no model signal is needed. It is kept as
        // text, which is why the empty, "00" and "abc" lots can be tried at all.
        form.m_strMSGS = QString::fromLatin1(c.lot);
        Type(C::BuyAmountField, QString::fromLatin1(c.quantity));
        form.buttonClick(c.tag);
        EXPECT_EQ(Shown(C::BuyAmountField), QString::fromLatin1(c.shown));
    }
}

// Here buying and selling have steps of their own, and 200 is the smallest quantity. A buy of 450
// is cut to 400 and then moves by 200, to 600 or 200. A sale moves by 1, so 250 goes to 251. From
// 0 a sale jumps to 200 instead of 1, and from 200 it drops to 0, since 199 would lie below the
// smallest quantity.
TEST_F(OrderFormInput, StarMarketQuantityStepsKeepTheSmallestQuantity) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("688001"), 1, true);
    model.setIVolSpinBuy(200);
    model.setIVolSpinSell(1);
    model.setM_fzdsl(200);
    struct Case {
        int vtype;
        const char* quantity;
        int tag;
        const char* shown;
    } cases[] = {{1, "0", KivMRMCFormState::kQuantityUp, "200"},     {1, "200", KivMRMCFormState::kQuantityDown, "0"},
                 {1, "450", KivMRMCFormState::kQuantityUp, "600"},   {1, "450", KivMRMCFormState::kQuantityDown, "200"},
                 {2, "0", KivMRMCFormState::kQuantityUp, "200"},     {2, "250", KivMRMCFormState::kQuantityUp, "251"},
                 {2, "201", KivMRMCFormState::kQuantityDown, "200"}, {2, "200", KivMRMCFormState::kQuantityDown, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vtype) + " " + c.quantity);
        // The direction changes on a form that is already built, so the step has to be chosen at
        // the press and not fixed at the build.
        model.setVtype(c.vtype);
        Type(C::BuyAmountField, QString::fromLatin1(c.quantity));
        form.buttonClick(c.tag);
        EXPECT_EQ(Shown(C::BuyAmountField), QString::fromLatin1(c.shown));
    }
    // A step below 1 does nothing.
    model.setVtype(1);
    // The buy step is the one that counts here, because the direction was just put back to 1 after
    // the last case left it at 2.
    model.setIVolSpinBuy(0);
    Type(C::BuyAmountField, QStringLiteral("300"));
    form.buttonClick(KivMRMCFormState::kQuantityUp);
    EXPECT_EQ(Shown(C::BuyAmountField), QStringLiteral("300"));
}

// The form is a buy form, yet both buttons must move by m_minMQChangePrice. The other step is set
// to 0.05 so that a mix-up shows: 10.00 would go up to 10.05 instead of 10.01. An empty price
// counts as 0, and a step down that would go below zero, such as 0.005 less 0.01, ends at 0.00.
TEST_F(OrderFormInput, PriceStepsUseTheSellSideStepAndTheModelsFormat) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("600000"), 1);
    model.setM_minMRChangePrice(QStringLiteral("0.05"));
    model.setM_minMQChangePrice(QStringLiteral("0.01"));
    struct Case {
        const char* price;
        int tag;
        const char* shown;
    } cases[] = {{"10.00", KivMRMCFormState::kPriceDown, "9.99"},
                 {"0.01", KivMRMCFormState::kPriceDown, "0.00"},
                 {"10.00", KivMRMCFormState::kPriceUp, "10.01"},
                 {"", KivMRMCFormState::kPriceUp, "0.01"},
                 {"0.005", KivMRMCFormState::kPriceDown, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        Type(C::PriceField, QString::fromLatin1(c.price));
        form.buttonClick(c.tag);
        EXPECT_EQ(Shown(C::PriceField), QString::fromLatin1(c.shown));
        // The button must also store the new price in the model, with the same text as the field,
        // so that the two do not drift apart.
        EXPECT_EQ(model.presentPrice(), QString::fromLatin1(c.shown));
    }
    // Bonds step in three decimals.
    model.setNumDigitsFormat(QStringLiteral("%.3f"));
    // The step and the number format have to change together: with two decimals, 100.001 would be
    // shown as 100.00 and the step would be lost.
    model.setM_minMQChangePrice(QStringLiteral("0.001"));
    Type(C::PriceField, QStringLiteral("100.000"));
    form.buttonClick(KivMRMCFormState::kPriceUp);
    EXPECT_EQ(Shown(C::PriceField), QStringLiteral("100.001"));
    // getPrice does the arithmetic behind the buttons, with true for up and false for down. 1.0
    // plus 0.001 gives 1.001, while 0.0005 less 0.001 is negative and is held at 0.
    EXPECT_FLOAT_EQ(form.getPrice(1.0f, true), 1.001f);
    EXPECT_FLOAT_EQ(form.getPrice(0.0005f, false), 0.0f);
}

// Every case presses price up once and looks at the requests left in the bridge. An empty function
// means that the press must send nothing: this holds for the sale with sttype 6 and for the Hong
// Kong sale, while the plain sale with sttype 1 still asks function 110.
TEST_F(OrderFormInput, AChangedPriceAsksTheMaximumAgainByClass) {
    Login();
    struct Case {
        int vtype, sttype, stype_h, setcode;
        const char* code;
        std::optional<quint32> function;
    } cases[] = {{1, 1, 1, 1, "600000", 110u},  {2, 1, 1, 1, "600000", 110u},  {2, 6, 1, 1, "600000", std::nullopt},
                 {1, 1, 32, 1, "110001", 110u}, {1, 7, 2, 31, "00700", 1452u}, {2, 7, 2, 31, "00700", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stype_h * 10 + c.vtype);
        // Requests pile up in the bridge across the cases, so it is emptied first. Otherwise the
        // count of one and the index 0 below would refer to an earlier case.
        bridge.jobs.clear();
        KivAStockManager m;
        SetUpModel(m, c.vtype, 0, c.sttype, QString::fromLatin1(c.code), c.setcode);
        m.setStype_h(c.stype_h);
        // A connect form steps its price once a limit mode is picked.
        m.setM_bsjwtflag(false);
        KivMRMCFormState f;
        f.setManager(&m);
        f.build(TestSizes());
        // The form needs a name before it asks for a maximum. This call also has to come before
        // the price is set, because it clears the price field.
        f.SetZqInfo({{"ZQCODE", QString::fromLatin1(c.code)}, {"ZQNAME", QStringLiteral("名称")}});
        f.setFieldText(C::PriceField, QStringLiteral("10.00"));
        f.buttonClick(KivMRMCFormState::kPriceUp);
        if (!c.function) {
            EXPECT_TRUE(bridge.jobs.empty());
            continue;
        }
        // The assertion stops the test here when nothing was sent, so that jobs[0] is not read
        // from an empty list.
        ASSERT_EQ(bridge.jobs.size(), 1u);
        EXPECT_EQ(bridge.jobs[0].func, *c.function);
        if (c.stype_h == 32) {
            EXPECT_EQ(Field(0, 514), QStringLiteral("0"));
        }
        if (c.stype_h == 2) {
            // The Hong Kong step of the new price on both step labels.
            EXPECT_EQ(Field(0, 145), QStringLiteral("10.010"));
            // 10.010 lies in the band from 10 to 20 dollars: steps of 0.020.
            EXPECT_EQ(m.m_minMQChangePrice(), QStringLiteral("0.020"));
            // The press itself moved the price by 0.010, from 10.00 to 10.010. The step is then
            // worked out again from the new price, so both model steps and both labels already
            // hold 0.020 for the next press.
            EXPECT_EQ(m.m_minMRChangePrice(), QStringLiteral("0.020"));
            EXPECT_EQ(f.text(C::UpPriceLable), QStringLiteral("0.020"));
            EXPECT_EQ(f.text(C::DownPriceLable), QStringLiteral("0.020"));
        }
    }
    // Without a name shown nothing is asked.
    bridge.jobs.clear();
    MakeForm(1, 0, 1, QStringLiteral("600000"), 1);
    Type(C::PriceField, QStringLiteral("10.00"));
    form.buttonClick(KivMRMCFormState::kPriceUp);
    EXPECT_TRUE(bridge.jobs.empty());
}

TEST_F(OrderFormInput, APriceFromTheOrderBookAndASecurityChosenElsewhere) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("600000"), 1);
    form.ChangeWtPrice(QStringLiteral("10.25"));
    EXPECT_EQ(Shown(C::PriceField), QStringLiteral("10.25"));
    // The price set from outside leaves a selection waiting to be taken. Its first number, 4, is
    // the index of the last of the five characters in "10.25". An empty optional would fail the
    // comparison, so a selection must really be there.
    EXPECT_EQ(form.takePriceSelection(), std::make_optional(std::make_pair(4, 1)));
    // A quantity is typed so that both fields hold something before the security changes. The
    // empty fields checked below then prove that they were cleared.
    Type(C::BuyAmountField, QStringLiteral("300"));
    form.SetZqInfo({{"ZQCODE", QStringLiteral("000001")}, {"ZQNAME", QStringLiteral("平安银行")}});
    EXPECT_EQ(Shown(C::CodeField), QStringLiteral("000001"));
    EXPECT_EQ(Shown(C::CodeLabel), QStringLiteral("平安银行"));
    EXPECT_EQ(Shown(C::PriceField), QString());
    EXPECT_EQ(Shown(C::BuyAmountField), QString());
    EXPECT_TRUE(door.calls.empty()) << "nothing is looked up";
    // An empty record has neither code nor name, and both texts must then be cleared and not left
    // at the previous security.
    form.SetZqInfo({});
    EXPECT_EQ(Shown(C::CodeField), QString());
    EXPECT_EQ(Shown(C::CodeLabel), QString());
}

// This test goes through the real widget, since the look-up hangs on key presses and on focus. The
// sequence matters: the sixth character asks, leaving the field asks again, and then the answers
// are handed to the form state by hand.
TEST_F(OrderFormInput, TypingSixCharactersLooksTheCodeUp) {
    Login();
    SetUpModel(model, 1, 0, 1, QString(), 0);
    KivMRMCControlViewController widget(nullptr, nullptr, std::nullopt);
    widget.setManager(&model);
    widget.setHostType(0);
    widget.setQuoteDoor(&door);
    widget.setVp_delegate(&controller);
    QWidget* root = widget.view();
    root->resize(300, 260);
    root->show();
    root->activateWindow();
    // Qt gives a widget keyboard focus only in an active window. Without this wait, the later move
    // of the focus to the price field might not count as leaving the code field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    auto* code = qobject_cast<QLineEdit*>(widget.controlWidget(C::CodeField));
    auto* price = qobject_cast<QLineEdit*>(widget.controlWidget(C::PriceField));
    auto* quantity = qobject_cast<QLineEdit*>(widget.controlWidget(C::BuyAmountField));
    price->setText(QStringLiteral("9.99"));
    widget.state().setFieldText(C::PriceField, QStringLiteral("9.99"));
    // The quantity is set only through the state but read back from the line edit below, so this
    // also shows that the state's text reaches the widget.
    widget.state().setFieldText(C::BuyAmountField, QStringLiteral("500"));
    code->setFocus();
    QTest::keyClicks(code, "60000");
    EXPECT_TRUE(door.calls.empty()) << "five characters ask nothing";
    EXPECT_EQ(quantity->text(), QStringLiteral("500"));
    QTest::keyClicks(code, "0");
    ASSERT_EQ(door.calls.size(), 1u);
    // Typing gives a code but no market, so the look-up goes out with -1 as its setcode.
    EXPECT_EQ(door.calls[0].setcode, -1);
    EXPECT_EQ(door.calls[0].code, QStringLiteral("600000"));
    EXPECT_EQ(door.calls[0].mmpnum, 0);
    // The form state is named as the receiver, which is why the answers below are given to
    // widget.state().
    EXPECT_EQ(door.calls[0].dest, &widget.state());
    // The look-up clears the price and the quantity at once, before an answer arrives, so values
    // meant for the previous security do not stay beside the new code.
    EXPECT_EQ(price->text(), QString());
    EXPECT_EQ(quantity->text(), QString());
    // Leaving the field asks once more.
    price->setFocus();
    EXPECT_EQ(door.calls.size(), 2u);

    // Found: the name shows and the controller gets the quote's record.
    QVariantMap found{{"ZQCODE", "600000"}, {"ZQSETCODE", 1},       {"SETCODE", 1},   {"ZQNAME", "浦发银行"},
                      {"XSFLAG", 2},        {"CLOSE", "10.00"},     {"NOW", "10.05"}, {"TOP", "10.10"},
                      {"LOW", "9.95"},      {"MMP", QVariantList()}};
    // This record has ten entries, more than the seven of a failed look-up, so it counts as found
    // and is passed to the controller unchanged.
    widget.state().OnHQMmpRecive(found, QVariant());
    ASSERT_EQ(controller.passed.size(), 1u);
    EXPECT_EQ(controller.passed[0], found);
    EXPECT_EQ(widget.state().text(C::CodeLabel), QStringLiteral("浦发银行"));
    // Not found (7 entries or fewer): the code typed with market "-1".
    const QString shownName = widget.state().text(C::CodeLabel);
    // The answer has exactly seven entries, the upper limit for not found. It does carry market 1,
    // but the controller must get the text "-1" instead, and the return value is false.
    EXPECT_FALSE(widget.state().showLookupAnswer(
        {{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", ""}, {"CLOSE", 0}, {"NOW", 0}, {"TOP", 0}, {"LOW", 0}}));
    ASSERT_EQ(controller.passed.size(), 2u);
    EXPECT_EQ(controller.passed[1], (QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", "-1"}}));
    EXPECT_EQ(widget.state().text(C::CodeLabel), shownName) << "the name keeps its text";

    // Without a controller, or a quote core, nothing is asked.
    door.calls.clear();
    widget.setVp_delegate(nullptr);
    // The field still holds six characters. Emptying it lets the next six keys form a full code
    // again. The quote door is still set, so the silence comes from the missing controller alone.
    code->clear();
    QTest::keyClicks(code, "000001");
    EXPECT_TRUE(door.calls.empty());
}

// ---- Labels -------------------------------------------------------------------------

TEST_F(OrderFormInput, AQuoteRefreshFillsThePriceOnlyWhereNoneWasTyped) {
    Login();
    // A refresh fills the price only if the typed text counts as zero, the code in the field is
    // the model's code and the protective flags are off. 0.00001 is already a typed price and
    // stays. The code 600036 does not match the model's 600000, so the model's price must not land
    // beside it. With numlimit 3, 10.05 is written as 10.050.
    struct Case {
        const char* typed;
        const char* fieldCode;
        bool protective;
        int numlimit;
        const char* shown;
        bool fills;
    } cases[] = {
        {"", "600000", false, 2, "10.05", true},
        {"0", "600000", false, 2, "10.05", true},
        {"0.00001", "600000", false, 2, "0.00001", false},
        {"9.50", "600000", false, 2, "9.50", false},
        {"", "600036", false, 2, "", false},
        {"", "600000", true, 2, "", false},
        {"", "600000", false, 3, "10.050", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.fieldCode);
        KivAStockManager m;
        SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
        m.setBkcbflag(c.protective);
        m.setM_bsjwtflag(c.protective);
        m.setNumlimit(c.numlimit);
        m.setPresentPrice(QStringLiteral("10.05"));
        KivMRMCFormState f;
        f.setManager(&m);
        // The form must listen to the model before the signal is emitted below, or the refresh
        // would not reach it.
        f.setNotification();
        f.build(TestSizes());
        f.setFieldText(C::CodeField, QString::fromLatin1(c.fieldCode));
        f.setFieldText(C::PriceField, QString::fromLatin1(c.typed));
        emit m.Manager_ShuaXin();
        EXPECT_EQ(f.text(C::PriceField), QString::fromLatin1(c.shown));
        // firstPrice tells whether the refresh did the filling, so it is false both for a price
        // typed by the user and for a field left empty.
        EXPECT_EQ(f.firstPrice, c.fills);
    }
}

TEST_F(OrderFormInput, AQuoteRefreshShowsTheNameChangeAndLimits) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("600000"), 1);
    model.setM_labelZQName(QStringLiteral("浦发银行"));
    model.setSummaryData({{"涨幅", "-1.25%"}, {"涨停", "11.00"}, {"跌停", "9.00"}, {"最新", "9.88"}});
    emit model.Manager_ShuaXin();
    EXPECT_EQ(Shown(C::CodeLabel), QStringLiteral("浦发银行"));
    EXPECT_EQ(form.zhangTNum, QStringLiteral("11.00"));
    EXPECT_EQ(form.dieTNum, QStringLiteral("9.00"));
    EXPECT_EQ(Run(C::UPDownLabel), QStringLiteral("涨幅 -1.25%"));
    // The sign of the value picks the colour: -1.25% gives the Down colour here, and 0.50% gives
    // the Up colour further on.
    EXPECT_EQ(form.control(C::UPDownLabel).run->colour, MrmcColour::Default("Down"));
    EXPECT_EQ(Run(C::DownLabel), QStringLiteral("跌停 9.00"));
    EXPECT_EQ(Run(C::UpLabel), QStringLiteral("涨停 11.00"));
    // Other bonds show the interest and the full price instead.
    model.setStype_h(32);
    // The summary is replaced as a whole and has no limit prices now, so the two outer labels have
    // to take their texts from the interest and full price entries.
    model.setSummaryData({{"涨幅", "0.50%"}, {"利息", "1.500"}, {"全价", "101.500"}});
    emit model.Manager_ShuaXin();
    EXPECT_EQ(Run(C::DownLabel), QStringLiteral("利息 1.500"));
    EXPECT_EQ(Run(C::UpLabel), QStringLiteral("全价 101.500"));
    EXPECT_EQ(form.control(C::UPDownLabel).run->colour, MrmcColour::Default("Up"));
}

// The cases cross the security class, the direction and the kind of form. A plain sale leaves the
// money label at 0, whereas a sale on a credit form (GPType 5) fills it. The row with GPType 2
// keeps both labels at 0 because no exchange rate is set. The repurchase captions on the order
// button appear only with host 0; with host 1 the button keeps its usual text.
TEST_F(OrderFormInput, ModelDataFillsTheLabelsByClassAndFormKind) {
    Login();
    struct Case {
        int stype_h, GPType, vtype, sttype;
        std::uint64_t host;
        bool repurchase;
        const char *amount, *money, *order;
    } cases[] = {
        {1, 1, 1, 1, 0, false, "可买 900 股", "可用 100000.00 元", nullptr},
        {1, 1, 2, 1, 0, false, "可卖 500 股", "可用 0", nullptr},
        {1, 5, 1, 5, 1, false, "可买 900 股", "可用 100000.00 元", nullptr},
        {1, 5, 1, 6, 1, false, "可买 900 股", "可用 100000.00 元", nullptr},
        {1, 5, 2, 5, 1, false, "可卖 500 股", "可用 100000.00 元", nullptr},
        {1, 2, 1, 1, 0, false, "可买 0", "可用 0", nullptr},
        {31, 1, 1, 1, 0, true, "可买 900 股", "可用 100000.00 元", "融资下单"},
        {31, 1, 2, 1, 0, true, "可卖 500 股", "可用 0", "融券下单"},
        {32, 1, 1, 1, 0, false, "可买 900 股", "可用 100000.00 元", "买 入"},
        {31, 1, 1, 1, 1, true, "可买 900 股", "可用 100000.00 元", "买 入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stype_h) + "/" + std::to_string(c.GPType) + "/" + std::to_string(c.vtype) + "/" +
                     std::to_string(c.sttype));
        KivAStockManager m;
        SetUpModel(m, c.vtype, static_cast<int>(c.host), c.sttype, QStringLiteral("600000"), 1);
        m.setStype_h(c.stype_h);
        m.setB_isGZHG(c.repurchase);
        KivMRMCFormState f;
        f.setManager(&m);
        f.setNotification();
        f.build(TestSizes());
        // GPType is set by hand after the build, so that the signal finds the value of this case.
        f.GPType = c.GPType;
        m.setLabelMaxNum(c.vtype == 1 ? QStringLiteral("900 股") : QStringLiteral("500 股"));
        m.setLabelPurchasingPower(QStringLiteral("100000.00 元"));
        m.setM_strMSGS(QStringLiteral("10"));
        m.setM_minMRChangePrice(QStringLiteral("0.001"));
        emit m.Manager_GotData();
        EXPECT_EQ(f.control(C::BuyAmountLable).run->text, QString::fromUtf8(c.amount));
        EXPECT_EQ(f.control(C::BuyMoneyLable).run->text, QString::fromUtf8(c.money));
        // A null order text means that the case makes no claim about the button.
        if (c.order) {
            EXPECT_EQ(f.text(C::BuyClickButton), QString::fromUtf8(c.order));
        }
        // The steps and the lot come over in every case.
        EXPECT_EQ(f.m_strMSGS, QStringLiteral("10"));
        EXPECT_EQ(f.m_minMRChangePrice, QStringLiteral("0.001"));
    }
    // Index 6 of a credit buy of kind 5 is its own "可买" row.
    KivAStockManager m;
    // The signal is left out here: setNotification is not called, and the handler is called
    // directly.
    SetUpModel(m, 1, 1, 5, QStringLiteral("600000"), 1);
    m.setStype_h(1);
    m.setLabelMaxNum(QStringLiteral("800 股"));
    KivMRMCFormState f;
    f.setManager(&m);
    f.build(TestSizes());
    f.GPType = 5;
    f.Manager_GotData();
    EXPECT_EQ(f.control(C::BuyAmountLable).run->text, QStringLiteral("可买 800 股"));
}

TEST_F(OrderFormInput, HongKongDataFillsTheRateAndTheStepLabels) {
    Login();
    MakeForm(1, 0, 7, QStringLiteral("00700"), 31);
    // The rest of the test relies on the Hong Kong branch, so it stops at once if the set-up did
    // not lead there.
    ASSERT_EQ(form.GPType, 2);
    model.setM_strMSGS(QStringLiteral("100"));
    model.setM_minMRChangePrice(QStringLiteral("0.200"));
    model.setM_minMQChangePrice(QStringLiteral("0.100"));
    model.setLabelMaxNum(QStringLiteral("300 股"));
    model.setLabelPurchasingPower(QStringLiteral("100000.00 元"));
    // Without a rate only the quantity steps change.
    model.setM_labelHL(QString(""));
    emit model.Manager_GotData();
    EXPECT_EQ(Shown(C::UpMountLable), QStringLiteral("100"));
    EXPECT_EQ(Shown(C::DownMountLable), QStringLiteral("100"));
    // The model already holds 300, but the maximum stays at 0 until a rate is known.
    EXPECT_EQ(Run(C::BuyAmountLable), QStringLiteral("可买 0"));
    model.setM_labelHL(QStringLiteral("0.9123"));
    emit model.Manager_GotData();
    EXPECT_EQ(Run(C::HLLabel), QStringLiteral("参考汇率 0.9123"));
    EXPECT_EQ(Run(C::BuyAmountLable), QStringLiteral("可买 300 股"));
    EXPECT_EQ(Run(C::BuyMoneyLable), QStringLiteral("可用 100000.00 元"));
    EXPECT_EQ(Shown(C::UpPriceLable), QStringLiteral("0.200"));
    model.setVtype(2);
    emit model.Manager_GotData();
    // Only the direction changed, so the same 300 now stands behind the selling caption.
    EXPECT_EQ(Run(C::BuyAmountLable), QStringLiteral("可卖 300 股"));
    EXPECT_EQ(Shown(C::DownPriceLable), QStringLiteral("0.100"));
}

TEST_F(OrderFormInput, LabelTextsWithTheirColouredValue) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("600000"), 1);
    struct Case {
        const char* value;
        int index;
        const char* text;
        MrmcColour colour;
    } cases[] = {
        {"", 0, "涨幅 0", MrmcColour::Default("Up")},
        {"-1.25", 0, "涨幅 -1.25", MrmcColour::Default("Down")},
        {"1.25%", 0, "涨幅 1.25%", MrmcColour::Default("Up")},
        {"9.00", 1, "跌停 9.00", MrmcColour::Default("Down")},
        {"11.00", 2, "涨停 11.00", MrmcColour::Default("Up")},
        {"900 股", 3, "可买 900 股", MrmcColour::TradeBar("NoteTxtColor")},
        {"1.00 元", 4, "可用 1.00 元", MrmcColour::TradeBar("NoteTxtColor")},
        {"5 股", 5, "可卖 5 股", MrmcColour::TradeBar("NoteTxtColor")},
        {"7 股", 6, "可买 7 股", MrmcColour::TradeBar("NoteTxtColor")},
        {"0.91", 7, "参考汇率 0.91", MrmcColour::TradeBar("NoteTxtColor")},
        {"1.5", 8, "利息 1.5", MrmcColour::Default("Down")},
        {"101.5", 9, "全价 101.5", MrmcColour::Default("Up")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The index chooses both caption and colour, and only index 0 also looks at the sign. In
        // "涨幅 -1.25" the caption and its space take three characters, so the coloured run starts
        // at 3 and is 5 long. An empty value is replaced by "0", so the run is never empty.
        const MrmcRunText run = form.getAttributedString(QString::fromUtf8(c.value), c.index);
        EXPECT_EQ(run.text, QString::fromUtf8(c.text));
        const QString value = QString::fromUtf8(c.value).isEmpty() ? QStringLiteral("0") : QString::fromUtf8(c.value);
        // The value is the run: its first occurrence, after the caption.
        EXPECT_EQ(run.start, run.text.indexOf(value));
        EXPECT_EQ(run.text.mid(run.start, run.length), value);
        EXPECT_EQ(run.colour, c.colour);
    }
    // The value's first occurrence: in "可买 可买", the caption itself.
    const MrmcRunText twice = form.getAttributedString(QStringLiteral("可买"), 3);
    // The value itself begins at 3, but the search finds the same two characters in the caption
    // first, so the colour falls on the caption.
    EXPECT_EQ(twice.start, 0);
}

}  // namespace
}  // namespace ordertest
