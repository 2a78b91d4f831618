#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "trade/core/TradeCoreFixture.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

TEST(OrderFormState, OrdinaryPasswordIsDroppedOnLogout) {
    ETradeWTView view(8, 8, 1, nullptr, nullptr, 32);
    view.model().saveDate.setDBPHZ_dfmm("135790");
    view.model().saveDate.setDBPHZ_ptgddm("A000000001");
    const int before = kiv::platform::NotificationCenter::defaultCenter().observationCount();
    ASSERT_GT(before, 0);
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::MSG_LOGIN_QUIT));
    EXPECT_EQ(view.model().saveDate.DBPHZ_dfmm(), "");
    EXPECT_EQ(view.model().saveDate.DBPHZ_ptgddm(), "A000000001");
}

TEST(OrderFormState, ForgettingThePasswordLeavesOtherHoldersAlone) {
    OrderFormModel model(8, 8, 1);
    model.saveDate.setDBPHZ_dfmm("135790");
    model.ForgetOrdinaryPassword();
    EXPECT_TRUE(model.saveDate.DBPHZ_dfmm().isEmpty());
    // A copy still held elsewhere is not overwritten under its holder:
    // only the form's own text is.
    model.saveDate.setDBPHZ_dfmm("246800");
    const QString held = model.saveDate.DBPHZ_dfmm();
    model.ForgetOrdinaryPassword();
    EXPECT_EQ(held, "246800");
    EXPECT_TRUE(model.saveDate.DBPHZ_dfmm().isEmpty());
}

}  // namespace

namespace {

// The form on the trading core: whose account it trades for, and what a
// login of another account does to the collateral transfer's password.
class OrderFormStateAccounts : public tradetest::TradeCoreTest {};

TEST_F(OrderFormStateAccounts, TheFormFollowsTheActiveAccountAndDropsTheOtherAccountsPassword) {
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    tradetest::ClientSpec first;
    first.hostType = 1;
    ASSERT_TRUE(core.AddClient(*tradetest::MakeClient(first)));
    ETradeWTView view(8, 8, 1, nullptr, nullptr, 32);
    view.connectToProgram(core, nullptr, nullptr);
    ASSERT_NE(view.model().client(), nullptr);
    EXPECT_EQ(view.model().client(), core.GetActiveClientInfo(1));
    OrderFormLinks links(view.model(), core, nullptr, nullptr);
    EXPECT_TRUE(links.IsCurClient());

    view.model().saveDate.setDBPHZ_dfmm("135790");
    view.OnUserLogin();
    EXPECT_EQ(view.model().saveDate.DBPHZ_dfmm(), "135790") << "the same account logged in again";

    // Another account becomes the active one of the host type: the form's
    // account is no longer current until the form takes the new one.
    tradetest::ClientSpec second;
    second.session = 2001;
    second.account = "10002";
    second.hostType = 1;
    core.setClientinfos({tradetest::MakeClient(second), core.GetActiveClientInfo(1)});
    EXPECT_FALSE(links.IsCurClient());
    view.OnUserLogin();
    EXPECT_EQ(view.model().client()->sessionid(), 2001);
    EXPECT_TRUE(links.IsCurClient());
    EXPECT_EQ(view.model().saveDate.DBPHZ_dfmm(), "");

    // A copy of the record is not the record the core holds.
    view.model().setClient(core.GetActiveClientInfo(1)->copy());
    EXPECT_FALSE(links.IsCurClient());
}

}  // namespace

