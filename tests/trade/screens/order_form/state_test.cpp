#include <gtest/gtest.h>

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
