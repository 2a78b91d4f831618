// End to end: the left column of the main window as the program builds it
// from the shipped layout, against the local market with the demo account
// logged in. The ordinary and the credit trading pages share the title
// "交易" and show their images: each button still names its own page when
// pointed at, and no two buttons give the same name.
#include "TradePageRig.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivMacTabBar.h"

namespace {

using tradepagetest::TradePageRig;

class LeftColumn : public TradePageRig {};

TEST_F(LeftColumn, NamesEachTradingPageApart) {
    Launch();
    if (HasFatalFailure()) return;
    KivMacTabBar* bar = delegate->appMainWindowController()->tabBar();
    ASSERT_NE(bar, nullptr);
    QStringList trading;
    QStringList names;
    for (const KivMacTabBarItem* item : bar->items()) {
        names << item->toolTip();
        EXPECT_EQ(item->accessibleName(), item->toolTip()) << item->tag;
        if (item->itemTitle == QStringLiteral("交易")) trading << item->toolTip();
    }
    EXPECT_EQ(trading, (QStringList{QStringLiteral("普通交易"), QStringLiteral("融资融券")}));
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
