// End to end: the composite pages of the shipped screen layout in the
// program started against the local market: the quote composite following
// a picked row, the single-stock composite for a Shanghai stock opened by a
// switch to a security, the multi-security panel over the demo watch-list
// and the observation page with its zones filled.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QtTest/QTest>

#include "CurrentScreen.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivObserveCellView.h"
#include "app/KivObserveViewController.h"
#include "app/KivTabViewController.h"
#include "app/MainFrameWindow.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/screens/KivDgtlController.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "quote/screens/KivGpTitleView.h"
#include "quote/screens/KivQuoteComposites.h"
#include "quote/screens/KivZstView.h"
#include "support/bundle_version.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/AlertPresenter.h"

using namespace kiv::screens;

namespace {

constexpr int kCompositeWaitMs = 30000;

using apptest::Current;

KivMultiStockViewController* ListOf(KivMacBaseViewController* zone) {
    auto* mg = dynamic_cast<KivMGViewController*>(zone);
    return dynamic_cast<KivMultiStockViewController*>(mg ? mg->m_multiStockView() : nullptr);
}

TEST(CompositeMarket, PagesShowTheMarket) {
    // The charts save the user's chart settings; the test leaves none it
    // did not find.
    const QString settings = KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist"));
    const bool hadSettings = QFileInfo::exists(settings);
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kCompositeWaitMs));
        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1400, 900);

        // The quote composite: its lists on the left, the pane following
        // the row picked.
        auto* hq = Current<KivHqComboController>(delegate);
        ASSERT_NE(hq, nullptr) << "the first page is the quote composite";
        auto* hqTabs = dynamic_cast<KivTabViewController*>(hq->m_tabvc());
        ASSERT_NE(hqTabs, nullptr);
        KivMultiStockViewController* list = ListOf(hqTabs->slotAt(0));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->multiStockItems().array().size() > 2; }, kCompositeWaitMs));
        EXPECT_EQ(hq->m_gginfovc()->view()->width(), 350);
        const QVariantMap picked = list->multiStockItems().array().at(1).toMap();
        hqTabs->vcdelegate()->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", picked}});
        EXPECT_EQ(hq->m_gginfovc()->m_ggdict().value("ZQCODE"), picked.value("ZQCODE"));

        // The observation page among the quote lists: its zones fill.
        int observeAt = -1;
        for (int i = 0; i < hqTabs->slotCount() && observeAt < 0; ++i)
            if (hqTabs->iteminfo()->childItems()->at(i)->itemID() == "HQ_OBSERVE") observeAt = i;
        ASSERT_GE(observeAt, 0);
        hqTabs->SelectIndex(observeAt);
        auto* observe = dynamic_cast<KivObserveViewController*>(hqTabs->slotAt(observeAt));
        ASSERT_NE(observe, nullptr);
        ASSERT_EQ(observe->m_viewarr().size(), 4u) << "the four zones of the shipped page";
        for (const auto& block : observe->m_viewarr()) {
            KivMultiStockViewController* zone = block->stockView();
            EXPECT_TRUE(QTest::qWaitFor([&] { return zone->multiStockItems().array().size() >= 1; }, kCompositeWaitMs))
                << block->titleTextField()->text().toStdString();
        }

        // A switch to a Shanghai stock opens the single-stock composite on
        // the recently viewed list.
        main->SWitchGg("601762", 1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Current<KivGgComboController>(delegate) != nullptr; }, kCompositeWaitMs));
        auto* gg = Current<KivGgComboController>(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gg->m_gginfovc()->m_ggdict().value("ZQCODE").toString() == "601762"; },
                                    kCompositeWaitMs));
        EXPECT_EQ(gg->centre(), GgCentre::Charts);
        auto* charts = dynamic_cast<KivFxZstViewController*>(gg->m_zsfxtvc());
        ASSERT_NE(charts, nullptr);
        EXPECT_EQ(charts->m_ezst()->m_zqdm(), "601762");
        EXPECT_EQ(gg->m_tabvc2()->view()->width(), 300);
        EXPECT_EQ(gg->m_gginfovc()->view()->width(), 350);
        EXPECT_GT(gg->m_tabvc()->view()->height(), 0) << "the pages under the charts";
        EXPECT_EQ(gg->m_tabvc()->view()->geometry().bottom(), gg->view()->height() - 1);

        // The watch-list page's panel fills from the demo watch-list.
        main->SWitchZxg();
        auto* zxgPage = Current<KivTabViewController>(delegate);
        ASSERT_NE(zxgPage, nullptr);
        EXPECT_NE(dynamic_cast<KivZxgComboController*>(zxgPage->slotAt(0)), nullptr);
        zxgPage->SelectIndex(1);
        auto* panel = dynamic_cast<KivDgtlController*>(zxgPage->slotAt(1));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->m_nfxzstNum(), 12);
        // The default group comes first; on a fresh start it is the demo
        // watch-list's twelve securities.
        const QVariantList zxg =
            delegate.GetSessionMgr()->OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", "zxg"}}).toList();
        ASSERT_FALSE(zxg.isEmpty()) << "the watch-list's default group";
        if (zxg.size() >= 12) {
            EXPECT_EQ(panel->zxgarr().size(), 12);
        }
        for (int k = 0; k < std::min<int>(12, static_cast<int>(zxg.size())); ++k) {
            const QString code = zxg[k].toList().value(1).toString();
            EXPECT_EQ(panel->zxgarr().value(k).toMap().value("ZQCODE").toString(), code) << k;
            auto* cell = dynamic_cast<KivFxZstViewController*>(panel->m_zsfxtarr()[static_cast<std::size_t>(k)].get());
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->m_titleview()->m_zqcode(), code) << k;
        }

        // Shown, the panel's cells follow the market: its clock runs on and
        // the first cell's title line comes to the market's new price.
        if (!zxg.isEmpty()) {
            auto* cell = dynamic_cast<KivFxZstViewController*>(panel->m_zsfxtarr()[0].get());
            ASSERT_NE(cell, nullptr);
            const market::Security* security = rig->Universe().Find(zxg[0].toList().value(0).toInt(),
                                                                    zxg[0].toList().value(1).toString().toStdString());
            ASSERT_NE(security, nullptr);
            const int later = bridgetest::MarketRig::kMorning + 1800;
            const float before = rig->Data()
                                     .QuoteAt(*security, market::MarketTime{bridgetest::MarketRig::kDay,
                                                                            bridgetest::MarketRig::kMorning})
                                     .m_fLast;
            const float after =
                rig->Data().QuoteAt(*security, market::MarketTime{bridgetest::MarketRig::kDay, later}).m_fLast;
            const QString price = QString::number(after, 'f', security->m_nDecimals);
            ASSERT_NE(QString::number(before, 'f', security->m_nDecimals), price) << "the market moves in half an hour";
            rig.SetTime(later);
            EXPECT_TRUE(QTest::qWaitFor([&] { return cell->m_titleview()->m_gghqlabel()->text().startsWith(price); },
                                        kCompositeWaitMs))
                << cell->m_titleview()->m_gghqlabel()->text().toStdString() << " for " << price.toStdString();
        }

        main->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
    if (!hadSettings) QFile::remove(settings);
}

}  // namespace
