// End to end: the quote page's market list in the program started against
// the local market. Its first zone fills with the market's rows, a switch of
// skin repaints the list's rows in the new skin's colours, and the keys reach
// every row of the zone, both exchanges' A-shares.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSet>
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
#include "support/bundle_version.h"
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
    auto* combo =
        dynamic_cast<kiv::screens::KivHqComboController*>(delegate.appMainWindowController()->currentScreen());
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
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        KivMultiStockViewController* list = nullptr;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { list = QuotePageList(delegate); });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list != nullptr; }, kMainListE2eWaitMs))
            << "the quote page shows its list";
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

TEST(MainWindowList, TheFirstZoneHoldsBothExchangesAndTheKeysReachItsLastRow) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        // A version of its own, as above.
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shownWindow = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shownWindow = true; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownWindow; }, kMainListE2eWaitMs));
        KivMultiStockViewController* list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (list = QuotePageList(delegate)) != nullptr; }, kMainListE2eWaitMs))
            << "the quote page shows its list";
        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1280, 720);
        NSRightClickSelTableView* table = list->tableView();
        QAbstractItemModel* model = table->model();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > 2; }, kMainListE2eWaitMs));

        QSet<QString> ashares;
        QSet<int> exchanges;
        for (const market::Security& s : rig->Universe().All())
            if (s.m_kind == market::Kind::kStock && s.IsAShareMarket()) {
                ashares.insert(QString::fromStdString(s.m_strCode));
                exchanges.insert(s.m_nSetcode);
            }
        ASSERT_EQ(exchanges.size(), 2);
        EXPECT_EQ(model->rowCount(), ashares.size()) << "沪深A股: a row for each A-share of both exchanges";

        int code = -1, price = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (list->headerTitle(c) == QStringLiteral("代码")) code = c;
            if (list->headerTitle(c) == QStringLiteral("现价")) price = c;
        }
        ASSERT_GE(code, 0);
        ASSERT_GE(price, 0);
        const auto shown = [&](int row, int column) { return model->data(model->index(row, column)).toString(); };

        // The selected row shows in the skin's selection colour.
        ASSERT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);
        EXPECT_EQ(RowBackground(*table, 0),
                  toQColor(KivColorSet::sharedInstance().GetColor("SCGrid", "BackColor_Sel")));
        EXPECT_EQ(RowBackground(*table, 2), SkinBackColour());

        // End on the focused table: the last row is selected and scrolled to,
        // whole below the header, and fills with the market's quote.
        main->window()->activateWindow();
        table->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(table); },
                                    kMainListE2eWaitMs))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        const int last = model->rowCount() - 1;
        EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), last);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(last, code).isEmpty(); }, kMainListE2eWaitMs))
            << "the last page comes";
        EXPECT_TRUE(ashares.contains(shown(last, code))) << shown(last, code).toStdString();
        const int top = table->rowAt(0);
        EXPECT_EQ(table->rowViewportPosition(top), 0) << "the top row stands whole below the header";
        const int setcode = shown(last, code).startsWith(QLatin1Char('6')) ? market::kSH : market::kSZ;
        const market::Security* security = rig->Universe().Find(setcode, shown(last, code).toStdString());
        ASSERT_NE(security, nullptr);
        const market::Quote quote = rig->Data().QuoteAt(
            *security, market::MarketTime{bridgetest::MarketRig::kDay, bridgetest::MarketRig::kMorning});
        if (quote.m_fLast > 0) {
            EXPECT_EQ(shown(last, price), QString::number(quote.m_fLast, 'f', security->m_nDecimals));
        }

        // Up moves on from there, Home goes back to the top gainer.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), last - 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(0, code).isEmpty(); }, kMainListE2eWaitMs));
        main->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    kiv::platform::AlertPresenter::install(nullptr);
}

}  // namespace
