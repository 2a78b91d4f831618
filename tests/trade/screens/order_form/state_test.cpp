#include <gtest/gtest.h>

#include "trade/screens/order_form/ETradeWTView.h"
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
