/*
 * Checks where the order form puts its controls and what they say for each trade type, edition and
 * order side. A table of trade types compares panel, parent and row of the controls, and separate
 * tests pin down exact frames, captions, tints and names. layout takes the size and returns
 * placements computed from the model's state, so a test sets tag, type, edition, client or mode
 * first and then asks for a new layout. A control that is not built has no parent, while a hidden
 * one keeps its parent and has an empty frame.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "trade/screens/order_form/OrderFormModel.h"

namespace {

using C = OfControl;
using P = OfParent;

// The row a control sits in: fields end 26·n + 5 below the top, display
// fields, buttons and steppers 2 points higher.
int rowOf(const OfPlacement& at) { return int(std::floor((at.frame.bottom() - 3) / 26)); }

struct Spot {
    C control;
    P parent;
    int row;  // 0: not placed (no parent)
};

// Note the order: tradeType comes before tag here, but the model's constructor takes the tag
// first. The cash repayment row with 22 and 0 therefore becomes OrderFormModel(0, 22, 0).
struct LayoutCase {
    const char* name;
    int tradeType;
    int tag;
    const char* edition;
    P shown;
    int showType;
    bool titles;
    std::vector<Spot> spots;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures in place of its
// raw bytes, so it must stay in the namespace of LayoutCase.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class OrderFormLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OrderFormLayoutTable, PlacesTheControlsOfTheTradeType) {
    const LayoutCase& c = GetParam();
    OrderFormModel model(c.tag, c.tradeType, 0);
    model.setEdition(c.edition);
    const OfLayout placed = model.layout({800, 600});
    EXPECT_EQ(placed.shownPanel, c.shown);
    EXPECT_EQ(model.showType, c.showType);
    EXPECT_EQ(OrderFormModel::BuildsTitles(c.tradeType), c.titles);
    // titles stands for the common titles and order button on the form itself, not for those of
    // the panel. Types 24 and 30 show a panel and still build them.
    EXPECT_EQ(placed.at(C::TitleGddm).parent, c.titles ? P::Form : P::None);
    EXPECT_EQ(placed.at(C::DoneButton).parent, c.titles ? P::Form : P::None);
    for (const Spot& s : c.spots) {
        const OfPlacement at = placed.at(s.control);
        SCOPED_TRACE(int(s.control));
        EXPECT_EQ(at.parent, s.parent);
        // Row 0 is skipped because an empty frame does not give 0: its bottom of 0 leads to
        // floor(-3 / 26), which is -1.
        if (s.row > 0) {
            // For example CodeField of the buy form ends at 57, and 54 / 26 rounds down to 2;
            // DoneButton ends at 211, and 208 / 26 is exactly 8.
            EXPECT_EQ(rowOf(at), s.row);
        }
    }
}

// Shared by the buy and margin cases, whose tags 0 and 2 both count as buying, so the funds row is
// there and the button comes in row 8.
const std::vector<Spot> kBuyRows{
    {C::GddmCombo, P::Form, 1},  {C::CodeField, P::Form, 2},  {C::NameLabel, P::Form, 2},
    {C::ModeCombo, P::Form, 3},  {C::PriceField, P::Form, 4}, {C::PriceStepper, P::Form, 4},
    {C::TitleFunds, P::Form, 5}, {C::FundsField, P::Form, 5}, {C::TitleMax, P::Form, 6},
    {C::MaxField, P::Form, 6},   {C::AllButton, P::Form, 6},  {C::TitleQty, P::Form, 7},
    {C::QtyField, P::Form, 7},   {C::DoneButton, P::Form, 8}, {C::RatioLabel, P::None, 0},
    {C::RepayField, P::None, 0}};
// Without the funds row the rows below it move up by one: the maximum from 6 to 5, the quantity
// from 7 to 6 and the button from 8 to 7.
const std::vector<Spot> kSellRows{{C::TitleMax, P::Form, 5}, {C::MaxField, P::Form, 5},   {C::TitleQty, P::Form, 6},
                                  {C::QtyField, P::Form, 6}, {C::QtyStepper, P::Form, 6}, {C::DoneButton, P::Form, 7}};

// The last argument turns name into part of the test's name, so names must be unique and hold
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    OrderFormLayout, OrderFormLayoutTable,
    ::testing::Values(
        LayoutCase{"buy", 0, 0, "KIV", P::None, 1, true, kBuyRows},
        LayoutCase{"sell", 1, 1, "KIV", P::None, 1, true, kSellRows},
        LayoutCase{"margin", 2, 2, "KIV", P::None, 1, true, kBuyRows},
        LayoutCase{"transferVOLQ",
                   8,
                   0,
                   "VOLQ",
                   P::DBPHZView,
                   1,
                   false,
                   {{C::GddmCombo, P::DBPHZView, 1},
                    {C::HzfxCombo, P::DBPHZView, 2},
                    {C::CodeField, P::DBPHZView, 3},
                    {C::NameLabel, P::DBPHZView, 3},
                    {C::MaxField, P::DBPHZView, 4},
                    {C::QtyField, P::DBPHZView, 5},
                    {C::DbphzButton, P::DBPHZView, 6},
                    {C::PtGddmCombo, P::None, 0},
                    {C::ModeCombo, P::None, 0},
                    {C::PriceField, P::None, 0},
                    {C::FundsField, P::None, 0}}},
        LayoutCase{"transfer",
                   8,
                   0,
                   "KIV",
                   P::DBPHZView,
                   1,
                   false,
                   {{C::HzfxCombo, P::DBPHZView, 1},
                    {C::GddmCombo, P::DBPHZView, 2},
                    {C::PtGddmCombo, P::DBPHZView, 3},
                    {C::CodeField, P::DBPHZView, 4},
                    {C::MaxField, P::DBPHZView, 5},
                    {C::QtyField, P::DBPHZView, 6},
                    {C::DbphzButton, P::DBPHZView, 7}}},
        LayoutCase{"cashRepay",
                   22,
                   0,
                   "KIV",
                   P::XJHKView,
                   0,
                   false,
                   {{C::BzCombo, P::XJHKView, 1},
                    {C::KyjeField, P::XJHKView, 2},
                    {C::XhkeField, P::XJHKView, 3},
                    {C::RepayField, P::XJHKView, 4},
                    {C::RepayStepper, P::XJHKView, 4},
                    {C::XjhkButton, P::XJHKView, 5},
                    {C::GddmCombo, P::None, 0},
                    {C::QtyField, P::None, 0}}},
        LayoutCase{"returnShares",
                   23,
                   1,
                   "KIV",
                   P::XQHQView,
                   1,
                   false,
                   {{C::GddmCombo, P::XQHQView, 1},
                    {C::CodeField, P::XQHQView, 2},
                    {C::MaxField, P::XQHQView, 3},
                    {C::QtyField, P::XQHQView, 4},
                    {C::XqhqButton, P::XQHQView, 5}}},
        LayoutCase{"subscribe",
                   24,
                   24,
                   "KIV",
                   P::XGSGView,
                   0,
                   true,
                   {{C::GddmCombo, P::XGSGView, 1},
                    {C::CodeField, P::XGSGView, 2},
                    {C::SgjgField, P::XGSGView, 3},
                    {C::SgsxField, P::XGSGView, 5},
                    {C::FundsField, P::XGSGView, 6},
                    {C::MaxField, P::XGSGView, 7},
                    {C::QtyField, P::XGSGView, 8},
                    {C::XgsgButton, P::XGSGView, 9}}},
        LayoutCase{"extend29",
                   29,
                   0,
                   "KIV",
                   P::HYZQView,
                   0,
                   false,
                   {{C::QtyField, P::HYZQView, 1}, {C::HyzqButton, P::HYZQView, 2}, {C::CodeField, P::None, 0}}},
        LayoutCase{"extend30",
                   30,
                   0,
                   "KIV",
                   P::HYZQView,
                   0,
                   true,
                   {{C::QtyField, P::HYZQView, 1}, {C::HyzqButton, P::HYZQView, 2}}},
        LayoutCase{"extendVOLQ",
                   30,
                   0,
                   "VOLQ",
                   P::HYZQView,
                   0,
                   true,
                   {{C::QtyField, P::None, 0}, {C::HyzqButton, P::HYZQView, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrderFormLayout, PanelTitlesFollowTheEdition) {
    // Turns each title into text@row. The model is always of type 8, yet layout returns the titles
    // of the other panels too, which is why they are filtered by panel.
    const auto titles = [](const char* edition, P panel) {
        OrderFormModel model(0, 8, 1);
        model.setEdition(edition);
        QStringList out;
        for (const OfPanelTitle& t : model.layout({600, 400}).panelTitles) {
            if (t.panel == panel) out << QString("%1@%2").arg(t.text).arg(t.row);
        }
        return out;
    };
    EXPECT_EQ(titles("VOLQ", P::DBPHZView),
              QStringList({"股东代码:@1", "划转方向:@2", "证券代码:@3", "最大可划:@4", "划转数量:@5"}));
    EXPECT_EQ(titles("KIV", P::DBPHZView),
              QStringList({"划转方向:@1", "信用股东:@2", "普通股东:@3", "证券代码:@4", "最大可划:@5", "划转数量:@6"}));
    EXPECT_EQ(titles("KIV", P::HYZQView), QStringList({"展期天数:@1"}));
    EXPECT_TRUE(titles("VOLQ", P::HYZQView).isEmpty());
    EXPECT_EQ(titles("KIV", P::XGSGView).size(), 8);
}

// A tag of 1 is enough to hide the row, since the trade type is 0 here. The field keeps its
// parent, so the empty frame is what takes it off the screen.
TEST(OrderFormLayout, SellFormHidesTheFundsRow) {
    OrderFormModel model(1, 0, 0);
    const OfLayout placed = model.layout({600, 400});
    EXPECT_EQ(placed.at(C::FundsField).parent, P::Form);
    EXPECT_TRUE(placed.at(C::FundsField).frame.isEmpty());
    EXPECT_TRUE(placed.at(C::TitleFunds).frame.isEmpty());
    EXPECT_FALSE(placed.at(C::FundsField).onScreen());
}

// Name label, price stepper and All button share the right edge 290: 180 + 110, 270 + 20 and 250 +
// 40. The maximum field ends at 249 and leaves one point before the button.
TEST(OrderFormLayout, ExactFramesOfTheBuyForm) {
    OrderFormModel model(0, 0, 0);
    const OfLayout placed = model.layout({600, 400});
    EXPECT_EQ(placed.at(C::TitleGddm).frame, QRectF(5, 5, 70, 26));
    EXPECT_EQ(placed.at(C::CodeField).frame, QRectF(70, 31, 110, 26));
    EXPECT_EQ(placed.at(C::NameLabel).frame, QRectF(180, 31, 110, 26));
    EXPECT_EQ(placed.at(C::PriceStepper).frame, QRectF(270, 85, 20, 22));
    EXPECT_EQ(placed.at(C::MaxField).frame, QRectF(70, 137, 179, 22));
    EXPECT_EQ(placed.at(C::AllButton).frame, QRectF(250, 137, 40, 22));
    EXPECT_EQ(placed.at(C::DoneButton).frame, QRectF(140, 189, 70, 22));
    EXPECT_EQ(placed.at(C::PromptLabel).frame, QRectF(30, 198, 200, 26));
}

// The client decides this, not host type 1 passed to the constructor: the label has no parent
// until a credit account is set. Its place follows the button, 32 points below the button's top,
// unless the form is too short.
TEST(OrderFormLayout, RatioLabelOnlyOnACreditAccountUnderTheButton) {
    OrderFormModel model(0, 2, 1);
    EXPECT_EQ(model.layout({600, 400}).at(C::RatioLabel).parent, P::None);
    model.setClient(ordertest::account(true));
    const OfLayout placed = model.layout({600, 400});
    const QRectF button = placed.at(C::DoneButton).frame;
    EXPECT_EQ(placed.at(C::RatioLabel), (OfPlacement{P::Form, QRectF(5, button.top() + 32, 205, 22)}));
    // A short form keeps it 5 points above the bottom edge.
    EXPECT_EQ(model.layout({600, 200}).at(C::RatioLabel).frame, QRectF(5, 200 - 27, 205, 22));
}

// The frame depends on the last constructor argument, 40, and not on the size: 7 * 40 + 70 is 350
// high, even in a form of 200 by 100.
TEST(OrderFormLayout, PanelsStayPinnedAfterAResize) {
    OrderFormModel model(0, 24, 0, nullptr, 40);
    for (const QSizeF size : {QSizeF(400, 300), QSizeF(1200, 900), QSizeF(200, 100)}) {
        EXPECT_EQ(model.layout(size).panelFrame, QRectF(0, 0, 310, 7 * 40 + 70));
    }
}

TEST(OrderFormLayout, MarketModeTakesThePriceRow) {
    OrderFormModel model(0, 0, 0);
    model.comboBoxSelectionDidChange(1);  // "对方最优价格" of Shenzhen
    const OfLayout placed = model.layout({600, 400});
    EXPECT_TRUE(placed.at(C::PriceField).frame.isEmpty());
    EXPECT_TRUE(placed.at(C::PriceStepper).frame.isEmpty());
    // The label spans the field and the stepper together, from 70 to the stepper's right edge at
    // 290.
    EXPECT_EQ(placed.at(C::MarketModeLabel).frame, QRectF(70, 85, 220, 22));
    EXPECT_EQ(model.text(C::PriceUnit), "");
}

struct RunTagCase {
    const char* runTag;
    int tag, type, host;
    bool buy;
};

// The text holds tag, trade type and host type separated by commas. A part that is missing or not
// a number becomes 0, so "x,8,1" still gives type 8 and host 1.
TEST(OrderFormLayout, RunTagGivesDirectionAndType) {
    for (const RunTagCase c :
         {RunTagCase{"1", 1, 0, 0, false}, RunTagCase{"", 0, 0, 0, true}, RunTagCase{"2,2,1", 2, 2, 1, true},
          RunTagCase{"28,26", 28, 26, 0, false}, RunTagCase{"x,8,1", 0, 8, 1, true}}) {
        const auto parsed = OrderFormModel::ParseRunTag(c.runTag);
        EXPECT_EQ(parsed.tag, c.tag) << c.runTag;
        EXPECT_EQ(parsed.tradeType, c.type) << c.runTag;
        EXPECT_EQ(parsed.hostType, c.host) << c.runTag;
        EXPECT_EQ(OrderFormModel::IsBuyTag(parsed.tag), c.buy) << c.runTag;
    }
}

// A tag outside the buy list falls to the sell side, 99 included.
TEST(OrderFormLayout, TagsGiveRedOrBlueCaptions) {
    for (const int tag : {0, 2, 21, 24, 27, 1, 3, 28, 99}) {
        const bool buy = tag == 0 || tag == 2 || tag == 21 || tag == 24 || tag == 27;
        OrderFormModel model(tag, 0, 0);
        const OfTint want = buy ? OfTint::Buy : OfTint::Sell;
        EXPECT_EQ(model.tint(C::TitlePrice), want) << tag;
        EXPECT_EQ(model.tint(C::TitleQty), want) << tag;
        EXPECT_EQ(model.tint(C::DoneButton), want) << tag;
        EXPECT_EQ(model.text(C::DoneButton), buy ? "买入下单" : "卖出下单") << tag;
    }
}

struct CaptionCase {
    int tag;
    int tradeType;
    bool repo, pledgeOut, pledgeIn, star, market;
    QStringList captions;  // price, maximum, quantity, button
};

// With m_bolhg set, the pledge flags give the out and in captions, and without them the tag gives
// 融资 or 融券. For an ordinary margin buy, type 2, only the maximum changes. The star row needs the
// market flag too to show the protective price.
TEST(OrderFormLayout, PledgeRepoAndStarCaptions) {
    const std::vector<CaptionCase> cases{
        {0, 0, true, true, false, false, false, {"出库价格:", "最大可出:", "出库数量:", "出库下单"}},
        {1, 0, true, false, true, false, false, {"入库价格:", "最大可入:", "入库数量:", "入库下单"}},
        {0, 0, true, false, false, false, false, {"融资价格:", "最大可融:", "融资数量:", "融资下单"}},
        {1, 0, true, false, false, false, false, {"融券价格:", "最大可融:", "融券数量:", "融券下单"}},
        {0, 2, false, false, false, false, false, {"买入价格:", "最大可融:", "买入数量:", "买入下单"}},
        {1, 1, false, false, false, false, false, {"卖出价格:", "最大可卖:", "卖出数量:", "卖出下单"}},
        {0, 25, false, false, false, true, true, {"保护限价:", "最大可买:", "买入数量:", "买入下单"}},
    };
    for (const CaptionCase& c : cases) {
        OrderFormModel model(c.tag, c.tradeType, 0);
        model.m_bolhg = c.repo;
        model.m_bzyck = c.pledgeOut;
        model.m_bzyrk = c.pledgeIn;
        model.bkcbflag = c.star;
        model.m_bsjwtflag = c.market;
        model.dealTitleS();
        EXPECT_EQ(QStringList({model.text(C::TitlePrice), model.text(C::TitleMax), model.text(C::TitleQty),
                               model.text(C::DoneButton)}),
                  c.captions)
            << c.tag << "/" << c.tradeType;
    }
    // A collateral transfer keeps its captions.
    OrderFormModel transfer(0, 8, 1);
    transfer.m_bolhg = true;
    transfer.dealTitleS();
    EXPECT_EQ(transfer.text(C::TitlePrice), "买入价格:");
}

// The codes have gaps, so 4 lies between named ones and must give an empty string like -1 and 99,
// not a neighbour's name.
TEST(OrderFormLayout, MarketNamesOfAccountTypes) {
    const std::vector<std::pair<int, const char*>> names{
        {0, "深A"},        {1, "沪A"},     {2, "深B"},     {3, "沪B"},     {12, "三板A"},  {13, "三板B"},
        {14, "三板港"},    {21, "郑交所"}, {22, "上交所"}, {23, "大交所"}, {26, "中金所"}, {38, "新三板A股"},
        {39, "新三板B股"}, {40, "沪港通"}, {41, "深港通"}, {4, ""},        {-1, ""},       {99, ""}};
    for (const auto& [code, name] : names) EXPECT_EQ(OrderFormModel::GetGDTypeStr(code), name) << code;
}

// Without a client a plain buy has no name; with a credit account it is a collateral purchase.
// Types 22 and 8 have names without a client: the edition changes the one for 22, and m_nHZFX at 1
// makes the transfer an outward one.
TEST(OrderFormLayout, OperationNamesByTypeAndAccount) {
    OrderFormModel ordinary(0, 0, 0);
    EXPECT_EQ(ordinary.OperationName(), "");
    ordinary.setClient(ordertest::account(true));
    EXPECT_EQ(ordinary.OperationName(), "担保品买入");
    OrderFormModel repay(0, 22, 1);
    EXPECT_EQ(repay.OperationName(), "现金还款");
    repay.setEdition("VOLQ");
    EXPECT_EQ(repay.OperationName(), "直接还款");
    OrderFormModel transfer(0, 8, 1);
    transfer.m_nHZFX = 1;
    EXPECT_EQ(transfer.OperationName(), "担保品划出");
}

}  // namespace
