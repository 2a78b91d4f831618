// End to end: the watch-list page of the program started against the local
// market in this process, through a market outage: every row keeps its
// name, and its figures are the last known ones drawn as stale (or "--"
// for a row never quoted).
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/core/KivZXGManager.h"
#include "support/bundle_version.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// Records names, prices and changes while quotes arrive, then stops the market, adds a security
// and reopens the page to compare its rows with the record. The order matters: figures are
// recorded only once each row has a price, and the security is added only after the link is known
// to be down. The limit, in milliseconds, applies to each wait separately.
constexpr int kOutageWaitMs = 30000;

// The watch-list's table on the page: the one headed 名称, 代码.
QAbstractItemModel* WatchListRows(QWidget* page) {
    // The page may hold several tables of this type, so the headers and visibility pick the right
    // one. Null means that it is not there yet, which lets a caller poll.
    for (auto* table : page->findChildren<NSRightClickSelTableView*>()) {
        QAbstractItemModel* model = table->model();
        if (model && model->columnCount() > 3 && model->headerData(0, Qt::Horizontal).toString() == "名称" &&
            model->headerData(1, Qt::Horizontal).toString() == "代码" && table->isVisible())
            return model;
    }
    return nullptr;
}

int ColumnNamed(QAbstractItemModel* model, const QString& name) {
    // Compares the start of the header, so text after the name does not prevent a match. The first
    // match wins, and -1 means none.
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().startsWith(name)) return c;
    return -1;
}

TEST(WatchListOutageEndToEnd, RowsKeepTheirNamesAndShowTheirLastFiguresAsStale) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    // The link state is shared by the whole process. A "down" left from an earlier test would end
    // the wait for the outage at once.
    QuoteLinkState::shared().reset();
    bridgetest::MarketRig rig;
    {
        // The inner block destroys the delegate before the session manager is shut down and while
        // the rig still exists.
        marketrig::MarketDelegate delegate(rig->QuotePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        // Connected before launch, so a signal sent during launch is not missed.
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kOutageWaitMs));
        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1280, 720);
        main->SWitchZxg();
        QWidget* page = main->currentScreen()->view();
        QAbstractItemModel* rows = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (rows = WatchListRows(page)) != nullptr; }, kOutageWaitMs));
        const int price = ColumnNamed(rows, "现价"), change = ColumnNamed(rows, "涨幅");
        ASSERT_GE(price, 0);
        ASSERT_GE(change, 0);
        const int count = rows->rowCount() - 1;  // and the "+" row
        ASSERT_GT(count, 3);
        // Without this wait a "--" could be recorded as a last known figure, and the later
        // comparison would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (int r = 0; r < count; ++r)
                    if (rows->index(r, price).data().toString() == "--") return false;
                return true;
            },
            kOutageWaitMs))
            << "no quotes";
        // Parallel lists: one index gives the name, price and change of the same row.
        QStringList names, prices, changes;
        for (int r = 0; r < count; ++r) {
            names.append(rows->index(r, 0).data().toString());
            prices.append(rows->index(r, price).data().toString());
            changes.append(rows->index(r, change).data().toString());
            ASSERT_FALSE(names.back().isEmpty()) << "row " << r;
        }

        // A security added just before the outage, by the spirit that
        // found it: its name comes with it.
        const market::Security& star = [&]() -> const market::Security& {
            // rfind from position 0 matches only at the start: "688981" fits, "600688" does not.
            // The reference points into the rig's universe and is still used after Stop.
            for (const market::Security& s : rig->Universe().All())
                if (s.m_strCode.rfind("688", 0) == 0 && s.m_kind == market::Kind::kStock) return s;
            return rig->Universe().All().front();
        }();
        const QString starName = QString::fromStdString(star.m_strName);
        rig->Stop();
        ASSERT_TRUE(QTest::qWaitFor([] { return QuoteLinkState::shared().down(); }, kOutageWaitMs))
            << "the outage is not noticed";
        ASSERT_TRUE(KivZXGManager::AddZXG(ZXGSessionOf(&delegate), QString::fromStdString(star.m_strCode),
                                          star.m_nSetcode, starName, QStringLiteral("zxg")));
        // Away and back: the page asks its rows again, with no answer.
        main->SwitchHq();
        main->SWitchZxg();
        // Looked up again, as the page shown after switching may not use the earlier model.
        rows = WatchListRows(main->currentScreen()->view());
        ASSERT_NE(rows, nullptr);
        // With 7 securities before, the model must now have 9 rows: 8 securities and the "+" row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() - 1 == count + 1; }, kOutageWaitMs));
        int starRow = -1;
        for (int r = 0; r < count + 1; ++r) {
            const QString name = rows->index(r, 0).data().toString();
            EXPECT_FALSE(name.isEmpty()) << "row " << r << " has no name";
            if (rows->index(r, 1).data().toString() == QString::fromStdString(star.m_strCode)) {
                starRow = r;
                continue;
            }
            // Matched by name, since the added row may shift the others: old row 0 may now be row
            // 1, yet its name still leads to index 0.
            const int was = names.indexOf(name);
            ASSERT_GE(was, 0) << name.toStdString();
            EXPECT_EQ(rows->index(r, price).data().toString(), prices[was]) << name.toStdString();
            EXPECT_EQ(rows->index(r, change).data().toString(), changes[was]) << name.toStdString();
            EXPECT_EQ(rows->index(r, price).data(Qt::ForegroundRole).value<QColor>(), StaleQuoteColour())
                << "not marked stale: " << name.toStdString();
            EXPECT_NE(rows->index(r, 0).data(Qt::ForegroundRole).value<QColor>(), StaleQuoteColour())
                << "the name is not a figure";
        }
        ASSERT_GE(starRow, 0);
        EXPECT_TRUE(rows->index(starRow, 0).data().toString().startsWith(starName));
        // Never quoted: no figure at all.
        for (int c = 2; c < rows->columnCount(); ++c)
            EXPECT_EQ(rows->index(starRow, c).data().toString(), "--")
                << rows->headerData(c, Qt::Horizontal).toString().toStdString();

        main->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    // The presenter is a local object, so it is uninstalled before its pointer would dangle.
    kiv::platform::AlertPresenter::install(nullptr);
}

}  // namespace
