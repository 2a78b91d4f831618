// End to end: the quote page's market list in the program started against
// the local market. Its first zone fills with the market's rows, and a
// switch of skin repaints the list's rows in the new skin's colours.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivTabViewController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "app/MainFrameWindow.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kMainListE2eWaitMs = 30000;

// The background of a row's cell as the table draws it: the row's top
// left corner, clear of its text and of the lines under it.
QColor RowBackground(NSRightClickSelTableView& table, int row) {
    const QImage image = table.viewport()->grab().toImage();
    return image.pixelColor(1, table.rowViewportPosition(row) + 2);
}

// The list of the quote page's first zone, once the main window shows.
KivMultiStockViewController* QuotePageList(KivAppDelegate& delegate) {
    auto* combo = dynamic_cast<kiv::screens::KivHqComboController*>(delegate.appMainWindowController()->currentScreen());
    auto* page = dynamic_cast<KivTabViewController*>(combo ? combo->m_tabvc() : nullptr);
    auto* zone = dynamic_cast<KivMGViewController*>(page ? page->slotAt(0) : nullptr);
    return dynamic_cast<KivMultiStockViewController*>(zone ? zone->m_multiStockView() : nullptr);
}

QColor SkinBackColour() { return toQColor(KivColorSet::sharedInstance().GetColor("SCGrid", "BackColor")); }
QColor SkinNameColour() { return toQColor(KivColorSet::sharedInstance().GetColor("SCGrid", "NameColor")); }

// The colour the table draws a row's name in (the first column).
QColor NameColour(NSRightClickSelTableView& table, int row) {
    return table.model()->data(table.model()->index(row, 0), Qt::ForegroundRole).value<QColor>();
}

TEST(MainWindowList, TheQuotePageListFillsFromTheMarketAndFollowsTheSkin) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        // A version of its own: the start-up tests of this program unpack the
        // shipped home afresh after this one.
        delegate.setBundleVersion(QStringLiteral("9.6"));
        KivMultiStockViewController* list = nullptr;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { list = QuotePageList(delegate); });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list != nullptr; }, kMainListE2eWaitMs)) << "the quote page shows its list";
        ASSERT_TRUE(list->m_cellData());
        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1280, 720);

        NSRightClickSelTableView* table = list->tableView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() > 2; }, kMainListE2eWaitMs))
            << "rows in the quote page's list: " << table->model()->rowCount();
        EXPECT_EQ(list->multiStockItems().array().size(), list->multiStockItems().GetPageSie());
        const QVariantMap first = list->multiStockItems().array().first().toMap();
        EXPECT_FALSE(first.value("ZQCODE").toString().isEmpty());
        EXPECT_FALSE(first.value("ZQNAME").toString().isEmpty());

        const QColor black = SkinBackColour();
        const QColor blackName = SkinNameColour();
        EXPECT_EQ(RowBackground(*table, 2), black);
        EXPECT_EQ(NameColour(*table, 2), blackName);
        delegate.OnSysSet_Whiteface();
        const QColor white = SkinBackColour();
        ASSERT_NE(white, black);
        ASSERT_NE(SkinNameColour(), blackName);
        EXPECT_EQ(RowBackground(*table, 2), white);
        EXPECT_EQ(table->palette().color(QPalette::Base), white);
        EXPECT_EQ(NameColour(*table, 2), SkinNameColour()) << "the shown row's name in the white skin's colour";
        delegate.OnSysSet_Blackface();
        EXPECT_EQ(RowBackground(*table, 2), black);
        EXPECT_EQ(NameColour(*table, 2), blackName);

        main->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    kiv::platform::AlertPresenter::install(nullptr);
}

}  // namespace
