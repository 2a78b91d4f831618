// The trading page as the program registers it: the tab container's bar
// stops where the account list at the top right begins, so the list
// covers no tab, whatever the page's width.
#include <gtest/gtest.h>

#include "app/KivTabViewController.h"
#include "app/KivTradingPageModule.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/common/widgets/IndicatorTabStrip.h"

namespace {

// The ordinary page with the shipped layout's seven tabs.
KivItemInfoPtr OrdinaryPage() {
    auto page = std::make_shared<KivItemInfo>();
    page->setItemID(QStringLiteral("PTJYCOMBO"));
    for (const char* title : {"买入", "卖出", "撤单", "持仓", "查询", "银证转账", "资金账户"}) {
        auto tab = std::make_shared<KivItemInfo>();
        tab->setType(QStringLiteral("JyURL"));
        tab->setTitle(QString::fromUtf8(title));
        tab->setParentItem(page);
        page->appendChildItem(tab);
    }
    return page;
}

TEST(TradingPageTabs, TheAccountListCoversNoTab) {
    KivJyCoreV2 core;
    KivJyComboParts parts;
    parts.makeTabs = &KivTradingPageTabs;
    KivJyComboController page(nullptr, OrdinaryPage(), std::nullopt, parts, core);
    page.view()->show();
    auto* tabs = dynamic_cast<KivTabViewController*>(page.m_tabvc());
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(tabs->segment(), nullptr);
    for (const int width : {1400, 1000, 760}) {
        SCOPED_TRACE(width);
        page.view()->resize(width, 600);
        page.viewDidLayout();
        const QRect combo = page.m_loginzhCombo()->geometry();
        ASSERT_EQ(combo, QRect(width - 250, 0, 250, 26));
        const QRect bar = tabs->segment()->geometry().translated(tabs->view()->pos());
        EXPECT_EQ(bar.x(), 0);
        EXPECT_EQ(bar.x() + bar.width(), combo.x()) << "the bar ends where the list begins";
        EXPECT_LE(7 * tabs->segment()->segmentWidth(), bar.width()) << "every tab lies on the bar";
        EXPECT_EQ(tabs->childArea().width(), width) << "the trading screens keep the whole width";
    }
}

}  // namespace
