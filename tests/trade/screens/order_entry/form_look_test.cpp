// The order form's appearance by class, direction, account, screen kind and
// the firm's switches; the colours again after a skin change; and the form
// drawn offscreen, probed by pixel.
#include <QImage>
#include <QtTest/QTest>

#include "FormFixture.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"
#include "ui/common/widgets/KivStyleQt.h"

namespace ordertest {
namespace {

using C = MrmcControl;

class OrderFormLook : public OrderFormTest {
protected:
    // This reads the fixture's own form. Cases that build a local form f must ask f.control(c)
    // instead, or they would check the wrong form.
    bool Hidden(C c) const { return form.control(c).hidden; }
};

// The firm's switches of one case, handed to the form's cSetting() before it is built. The
// defaults give a single order button: with hiddenDBPtoRZ on, a credit form shows no second button
// beside it.
struct Switches {
    bool showRZKY = false, notDisplayKY = true, hiddenDBPtoRZ = true;
    std::int64_t bjfsbtn = 0;
};

// One row of the table. The fields up to switches are inputs, those from GPType on are what the
// form must show. A null credit means that the second button is expected to be hidden, so its text
// is not compared. The host goes to both the model and the form, and stype_h also picks the
// security: 2 takes 00700 on market 31, the other classes take 600000 on market 1.
struct LookCase {
    const char* what;
    int stype_h, vtype;
    int host, sttype, xyZXRZRQ, xyMRType;
    bool repurchase;
    Switches switches;
    int GPType;
    const char *order, *credit;
    bool creditShown, moneyShown, dragShown;
    MrmcOrderRow row;
};

TEST_F(OrderFormLook, AppearanceByClassDirectionAccountAndSwitches) {
    Login();
    // plain repeats the defaults of Switches; pair differs only in hiddenDBPtoRZ being off, which
    // is what brings out the second button on a credit form.
    const Switches plain{false, true, true, 0}, pair{false, true, false, 0};
    // Neighbouring rows mostly differ in one or two inputs, so that a failure points to its cause.
    // For a kind 5 credit buy, pair gives 买入 beside 融资买入, while plain leaves one button that
    // carries 融资买入 itself. With showRZKY on, kind 5 loses the funds label and kind 6 keeps it. For
    // a kind 5 sell with bjfsbtn 1, notDisplayKY on hides both the funds label and the drag
    // button; a kind 6 sell under the same switches still has the drag button.
    const LookCase cases[] = {
        {"ordinary buy", 1, 1, 0, 1, 0, 0, false, plain, 1, "买入", nullptr, false, true, true, MrmcOrderRow::Alone},
        {"ordinary sell", 1, 2, 0, 1, 0, 0, false, plain, 1, "卖出", nullptr, false, false, true, MrmcOrderRow::Alone},
        {"simulated buy", 1, 1, 99, 1, 0, 0, false, plain, 1, "买入", nullptr, false, true, true, MrmcOrderRow::Alone},
        {"credit buy kind 5, pair", 1, 1, 1, 5, 0, 1, false, pair, 5, "买入", "融资买入", true, true, true,
         MrmcOrderRow::CreditPair},
        {"credit buy kind 5, alone", 1, 1, 1, 5, 0, 1, false, plain, 5, "融资买入", nullptr, false, true, true,
         MrmcOrderRow::Alone},
        {"credit buy kind 5, special", 1, 1, 1, 5, 1, 1, false, pair, 5, "买入", "专项融资买入", true, true, true,
         MrmcOrderRow::CreditPair},
        {"credit buy kind 5, funds hidden",
         1,
         1,
         1,
         5,
         0,
         1,
         false,
         {true, true, false, 0},
         5,
         "买入",
         "融资买入",
         true,
         false,
         true,
         MrmcOrderRow::CreditPair},
        {"credit buy kind 6",
         1,
         1,
         1,
         6,
         0,
         2,
         false,
         {true, true, false, 0},
         5,
         "买入",
         "担保品买入",
         true,
         true,
         true,
         MrmcOrderRow::CreditPair},
        {"credit sell kind 5, BJFSBTN",
         1,
         2,
         1,
         5,
         0,
         3,
         false,
         {false, true, false, 1},
         5,
         "卖出",
         "融券卖出",
         true,
         false,
         false,
         MrmcOrderRow::CreditPair},
        {"credit sell kind 5, BJFSBTN, special",
         1,
         2,
         1,
         5,
         1,
         3,
         false,
         {false, false, false, 1},
         5,
         "卖出",
         "专项融券卖出",
         true,
         true,
         true,
         MrmcOrderRow::CreditPair},
        {"credit sell kind 6",
         1,
         2,
         1,
         6,
         0,
         4,
         false,
         {false, true, false, 1},
         5,
         "卖出",
         "担保品卖出",
         true,
         false,
         true,
         MrmcOrderRow::CreditPair},
        {"connect buy kind 7", 2, 1, 0, 7, 0, 0, false, plain, 2, "沪港通买入", nullptr, false, true, true,
         MrmcOrderRow::Alone},
        {"connect buy kind 13", 2, 1, 0, 13, 0, 0, false, plain, 2, "深港通买入", nullptr, false, true, true,
         MrmcOrderRow::Alone},
        {"connect sell kind 13", 2, 2, 0, 13, 0, 0, false, plain, 2, "深港通卖出", nullptr, false, false, true,
         MrmcOrderRow::Alone},
        {"connect sell kind 14", 2, 2, 0, 14, 0, 0, false, plain, 2, "卖出", nullptr, false, false, true,
         MrmcOrderRow::Alone},
        {"repurchase buy", 31, 1, 0, 1, 0, 0, true, plain, 0, "融资下单", nullptr, false, true, true,
         MrmcOrderRow::Alone},
        {"repurchase sell", 31, 2, 0, 1, 0, 0, true, plain, 0, "融券下单", nullptr, false, false, true,
         MrmcOrderRow::Alone},
        {"bond buy", 32, 1, 0, 1, 0, 0, false, plain, 0, "买入", nullptr, false, true, true, MrmcOrderRow::Alone},
        {"credit bond buy kind 1", 32, 1, 1, 1, 1, 1, false, plain, 0, "专项融资买入", nullptr, false, true, true,
         MrmcOrderRow::Alone},
        {"credit bond sell kind 4", 32, 2, 1, 1, 0, 4, false, plain, 0, "担保品卖出", nullptr, false, false, true,
         MrmcOrderRow::Alone},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The trade configuration is one shared instance, so it is renewed here to keep the
        // switches of one row from reaching the next.
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        // The model is declared before the form that keeps a pointer to it, so the form is
        // destroyed first.
        KivAStockManager m;
        SetUpModel(m, c.vtype, c.host, c.sttype, c.stype_h == 2 ? QStringLiteral("00700") : QStringLiteral("600000"),
                   c.stype_h == 2 ? 31 : 1);
        // These setters follow SetUpModel so that the row's values are the last ones written. A 31
        // or 32 in stype_h thus makes a bond form out of the same Shanghai security.
        m.setStype_h(c.stype_h);
        m.setXyZXRZRQ(c.xyZXRZRQ);
        m.setXyMRType(c.xyMRType);
        m.setB_isGZHG(c.repurchase);
        KivMRMCFormState f;
        f.setManager(&m);
        f.setHostType(static_cast<std::uint64_t>(c.host));
        f.cSetting()->setIsShowRZKY(c.switches.showRZKY);
        f.cSetting()->setIsNotDisplayKY_RQMC(c.switches.notDisplayKY);
        f.cSetting()->setIsHiddenDBPtoRZ(c.switches.hiddenDBPtoRZ);
        f.cSetting()->setBJFSBTN(c.switches.bjfsbtn);
        // The model, the host type and the switches are all in place before build and initData,
        // because the checks below read the form as these two calls leave it.
        f.build(TestSizes());
        f.initData();
        EXPECT_EQ(f.GPType, c.GPType);
        EXPECT_EQ(f.text(C::BuyClickButton), QString::fromUtf8(c.order));
        EXPECT_EQ(!f.control(C::XYButton).hidden, c.creditShown);
        // A row without a second button has been checked in full by the hidden flag above.
        if (c.credit) {
            EXPECT_EQ(f.text(C::XYButton), QString::fromUtf8(c.credit));
        }
        EXPECT_EQ(!f.control(C::BuyMoneyLable).hidden, c.moneyShown);
        EXPECT_EQ(!f.control(C::DragBtn).hidden, c.dragShown);
        EXPECT_EQ(f.orderRow(), c.row);
        EXPECT_FALSE(f.control(C::BuyClickButton).hidden);
        const bool buy = c.vtype == 1;
        // The background is compared as a named skin colour, not as a value, so the check holds
        // whatever skin is loaded. The credit rows use the same two names as the ordinary ones:
        // only the side decides.
        EXPECT_EQ(f.control(C::BuyClickButton).colours.background,
                  MrmcColour::TradeBar(buy ? "BuyBackColor" : "SellBackColor"));
        // The limit labels on A-shares and bonds; the rate and the four step
        // labels on Hong Kong connect forms.
        const bool connect = c.stype_h == 2;
        for (const C label : {C::DownLabel, C::UpLabel}) EXPECT_EQ(f.control(label).hidden, connect);
        for (const C label : {C::HLLabel, C::UpMountLable, C::DownMountLable, C::UpPriceLable, C::DownPriceLable})
            EXPECT_EQ(f.control(label).hidden, !connect);
        // The picture depends on the side and on connect or not, and the two plus buttons share
        // it. A connect sell gives GGTup_type2_Sell; a sell on an A-share or bond form gives
        // addsell_quick.
        const QString plus =
            connect ? (buy ? "GGTup_type2" : "GGTup_type2_Sell") : (buy ? "add_type2" : "addsell_quick");
        const QString minus =
            connect ? (buy ? "GGTdown_type2" : "GGTdown_type2_Sell") : (buy ? "jian_type2" : "downsell_quick");
        EXPECT_EQ(f.control(C::AddButton).image, plus);
        EXPECT_EQ(f.control(C::AddButton1).image, plus);
        EXPECT_EQ(f.control(C::SubButton).image, minus);
        EXPECT_EQ(f.control(C::SubButton1).image, minus);
        // The quantity placeholder: plain on bond forms, in the tip colour
        // on the others.
        const MrmcPlaceholder quantity = *f.control(C::BuyAmountField).placeholder;
        EXPECT_EQ(quantity.text, buy ? QStringLiteral("买入量") : QStringLiteral("卖出量"));
        EXPECT_EQ(quantity.colour.isSet(), c.stype_h != 31 && c.stype_h != 32);
        // A-share rows are left out here: only connect and the bond classes, 31 and 32, have their
        // price mode title checked in this table.
        if (connect) {
            EXPECT_EQ(f.text(C::XjButton), QStringLiteral("增强限价盘"));
        } else if (c.stype_h >= 31) {
            EXPECT_EQ(f.text(C::XjButton), QStringLiteral("限价委托"));
        }
        // The list follows the side alone. Kinds 5 and 6 give the same two entries, and the
        // special rows keep the plain 融资买入 or 融券卖出 here although their button reads 专项.
        if (c.host == 1 && c.stype_h == 1) {
            EXPECT_EQ(f.customXY,
                      buy ? (QStringList{"融资买入", "担保品买入"}) : (QStringList{"融券卖出", "担保品卖出"}));
        }
    }
    KivTradeConfig_V2::ResetSharedInstanceForTesting();
}

TEST_F(OrderFormLook, AnAccountOfAnotherHostTypeChangesOnlyTheLabels) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("600000"), 1);
    ASSERT_EQ(form.GPType, 1);
    // The model alone is moved to host type 4 after the form was set up for host 0. GPType must
    // then keep the 1 it got from the first set-up.
    model.setHostType(4);
    model.setStype_h(1);
    // The label is shown by hand first; otherwise the check that initData hides it would pass even
    // if initData did nothing.
    form.control(C::HLLabel).hidden = false;
    form.initData();
    EXPECT_EQ(form.GPType, 1);
    EXPECT_EQ(Shown(C::BuyClickButton), QStringLiteral("买入"));
    EXPECT_TRUE(Hidden(C::HLLabel));
    EXPECT_FALSE(Hidden(C::DownLabel));
    // A form of no class yet changes nothing beyond the first steps.
    model.setStype_h(5);
    // The value 500 is planted so that the return to 100 is visible. It shows that this reset runs
    // before the class is looked at, since class 5 changes nothing else checked here.
    form.m_strMSGS = QStringLiteral("500");
    form.initData();
    EXPECT_EQ(form.m_strMSGS, QStringLiteral("100"));
    EXPECT_EQ(form.GPType, 1);
}