namespace {

// A record as the query grid hands it: its function bar's saved state and
// the chosen row's cells.
QVariantMap HandOver(const DateSave& saved, const QStringList& xgsgRow = {}, const QStringList& dbphzRow = {}) {
    QVariantMap d{{"saveDate", QVariant::fromValue(saved)}};
    if (!xgsgRow.isEmpty()) d["arrayData"] = xgsgRow;
    if (!dbphzRow.isEmpty()) d["arrayDataDBPHZ"] = dbphzRow;
    return d;
}

TEST(OrderFormState, TheSameCodeHandedTwiceIsIgnored) {
    ordertest::FakeFollowUps follow;
    OrderFormModel model(1, 1, 0);
    model.setFollowUps(&follow);
    DateSave saved;
    saved.setXwdm("028801");
    QVariantMap d = HandOver(saved);
    d["ZQCODE"] = "600000";
    d["ZQNAME"] = "浦发银行";
    model.SetZqInfo(d);
    EXPECT_EQ(model.text(OfControl::CodeField), "600000");
    EXPECT_EQ(model.text(OfControl::NameLabel), "浦发银行");
    EXPECT_EQ(model.saveDate.xwdm(), "028801");
    EXPECT_EQ(follow.calls, QStringList({"QueryGpInfo"}));

    // The look-up took the code: a second hand-over with another row is
    // ignored whole.
    model.m_strzqdm = "600000";
    saved.setXwdm("099900");
    d = HandOver(saved);
    d["ZQCODE"] = "600000";
    d["ZQNAME"] = "别的名字";
    model.SetZqInfo(d);
    EXPECT_EQ(model.text(OfControl::NameLabel), "浦发银行");
    EXPECT_EQ(model.saveDate.xwdm(), "028801");
    EXPECT_EQ(follow.calls.size(), 1);

    // A five-character code is shown but not looked up.
    d["ZQCODE"] = "60000";
    model.SetZqInfo(d);
    EXPECT_EQ(model.text(OfControl::CodeField), "60000");
    EXPECT_EQ(follow.calls.size(), 1);
}

// The grid's record of a subscription row: name, price, lower limit, unit,
// upper limit, category (at that column), market, maximum, code; the
// Shenzhen, Shanghai and STAR quotas 4000, 5000 and 3000.
DateSave SubscriptionColumns(int category) {
    DateSave saved;
    saved.setM_nxgsg_nameindex(0);
    saved.setM_nxgsg_sgjgindex(1);
    saved.setM_nxgsg_sgxxindex(2);
    saved.setM_nxgsg_msgsindex(3);
    saved.setM_nxgsg_sgsxindex(4);
    saved.setM_nxgsg_zhlbindex(category);
    saved.setM_nxgsg_sclbindex(6);
    saved.setM_nxgsg_zdksindex(7);
    saved.setM_nzqdmindex(8);
    saved.setXgsg_ed_sz("4000");
    saved.setXgsg_ed_sh("5000");
    saved.setXgsg_ed_shkcb("3000");
    return saved;
}

struct QuotaCase {
    const char* name;
    const char* edition;
    QStringList row;
    bool star;
    const char* shown;
};

TEST(OrderFormState, SubscriptionRowsShowTheirMaximumByEdition) {
    const QStringList sh{"新股甲", "10.00", "1000", "1000", "10000", "1", "上海", "8000", "732001"};
    const QStringList noCategory{"新股乙", "10.00", "500", "500", "10000", "", "深圳A股", "8000", "002001"};
    const QuotaCase cases[] = {
        {"MERF Shanghai: the quota below the upper limit", "MERF", sh, false, "5000"},
        {"MERF STAR code: the STAR quota", "MERF", sh, true, "3000"},
        {"other edition: the maximum below the upper limit", "KIV", sh, false, "8000"},
    };
    for (const QuotaCase& c : cases) {
        ordertest::FakeMarket market;
        if (c.star) market.breeds["732001"] = "KCB";
        OrderFormModel model(24, 24, 0);
        model.setEdition(c.edition);
        model.setMarketInfo(&market);
        const DateSave saved = SubscriptionColumns(5);
        model.SyncSaveDate(HandOver(saved, c.row));
        model.ProcessQueryInfo();
        EXPECT_EQ(model.text(OfControl::MaxField), c.shown) << c.name;
        EXPECT_EQ(model.text(OfControl::NameLabel), c.row[0]) << c.name;
        EXPECT_EQ(model.text(OfControl::SgjgField), "10.00") << c.name;
        EXPECT_EQ(model.text(OfControl::SgsxField), "10000") << c.name;
        EXPECT_EQ(model.xgsgMSGS, 1000) << c.name;
        // The row is shown once: a second appearance empties the panel.
        model.ProcessQueryInfo();
        EXPECT_EQ(model.text(OfControl::NameLabel), "") << c.name;
        EXPECT_EQ(model.xgsgMSGS, 100) << c.name;
    }

    // Equal values show the quota (MERF) or the upper limit (others); a
    // row without a category column takes the market name ("深圳" gives
    // the Shenzhen quota).
    const struct {
        const char* edition;
        QStringList row;
        int category;
        const char* shown;
    } more[] = {
        {"MERF", QStringList{"x", "1", "1", "1", "5000", "1", "上海", "9", "600001"}, 5, "5000"},
        {"KIV", QStringList{"x", "1", "1", "1", "8000", "1", "上海", "8000", "600001"}, 5, "8000"},
        {"KUSN", noCategory, -1, "4000"},
    };
    for (const auto& c : more) {
        OrderFormModel model(24, 24, 0);
        model.setEdition(c.edition);
        const DateSave saved = SubscriptionColumns(c.category);
        model.SyncSaveDate(HandOver(saved, c.row));
        model.ProcessQueryInfo();
        EXPECT_EQ(model.text(OfControl::MaxField), c.shown) << c.edition;
    }
}

TEST(OrderFormState, CollateralRowShowsItsTransferableQuantityOnce) {
    OrderFormModel model(8, 8, 1);
    DateSave saved;
    saved.setM_nkmslindex(2);
    saved.setDBPHZ_ptgddm("A000000005");
    saved.setDBPHZ_zhlb("1");
    model.SyncSaveDate(HandOver(saved, {}, {"600000", "浦发银行", "1200", "A000000005"}));
    // Fewer than two ordinary codes: the grid's saved code is taken.
    EXPECT_EQ(model.saveDate.DBPHZ_ptgddm(), "A000000005");
    EXPECT_EQ(model.text(OfControl::PtGddmCombo), "A000000005");
    model.ProcessQueryInfo();
    EXPECT_EQ(model.text(OfControl::MaxField), "1200");
    model.ProcessQueryInfo();
    EXPECT_EQ(model.text(OfControl::MaxField), "");

    // A record without "saveDate" reads every column index as 0.
    model.SyncSaveDate(QVariantMap{{"arrayDataDBPHZ", QStringList{"600000", "x"}}});
    model.ProcessQueryInfo();
    EXPECT_EQ(model.text(OfControl::MaxField), "600000");
}

TEST(OrderFormState, CollateralAccountListsOfOneAndTwoEntries) {
    const auto entry = [](const char* gddm, const char* zhlb, const char* xw) {
        return QVariantMap{{"gddm", gddm}, {"zjzh", "20002"}, {"zhlb", zhlb}, {"xw", xw}};
    };
    OrderFormModel model(8, 8, 1);
    model.saveDate.setDBPHZ_ptgddm("KEPT");
    model.getDBPHZGDDMData({entry("0000000005", "0", "28001")}, "20002", "111111");
    EXPECT_TRUE(model.DBPHZGDDMArray.isEmpty()) << "one entry is not used";
    EXPECT_EQ(model.text(OfControl::PtGddmCombo), "");
    EXPECT_EQ(model.saveDate.DBPHZ_ptgddm(), "KEPT");
    EXPECT_EQ(model.saveDate.DBPHZ_dfkhh(), "20002");
    EXPECT_EQ(model.saveDate.DBPHZ_dfmm(), "111111");

    model.getDBPHZGDDMData({entry("0000000005", "0", "28001"), entry("A000000005", "1", "18001")}, "20002", "111111");
    EXPECT_EQ(model.DBPHZGDDMArray, QStringList({"深A 0000000005", "沪A A000000005"}));
    EXPECT_EQ(model.text(OfControl::PtGddmCombo), "深A 0000000005");
    EXPECT_EQ(model.saveDate.DBPHZ_ptgddm(), "0000000005");
    EXPECT_EQ(model.saveDate.DBPHZ_xw(), "28001");
    EXPECT_EQ(model.saveDate.DBPHZ_zhlb(), "0");

    // The grid's row of the Shanghai code picks the second entry.
    DateSave saved;
    saved.setDBPHZ_ptgddm("A000000005");
    saved.setDBPHZ_xw("18001");
    saved.setDBPHZ_zhlb("1");
    model.SyncSaveDate(HandOver(saved));
    EXPECT_EQ(model.text(OfControl::PtGddmCombo), "沪A A000000005");
    EXPECT_EQ(model.saveDate.DBPHZ_ptgddm(), "A000000005");
    // One that matches no entry changes nothing.
    saved.setDBPHZ_ptgddm("E999");
    model.SyncSaveDate(HandOver(saved));
    EXPECT_EQ(model.saveDate.DBPHZ_ptgddm(), "A000000005");
}

TEST(OrderFormState, AppearingResetsModesShareholderAndAsksAgain) {
    ordertest::FakeFollowUps follow;
    ordertest::FakeMarket market;
    OrderFormModel model(0, 0, 0);
    model.setFollowUps(&follow);
    model.setMarketInfo(&market);
    auto client = ordertest::account(false);
    auto a = std::make_shared<GDInfo>();
    a->setGddm("A000000001");
    a->setZhlb(1);
    auto b = std::make_shared<GDInfo>();
    b->setGddm("0000000001");
    b->setZhlb(0);
    client->setGdinfo({a, b});
    model.setClient(client);
    model.ngdIndex = 5;
    model.lastzqdm = "600000";
    model.m_bsjwtflag = true;
    model.m_nsjfsindex = 2;
    model.setText(OfControl::CodeField, "600000");
    model.onviewWillAppear();
    EXPECT_EQ(model.ngdIndex, 0) << "an index past the list resets to the first record";
    EXPECT_EQ(model.m_gdmx, a);
    EXPECT_EQ(model.inputSave.gddm, "A000000001");
    EXPECT_EQ(model.inputSave.accoutType, 1);
    EXPECT_EQ(model.text(OfControl::GddmCombo), "A000000001");
    EXPECT_FALSE(model.lastzqdm.has_value());
    EXPECT_FALSE(model.m_bsjwtflag);
    EXPECT_EQ(model.m_nsjfsindex, 0);
    EXPECT_EQ(model.priceModeText(), "限价委托");
    EXPECT_EQ(follow.calls, QStringList({"QueryGpInfo", "OnGetWcdbbl"}));

    // Another account active: the record stays.
    market.current = false;
    model.m_gdmx = b;
    model.onviewWillAppear2();
    EXPECT_EQ(model.m_gdmx, b);

    // Cash repayment asks the amounts owed, nothing else; the after-hours
    // screens take their one mode.
    ordertest::FakeFollowUps repayFollow;
    OrderFormModel repay(22, 22, 1);
    repay.setFollowUps(&repayFollow);
    repay.onviewWillAppear();
    EXPECT_EQ(repayFollow.calls, QStringList({"getXJHKData"}));
    OrderFormModel afterHours(28, 26, 0);
    afterHours.onviewWillAppear2();
    EXPECT_TRUE(afterHours.bkcbflag);
    EXPECT_EQ(afterHours.priceModeText(), "盘后定价委托");
    EXPECT_EQ(afterHours.m_nsjwtfsdm, 10);
}

TEST(OrderFormState, APricePickedElsewhere) {
    OrderFormModel model(0, 0, 0);
    model.ChangeWtPrice("12.34");
    EXPECT_EQ(model.text(OfControl::PriceField), "12.34");
    model.m_bsjwtflag = true;
    model.ChangeWtPrice("9.99");
    EXPECT_EQ(model.text(OfControl::PriceField), "12.34") << "ignored in a market mode";
    model.bkcbflag = true;
    model.ChangeWtPrice("9.99");
    EXPECT_EQ(model.text(OfControl::PriceField), "9.99") << "a STAR security keeps its protective price";
}

}  // namespace
