// The order form's build and layout: the frames of every control from the
// row height, the label-row height and the gap; the credit order row; the
// controls the build makes (parents, tags, texts, first visibility); and a
// build that runs once.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QtTest/QTest>

#include "FormFixture.h"
#include "ui/common/widgets/CustonTextField.h"
#include "trade/screens/order_entry/KivMRMCFormLayout.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"

namespace ordertest {
namespace {

using C = MrmcControl;

// The rectangle is relative to the parent control. An empty parent means that the control sits
// directly on the form's root widget.
struct Placed {
    C control;
    std::optional<C> parent;
    QRectF rect;
};

// Only the controls listed are compared, so a test may name just the rows it cares about. Frames
// are found by the enum value of the control, and the small tolerance allows for sums such as 10 +
// 166.86 that a double cannot hold exactly.
void ExpectFrames(const MrmcFrames& frames, const std::vector<Placed>& expected) {
    for (const Placed& p : expected) {
        const MrmcFrame& f = frames[static_cast<std::size_t>(p.control)];
        SCOPED_TRACE(static_cast<int>(p.control));
        EXPECT_EQ(f.parent, p.parent);
        EXPECT_NEAR(f.rect.x(), p.rect.x(), 1e-9);
        EXPECT_NEAR(f.rect.y(), p.rect.y(), 1e-9);
        EXPECT_NEAR(f.rect.width(), p.rect.width(), 1e-9);
        EXPECT_NEAR(f.rect.height(), p.rect.height(), 1e-9);
    }
}

TEST(OrderFormLayout, ControlFramesWithRowHeight30LabelRows10AndGap5) {
    // Rows from the top: 5 + code 30, 5 + mode 30, 5 + price 30, 5 + labels
    // 10, 5 + quantity 30, 5 + labels 10, 5 + order 30.
    const MrmcFrames f = MrmcLayout(30, 10, 5, MrmcOrderRow::Alone);
    // The rows are 280 wide, which leaves 10 on each side of a form 300 wide. In the price and
    // quantity rows the two square buttons take 60, leaving 220 for the field. Some controls share
    // a frame on purpose: the rate label lies over the upper-limit label, and the credit button
    // lies over the order button, so each pair depends on visibility to show the right one.
    ExpectFrames(f, {
                        {C::CodePanel, std::nullopt, {10, 5, 280, 30}},
                        {C::CodeField, C::CodePanel, {1, 0, 278, 30}},
                        {C::CodeLabel, C::CodePanel, {165, 0, 115, 30}},
                        {C::XjButton, std::nullopt, {10, 40, 280, 30}},
                        {C::DragBtn, C::XjButton, {251, 0.5, 29, 29}},
                        {C::PricePanel, std::nullopt, {10, 75, 280, 30}},
                        {C::SjLabel, C::PricePanel, {0, 0, 280, 30}},
                        {C::SubButton, C::PricePanel, {0, 0, 30, 30}},
                        {C::DownPriceLable, C::SubButton, {0, 10, 30, 20}},
                        {C::PriceField, C::PricePanel, {30, 0, 220, 30}},
                        {C::AddButton, C::PricePanel, {250, 0, 30, 30}},
                        {C::UpPriceLable, C::AddButton, {0, 10, 30, 20}},
                        {C::UPDownLabel, std::nullopt, {10, 110, 93, 10}},
                        {C::DownLabel, std::nullopt, {104, 110, 93, 10}},
                        {C::UpLabel, std::nullopt, {197, 110, 93, 10}},
                        {C::HLLabel, std::nullopt, {197, 110, 93, 10}},
                        {C::QtyPanel, std::nullopt, {10, 125, 280, 30}},
                        {C::SubButton1, C::QtyPanel, {0, 0, 30, 30}},
                        {C::DownMountLable, C::SubButton1, {0, 10, 30, 20}},
                        {C::BuyAmountField, C::QtyPanel, {30, 0, 220, 30}},
                        {C::AddButton1, C::QtyPanel, {250, 0, 30, 30}},
                        {C::UpMountLable, C::AddButton1, {0, 10, 30, 20}},
                        {C::BuyAmountLable, std::nullopt, {10, 160, 140, 10}},
                        {C::BuyMoneyLable, std::nullopt, {151, 160, 140, 10}},
                        {C::BuyClickButton, std::nullopt, {10, 175, 280, 30}},
                        {C::XYButton, std::nullopt, {10, 175, 280, 30}},
                        {C::XYArrow, C::XYButton, {136.86, 0, 30, 30}},
                    });
    // The column ends at 7 g + 5 CH + 2 LS.
    EXPECT_DOUBLE_EQ(MrmcColumnHeight(30, 10, 5), 205);
    // With these sizes the sum is 35 + 150 + 20 = 205, the same as the order button's top of 175
    // plus its height of 30. Column height and frames are worked out by separate calls and must
    // agree.
    EXPECT_DOUBLE_EQ(f[static_cast<std::size_t>(C::BuyClickButton)].rect.bottom(), 205);
    // The quote labels span the column; the quantity labels one point past it.
    EXPECT_DOUBLE_EQ(f[static_cast<std::size_t>(C::UpLabel)].rect.right(), 290);
    // The second label starts at 151 and is 140 wide, so it ends at 291.
    EXPECT_DOUBLE_EQ(f[static_cast<std::size_t>(C::BuyMoneyLable)].rect.right(), 291);
}

// The gap doubles and the last row holds two buttons. Each row starts one gap below the end of the
// one before: 10, 50, 90, 130, 150, 190, 210. The height is 70 + 150 + 20 = 240. In the last row,
// 280 less 166.86 less the 10 between the buttons leaves 103.14 for the order button.
TEST(OrderFormLayout, ControlFramesWithGap10AndTheCreditRow) {
    const MrmcFrames f = MrmcLayout(30, 10, 10, MrmcOrderRow::CreditPair);
    ExpectFrames(f, {
                        {C::CodePanel, std::nullopt, {10, 10, 280, 30}},
                        {C::XjButton, std::nullopt, {10, 50, 280, 30}},
                        {C::PricePanel, std::nullopt, {10, 90, 280, 30}},
                        {C::UPDownLabel, std::nullopt, {10, 130, 93, 10}},
                        {C::QtyPanel, std::nullopt, {10, 150, 280, 30}},
                        {C::BuyAmountLable, std::nullopt, {10, 190, 140, 10}},
                        // The credit button over the row's first 166.86 points,
                        // the order button over its last 103.14, 10 apart.
                        {C::XYButton, std::nullopt, {10, 210, 166.86, 30}},
                        {C::BuyClickButton, std::nullopt, {186.86, 210, 103.14, 30}},
                        {C::XYArrow, C::XYButton, {136.86, 0, 30, 30}},
                    });
    EXPECT_DOUBLE_EQ(MrmcColumnHeight(30, 10, 10), 240);
    const QRectF order = f[static_cast<std::size_t>(C::BuyClickButton)].rect;
    const QRectF credit = f[static_cast<std::size_t>(C::XYButton)].rect;
    // Both edges come from sums of fractions, so they are compared with a tolerance and not for
    // exact equality.
    EXPECT_NEAR(order.left() - credit.right(), 10, 1e-9);
    EXPECT_NEAR(order.right(), 290, 1e-9);
}

using OrderFormLayoutWidget = OrderFormTest;

// The widgets are compared with the frames that the form state reports, not with fixed numbers.
// The numbers themselves are covered by the layout tests above; this one shows that the widget
// applies them and does so only once.
TEST_F(OrderFormLayoutWidget, TheBuildMakesEveryControlOnceInItsParent) {
    Login();
    SetUpModel(model, 1, 0, 1, QStringLiteral("600000"), 1);
    KivMRMCControlViewController widget(nullptr, nullptr, std::nullopt);
    widget.setManager(&model);
    widget.setHostType(0);
    widget.setM_fspan(5);
    QWidget* root = widget.view();
    root->resize(300, 260);
    const MrmcFrames frames = widget.state().frames();
    // The loop turns each index into a control, so the enum values must run from 0 without gaps up
    // to the count.
    for (int i = 0; i < kMrmcControlCount; ++i) {
        const C c = static_cast<C>(i);
        SCOPED_TRACE(i);
        QWidget* w = widget.controlWidget(c);
        // A missing widget ends the test here, before its parent and geometry are read through a
        // null pointer.
        ASSERT_NE(w, nullptr);
        const MrmcFrame& f = frames[static_cast<std::size_t>(i)];
        EXPECT_EQ(w->parentWidget(), f.parent ? widget.controlWidget(*f.parent) : root);
        // Widgets sit on whole pixels, so each of the four numbers is rounded on its own. The
        // arrow of the mode button, at 0.5 in its parent, lands on 1.
        EXPECT_EQ(w->geometry(),
                  QRect(qRound(f.rect.x()), qRound(f.rect.y()), qRound(f.rect.width()), qRound(f.rect.height())));
    }
    // The three fields carry their tags.
    EXPECT_EQ(qobject_cast<CustonTextField*>(widget.controlWidget(C::CodeField))->tag(), 1000);
    EXPECT_EQ(qobject_cast<CustonTextField*>(widget.controlWidget(C::PriceField))->tag(), 1000000);
    EXPECT_EQ(qobject_cast<CustonTextField*>(widget.controlWidget(C::BuyAmountField))->tag(), 1000001);
    // Hidden at creation: the step labels, the rate label, the credit button.
    root->show();
    // A child widget reports itself as visible only once its window is shown, so the root had to
    // be shown first. Otherwise this check would pass for every control and prove nothing.
    for (const C hidden :
         {C::DownPriceLable, C::UpPriceLable, C::DownMountLable, C::UpMountLable, C::HLLabel, C::XYButton})
        EXPECT_FALSE(widget.controlWidget(hidden)->isVisible()) << static_cast<int>(hidden);
    for (const C shown : {C::CodeField, C::XjButton, C::DragBtn, C::PriceField, C::UPDownLabel, C::DownLabel,
                          C::UpLabel, C::BuyAmountField, C::BuyAmountLable, C::BuyMoneyLable, C::BuyClickButton})
        EXPECT_TRUE(widget.controlWidget(shown)->isVisible()) << static_cast<int>(shown);

    // A second layout pass, a later set-up and a resize add no control and
    // move none.
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    std::vector<QRect> before;
    // The places are kept by index, which works only because the later list must hold the same
    // pointers in the same order.
    for (QWidget* w : children) before.push_back(w->geometry());
    widget.viewDidLayoutSubviews();
    widget.initData();
    // The root grows well past the size it was built for, and the controls must neither stretch
    // nor move with it.
    root->resize(500, 400);
    const QList<QWidget*> after = root->findChildren<QWidget*>();
    // This compares pointers, so a control deleted and made anew would fail too, not just an extra
    // one. It also has to hold before the loop below uses the old indices.
    ASSERT_EQ(after, children);
    for (int i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->geometry(), before[static_cast<std::size_t>(i)]);
}

// The texts and colours follow the direction alone. Direction 3 has the same expectations as 2, so
// everything other than 1 in this table looks like a sale. The form state is built without a
// widget, which shows that these values are settled before any widget exists.
TEST_F(OrderFormLayoutWidget, TheBuildsTextsColoursAndPlaceholdersByDirection) {
    Login();
    struct Case {
        int vtype;
        const char *price, *quantity, *order, *line, *tip, *back, *arrow, *maxLabel;
    } cases[] = {
        {1, "买入价", "买入量", "买 入", "BuyCtrlLineColor", "BuyTipLineColor", "BuyBackColor", "drag_type", "可买 0"},
        {2, "卖出价", "卖出量", "卖 出", "SellCtrlLineColor", "SellTipLineColor", "SellBackColor", "drag_type2",
         "可卖 0"},
        {3, "卖出价", "卖出量", "卖 出", "SellCtrlLineColor", "SellTipLineColor", "SellBackColor", "drag_type2",
         "可卖 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vtype);
        KivAStockManager m;
        SetUpModel(m, c.vtype, 0, 1, QString(), 0);
        KivMRMCFormState s;
        s.setManager(&m);
        s.build(TestSizes());
        EXPECT_EQ(s.control(C::PriceField).placeholder->text, QString::fromUtf8(c.price));
        EXPECT_EQ(s.control(C::PriceField).placeholder->colour, MrmcColour::TradeBar(c.tip));
        EXPECT_EQ(s.control(C::BuyAmountField).placeholder->text, QString::fromUtf8(c.quantity));
        EXPECT_EQ(s.control(C::CodeField).placeholder->text, QStringLiteral("请输入股票代码"));
        EXPECT_EQ(s.text(C::BuyClickButton), QString::fromUtf8(c.order));
        EXPECT_EQ(s.control(C::BuyClickButton).colours.background, MrmcColour::TradeBar(c.back));
        for (const C bordered : {C::CodeField, C::XjButton, C::DragBtn, C::SubButton, C::PriceField, C::AddButton,
                                 C::SubButton1, C::BuyAmountField, C::AddButton1})
            EXPECT_EQ(s.control(bordered).colours.border, MrmcColour::TradeBar(c.line)) << static_cast<int>(bordered);
        EXPECT_EQ(s.control(C::DragBtn).image, QString::fromLatin1(c.arrow));
        // An absent maximum shows its format with 0.
        EXPECT_EQ(s.control(C::BuyAmountLable).run->text, QString::fromUtf8(c.maxLabel));
    }
    // These texts are checked once, on a buy form without a security, so they are the starting
    // values that stand until the model delivers data.
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QString(), 0);
    KivMRMCFormState s;
    s.setManager(&m);
    s.build(TestSizes());
    EXPECT_EQ(s.text(C::XjButton), QStringLiteral("限价委托"));
    EXPECT_EQ(s.text(C::SjLabel), QStringLiteral("市价委托"));
    // This label covers the whole price row, so it starts fully transparent to leave the price
    // field visible beneath it.
    EXPECT_EQ(s.control(C::SjLabel).alpha, 0);
    EXPECT_EQ(s.text(C::SubButton), QStringLiteral("-"));
    EXPECT_EQ(s.text(C::AddButton1), QStringLiteral("+"));
    EXPECT_EQ(s.text(C::DownPriceLable), QStringLiteral("0.01"));
    EXPECT_EQ(s.text(C::UpMountLable), QStringLiteral("100"));
    // The two step labels differ in colour, white on the down button and the sub-text colour on
    // the up button, so they cannot share one setting.
    EXPECT_EQ(s.control(C::DownPriceLable).colours.text, MrmcColour::White());
    EXPECT_EQ(s.control(C::UpPriceLable).colours.text, MrmcColour::TradeBar("SubTxtColor"));
    EXPECT_EQ(s.text(C::HLLabel), QStringLiteral("参考汇率"));
    EXPECT_EQ(s.control(C::UPDownLabel).run->text, QStringLiteral("涨幅 0.00"));
    EXPECT_EQ(s.control(C::DownLabel).run->text, QStringLiteral("跌停 0.00"));
    EXPECT_EQ(s.control(C::BuyMoneyLable).run->text, QStringLiteral("可用 0"));
    EXPECT_EQ(s.text(C::XYButton), QStringLiteral("融资买入"));
    EXPECT_EQ(s.control(C::XYButton).image, QStringLiteral("JYbg_type2"));
    EXPECT_EQ(s.control(C::XYArrow).image, QStringLiteral("drag_type2"));
    EXPECT_EQ(s.LFONT, 12);
    EXPECT_EQ(s.CFONT, 14);
    EXPECT_EQ(s.zhangTNum, QStringLiteral("0.00"));
    EXPECT_EQ(s.KYNum, QStringLiteral("0"));
}

TEST_F(OrderFormLayoutWidget, OnTheAfterHoursScreenNoMenuEverOpens) {
    Login();
    MakeForm(1, 0, 1, QStringLiteral("688001"), 1, true, true);
    // The menu does exist on this form. It is the flag that keeps it shut, so having a menu must
    // not be taken to mean that it can open.
    EXPECT_TRUE(form.hasMenu());
    EXPECT_FALSE(form.menuFlag());
    // Later set-ups and a menu rebuilt do not change it.
    model.setM_bkcbphdjflag(false);
    // The model's flag is already cleared at this point. Neither another set-up nor a rebuilt menu
    // may read it again, because the choice was fixed when the form was built.
    form.initData();
    form.ReInitBjfsMenu();
    EXPECT_FALSE(form.menuFlag());

    // The second form shows the ordinary case: the menu comes into being with the build, and its
    // flag then allows it to open.
    KivAStockManager other;
    SetUpModel(other, 1, 0, 1, QString(), 1);
    KivMRMCFormState plain;
    plain.setManager(&other);
    EXPECT_FALSE(plain.hasMenu()) << "no menu before the build";
    plain.build(TestSizes());
    EXPECT_TRUE(plain.menuFlag());
}

TEST_F(OrderFormLayoutWidget, ThePriceModeButtonAndItsArrowPopTheMenuUnlessBuiltForAfterHours) {
    Login();
    for (const bool afterHours : {false, true}) {
        SCOPED_TRACE(afterHours);
        KivAStockManager m;
        // The flag has to be set before view() is called further down, since the form decides at
        // its build whether the menu may open.
        m.setM_bkcbphdjflag(afterHours);
        SetUpModel(m, 1, 0, 1, QStringLiteral("688001"), 1);
        m.setBkcbflag(true);
        // The list of price modes is made again after both flags are set, so that the menu titles
        // match them: one entry after hours, six otherwise.
        m.ReinitSjwtfs();
        KivMRMCControlViewController widget(nullptr, nullptr, std::nullopt);
        widget.setManager(&m);
        widget.view()->resize(300, 260);
        widget.view()->show();
        ASSERT_NE(widget.m_bjfsmenu(), nullptr);
        QStringList titles;
        for (QAction* action : widget.m_bjfsmenu()->actions()) titles << action->text();
        EXPECT_EQ(titles, afterHours ? QStringList{"盘后定价委托"}
                                     : (QStringList{"限价委托", "对方最优价格", "本方最优价格", "五档即成剩撤",
                                                    "五档即成转限价", "盘后定价委托"}));
        for (const C button : {C::XjButton, C::DragBtn}) {
            // The menu has to open on the press, before the button is released, and the visibility
            // is checked between the two. The call must also return while the menu is open, or the
            // test would hang here.
            QTest::mousePress(widget.controlWidget(button), Qt::LeftButton);
            EXPECT_EQ(widget.m_bjfsmenu()->isVisible(), !afterHours) << static_cast<int>(button);
            QTest::mouseRelease(widget.controlWidget(button), Qt::LeftButton);
            // The menu is hidden again so that the second button starts from a closed menu and its
            // own press is what opens it.
            widget.m_bjfsmenu()->hide();
        }
        if (afterHours) continue;
        // An item picked in the menu picks the mode.
        widget.m_bjfsmenu()->actions().at(3)->trigger();
        // Index 3 counts from zero, so this is the fourth title, "五档即成剩撤", and the model must then
        // hold mode 4.
        EXPECT_EQ(m.m_nsjfsdm(), 4);
        EXPECT_TRUE(widget.m_bjfsmenu()->actions().at(3)->isChecked());
    }
}

}  // namespace
}  // namespace ordertest