TEST_F(OrderFormLook, ASkinChangeRecoloursAndRetitlesTheOrderButton) {
    Login();
    for (const int vtype : {1, 2}) {
        SCOPED_TRACE(vtype);
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        KivAStockManager m;
        SetUpModel(m, vtype, 1, 5, QStringLiteral("600000"), 1);
        m.setStype_h(1);
        KivMRMCFormState f;
        f.setManager(&m);
        f.setHostType(1);
        // With the switch off the credit form has two buttons, so the order button starts with the
        // plain 买入 or 卖出. Left on, it would carry the credit title and the check before the skin
        // change would fail.
        f.cSetting()->setIsHiddenDBPtoRZ(false);
        f.build(TestSizes());
        f.initData();
        ASSERT_EQ(f.text(C::BuyClickButton), vtype == 1 ? QStringLiteral("买入") : QStringLiteral("卖出"));
        // Shown by hand so that changeScheme has something to hide.
        f.control(C::HLLabel).hidden = false;
        f.changeScheme();
        // The skin change writes the title with a space between the two characters, which initData
        // does not. The text is therefore a sign that changeScheme itself set it.
        EXPECT_EQ(f.text(C::BuyClickButton), vtype == 1 ? QStringLiteral("买 入") : QStringLiteral("卖 出"));
        EXPECT_TRUE(f.control(C::HLLabel).hidden);
        EXPECT_EQ(f.takeFocusRequest(), C::CodeField);
        // Border, placeholder and order button colours have a name for each side. The other names
        // checked below are shared, so both passes of the loop must find the same ones.
        const char* line = vtype == 1 ? "BuyCtrlLineColor" : "SellCtrlLineColor";
        const char* tip = vtype == 1 ? "BuyTipLineColor" : "SellTipLineColor";
        EXPECT_EQ(f.control(C::CodeField).colours.border, MrmcColour::TradeBar(line));
        EXPECT_EQ(f.control(C::CodeField).colours.text, MrmcColour::TradeBar("CodeColor"));
        EXPECT_EQ(f.control(C::CodeField).placeholder->colour, MrmcColour::TradeBar(tip));
        EXPECT_EQ(f.control(C::XjButton).colours.text, MrmcColour::TradeBar("QuotationsColor"));
        EXPECT_EQ(f.control(C::PriceField).colours.text, MrmcColour::TradeBar("TxtColor"));
        EXPECT_EQ(f.control(C::BuyAmountLable).colours.text, MrmcColour::TradeBar("SubTxtColor"));
        EXPECT_EQ(f.control(C::DownMountLable).colours.text, MrmcColour::White());
        EXPECT_EQ(f.control(C::BuyClickButton).colours.background,
                  MrmcColour::TradeBar(vtype == 1 ? "BuyBackColor" : "SellBackColor"));
        EXPECT_EQ(f.rootBackground(), MrmcColour::TradeBar("BackColor"));
    }
    KivTradeConfig_V2::ResetSharedInstanceForTesting();
}

