// The order form's price modes: the menu by exchange and screen, a pick,
// the mode shown again when the market changes, the market-order cover and
// the price placeholder, the protective price of the STAR market, and the
// reset when the form appears.
#include "FormFixture.h"

namespace ordertest {
namespace {

using C = MrmcControl;

class OrderFormModes : public OrderFormTest {
protected:
    QStringList MenuTitles() const {
        QStringList titles;
        for (const MrmcMenuItem& item : form.menuItems()) titles << item.title;
        return titles;
    }
    int Checked() const {
        for (const MrmcMenuItem& item : form.menuItems())
            if (item.checked) return item.tag;
        return -1;
    }
    bool Covered() const { return form.control(C::SjLabel).alpha == 1 && form.control(C::SjLabel).front; }
    QString Placeholder() const { return form.control(C::PriceField).placeholder->text; }
};

TEST_F(OrderFormModes, TheMenuListsTheShenzhenModesOnlyForAShenzhenSecurity) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("000001"), 0);
    EXPECT_EQ(MenuTitles(), (QStringList{"限价委托", "对方最优价格", "本方最优价格", "即时成交剩余撤销", "五档即成剩撤",
                                         "全额成交或撤销"}));
    EXPECT_EQ(Checked(), 0);
    std::vector<int> tags;
    for (const MrmcMenuItem& item : form.menuItems()) tags.push_back(item.tag);
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // A Shanghai share, and any security on the after-hours screen, have
    // the Shanghai list.
    model.setExchangeNameCode(1);
    form.ReInitBjfsMenu();
    EXPECT_EQ(MenuTitles(), (QStringList{"限价委托", "五档即成剩撤", "五档即成转限价"}));
    model.setExchangeNameCode(0);
    model.setM_bkcbphdjflag(true);
    model.ReinitSjwtfs();
    form.ReInitBjfsMenu();
    EXPECT_EQ(MenuTitles(), QStringList{"盘后定价委托"});
    EXPECT_EQ(Checked(), 0) << "code 10 checked";
}

TEST_F(OrderFormModes, PickingAModeSetsItsCodeAndFlag) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("688001"), 1, true);
    struct Case {
        int tag, code;
        bool market;
        const char* title;
    } cases[] = {{0, 0, false, "限价委托"},      {1, 1, true, "对方最优价格"},   {3, 4, true, "五档即成剩撤"},
                 {4, 6, true, "五档即成转限价"}, {5, 10, false, "盘后定价委托"}, {2, 2, true, "本方最优价格"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        form.OnSelBjfsMenu(c.tag);
        EXPECT_EQ(model.m_nsjfsindex(), c.tag);
        EXPECT_EQ(model.m_nsjfsdm(), c.code);
        EXPECT_EQ(model.m_bsjwtflag(), c.market);
        EXPECT_EQ(Shown(C::XjButton), QString::fromUtf8(c.title));
        EXPECT_EQ(Checked(), c.tag);
    }
}

TEST_F(OrderFormModes, AShenzhenMarketOrderCoversThePriceAndTheLimitOrderUncoversIt) {
    Login();
    for (const int vtype : {1, 2}) {
        SCOPED_TRACE(vtype);
        KivMRMCFormState::setLastProtective(false);
        MakeForm(vtype, 0, 1, QStringLiteral("000001"), 0);
        Type(C::PriceField, QStringLiteral("10.50"));
        form.OnSelBjfsMenu(1);  // 对方最优价格
        EXPECT_TRUE(Covered());
        EXPECT_EQ(Shown(C::SjLabel), QStringLiteral("市价委托"));
        EXPECT_EQ(Shown(C::PriceField), QString());
        EXPECT_EQ(Shown(C::XjButton), QStringLiteral("对方最优价格"));
        // The price buttons do nothing under the cover.
        form.buttonClick(KivMRMCFormState::kPriceUp);
        EXPECT_EQ(Shown(C::PriceField), QString());
        form.ChangeWtPrice(QStringLiteral("10.01"));
        EXPECT_EQ(Shown(C::PriceField), QString());

        form.OnSelBjfsMenu(0);  // 限价委托
        EXPECT_FALSE(Covered());
        EXPECT_EQ(form.control(C::SjLabel).alpha, 0);
        EXPECT_EQ(Placeholder(), vtype == 1 ? QStringLiteral("买入价") : QStringLiteral("卖出价"));
        EXPECT_EQ(form.control(C::PriceField).placeholder->colour,
                  MrmcColour::TradeBar(vtype == 1 ? "BuyTipLineColor" : "SellTipLineColor"));
    }
}