// ---- Drawn offscreen ----------------------------------------------------------------

class OrderFormLookRender : public OrderFormTest {
protected:
    // Resolves a colour name through the loaded skin. The pixel tests need the actual value, since
    // a drawn image no longer knows the name.
    QColor Skin(const char* name) const {
        return toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("TradeBar"), QString::fromLatin1(name)));
    }
    // The form drawn; the colour at a point of a control (in its own
    // coordinates).
    QColor At(KivMRMCControlViewController& widget, C c, QPoint point) {
        // grab draws the whole view into an image without it being shown on screen. The control's
        // point is mapped to the view first because the image starts at the view's corner. Each
        // call draws afresh, so a change of state made just before is seen.
        QWidget* w = widget.controlWidget(c);
        const QImage image = widget.view()->grab().toImage();
        return image.pixelColor(w->mapTo(widget.view(), point));
    }
    std::unique_ptr<KivMRMCControlViewController> Widget(int vtype, int setcode, const QString& code) {
        // The fixture's model is set up again on each call and the widget points to it, so one
        // widget at a time should be in use.
        SetUpModel(model, vtype, 0, 1, code, setcode);
        auto widget = std::make_unique<KivMRMCControlViewController>(nullptr, nullptr, std::nullopt);
        widget->setManager(&model);
        widget->setHostType(0);
        widget->setM_fspan(5);
        // A fixed size gives the controls a definite layout before they are probed. The probe
        // points are mostly worked out from the controls' own sizes.
        widget->view()->resize(300, 260);
        widget->initData();
        widget->changeScheme();
        return widget;
    }
};

TEST_F(OrderFormLookRender, TheOrderButtonAndTheBordersTakeTheSidesColours) {
    Login();
    for (const int vtype : {1, 2}) {
        SCOPED_TRACE(vtype);
        auto widget = Widget(vtype, 1, QStringLiteral("600000"));
        QWidget* order = widget->controlWidget(C::BuyClickButton);
        const QColor back = Skin(vtype == 1 ? "BuyBackColor" : "SellBackColor");
        // The probe is 6 pixels in from the left at half height, where the button's fill is
        // expected and not its edge or its title.
        EXPECT_EQ(At(*widget, C::BuyClickButton, QPoint(6, order->height() / 2)), back);
        const QColor line = Skin(vtype == 1 ? "BuyCtrlLineColor" : "SellCtrlLineColor");
        QWidget* price = widget->controlWidget(C::PriceField);
        // Row 0 of the price field is its top border; column 0 of the code field, below, is its
        // left border.
        EXPECT_EQ(At(*widget, C::PriceField, QPoint(price->width() / 2, 0)), line);
        EXPECT_EQ(At(*widget, C::CodeField, QPoint(0, 10)), line);
        // Inside the field: its background.
        EXPECT_EQ(At(*widget, C::PriceField, QPoint(price->width() - 3, price->height() - 3)), Skin("BackColor"));
    }
    // Without these two checks the loop would also pass on a skin that gives both sides the same
    // colours.
    EXPECT_NE(Skin("BuyBackColor"), Skin("SellBackColor"));
    EXPECT_NE(Skin("BuyCtrlLineColor"), Skin("SellCtrlLineColor"));
}