TEST_F(OrderFormModes, AStarMarketModeAsksForAProtectivePrice) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("688001"), 1, true);
    Type(C::PriceField, QStringLiteral("20.00"));
    form.OnSelBjfsMenu(1);
    EXPECT_FALSE(Covered()) << "the field stays editable";
    EXPECT_EQ(Placeholder(), QStringLiteral("保护限价"));
    EXPECT_TRUE(KivMRMCFormState::lastProtective());
    // Entering protective mode empties the price typed for the limit order.
    EXPECT_EQ(Shown(C::PriceField), QString());
    Type(C::PriceField, QStringLiteral("21.00"));
    // Another market mode keeps the protective price.
    form.OnSelBjfsMenu(3);
    EXPECT_EQ(Shown(C::PriceField), QStringLiteral("21.00"));
    // Back to the limit order: the protective price does not carry over.
    form.OnSelBjfsMenu(0);
    EXPECT_EQ(Placeholder(), QStringLiteral("买入价"));
    EXPECT_EQ(Shown(C::PriceField), QString());
    EXPECT_FALSE(KivMRMCFormState::lastProtective());
    // The STAR market's price steps work in protective mode.
    form.OnSelBjfsMenu(1);
    Type(C::PriceField, QStringLiteral("21.00"));
    form.buttonClick(KivMRMCFormState::kPriceUp);
    EXPECT_EQ(Shown(C::PriceField), QStringLiteral("21.01"));
}

TEST_F(OrderFormModes, AHongKongFormListsTheShanghaiModes) {
    Login();
    MakeForm(1, 0, 7, QStringLiteral("00700"), 31);
    EXPECT_EQ(Shown(C::XjButton), QStringLiteral("增强限价盘"));
    EXPECT_EQ(MenuTitles(), (QStringList{"限价委托", "五档即成剩撤", "五档即成转限价"}));
    // Showing the mode again keeps the connect's own mode, which the list
    // does not hold.
    form.ReShowBjfs();
    EXPECT_EQ(Shown(C::XjButton), QStringLiteral("增强限价盘"));
    EXPECT_EQ(model.m_nsjfsdm(), 3);
    form.OnSelBjfsMenu(1);
    EXPECT_EQ(model.m_nsjfsdm(), 4);
    EXPECT_EQ(Shown(C::XjButton), QStringLiteral("五档即成剩撤"));
}

TEST_F(OrderFormModes, TheMarketChangedUnderTheChosenMode) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("000001"), 0);
    form.OnSelBjfsMenu(5);  // 全额成交或撤销, code 5, position 5 of six
    ASSERT_EQ(model.m_nsjfsdm(), 5);
    // A Shanghai share now: position 5 is past its three modes, so the
    // first market mode of the list stands.
    model.setExchangeNameCode(1);
    form.ReShowBjfs();
    EXPECT_EQ(model.m_nsjfsindex(), 1);
    EXPECT_EQ(model.m_nsjfsdm(), 4);
    EXPECT_EQ(Shown(C::XjButton), QStringLiteral("五档即成剩撤"));
    // In range but another code: 对方最优价格 (1) at position 1 on
    // Shenzhen, the code at Shanghai's position 1 is 4.
    model.setExchangeNameCode(0);
    form.OnSelBjfsMenu(1);
    model.setExchangeNameCode(1);
    form.ReShowBjfs();
    EXPECT_EQ(model.m_nsjfsdm(), 4);
    EXPECT_EQ(model.m_nsjfsindex(), 1);
    // A limit order stays a limit order; a non-STAR code 10 becomes 0.
    form.OnSelBjfsMenu(0);
    model.setM_nsjfsdm(10);
    form.ReShowBjfs();
    EXPECT_EQ(model.m_nsjfsdm(), 0);
    EXPECT_EQ(Shown(C::XjButton), QStringLiteral("限价委托"));
}

TEST_F(OrderFormModes, AppearingResetsTheModeToTheFirstOrTheAfterHoursMode) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("688001"), 1, true, true);
    model.setM_nsjfsdm(0);
    form.viewWillAppear();
    EXPECT_EQ(Shown(C::XjButton), QStringLiteral("盘后定价委托"));
    EXPECT_EQ(model.m_nsjfsdm(), 10);
    EXPECT_EQ(model.m_nsjfsindex(), 0);
    EXPECT_FALSE(model.m_bsjwtflag());
    EXPECT_EQ(form.control(C::SjLabel).alpha, 0);

    KivAStockManager other;
    SetUpModel(other, 1, 0, 1, QStringLiteral("000001"), 0);
    KivMRMCFormState plain;
    plain.setManager(&other);
    plain.build(TestSizes());
    other.setM_nsjfsindex(3);
    other.setM_nsjfsdm(3);
    other.setM_bsjwtflag(true);
    plain.viewWillAppear();
    EXPECT_EQ(other.m_nsjfsindex(), 0);
    EXPECT_EQ(other.m_nsjfsdm(), 0);
    EXPECT_FALSE(other.m_bsjwtflag());
    EXPECT_EQ(plain.text(C::XjButton), QStringLiteral("限价委托"));
}

}  // namespace
}  // namespace ordertest