TEST_F(OrderFormLookRender, AMarketOrderCoversThePriceField) {
    Login();
    auto widget = Widget(1, 0, QStringLiteral("000001"));
    QWidget* price = widget->controlWidget(C::PriceField);
    // The price field's left border shows while the limit order is chosen.
    const QPoint edge(0, price->height() / 2);
    const QColor line = Skin("BuyCtrlLineColor");
    EXPECT_EQ(At(*widget, C::PriceField, edge), line);
    // Position 1 on a Shenzhen security is a market mode. The state is changed directly, with no
    // click, and the next drawing must show it.
    widget->state().OnSelBjfsMenu(1);
    // The cover fills the price row in the background colour, over the
    // field and its border.
    EXPECT_EQ(At(*widget, C::PriceField, edge), Skin("BackColor"));
    // The view itself is not shown, so isVisible would be false for its children. isVisibleTo asks
    // whether the label would be seen if the view were.
    EXPECT_TRUE(widget->controlWidget(C::SjLabel)->isVisibleTo(widget->view()));
    // Going back to the limit order must lift the cover again and bring back the same border
    // pixel.
    widget->state().OnSelBjfsMenu(0);
    EXPECT_EQ(At(*widget, C::PriceField, edge), line);
}

}  // namespace
}  // namespace ordertest
