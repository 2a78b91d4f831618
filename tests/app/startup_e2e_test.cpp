// End to end: the program's start-up against the local market in this
// process, from a home folder unpacked by the start-up itself. The main
// window shows with its pages, the bottom bar draws four index quotes from
// the market, both skins colour the window (the quote page's strip as if
// built in the skin switched to), and closing the window lets
// everything go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/IndexQuoteBarView.h"
#include "app/KivAppDelegate.h"
#include "app/FrameTitleBarView.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "app/KivTabViewController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "support/bundle_version.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kStartupE2eWaitMs = 30000;

// The shipped home pointed at the market, with the quote cluster "100"
// renamed away: the engine's table then holds no cluster for the quote
// session.
class NoQuoteClusterDelegate : public marketrig::MarketDelegate {
public:
    using marketrig::MarketDelegate::MarketDelegate;
    void OnUnZipOK() override {
        QFile file(kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/taapi.xml"));
        QByteArray text;
        if (file.open(QIODevice::ReadOnly)) text = file.readAll();
        file.close();
        renamed = text.contains("<Cluster ID=\"100\"");
        text.replace("<Cluster ID=\"100\"", "<Cluster ID=\"190\"");
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) renamed = false;
        file.close();
        marketrig::MarketDelegate::OnUnZipOK();
    }
    bool renamed = false;
};

QColor PixelOf(QWidget* window, QPoint at) {
    QImage image(window->size(), QImage::Format_ARGB32);
    window->render(&image);
    return image.pixelColor(at);
}

// The shown quote page's tab strip draws exactly as the strip of the same
// page built afresh in the skin now set.
void ExpectStripAsBuiltAfresh(KivAppDelegate& delegate, KivAppMainWindowController& main) {
    // The quote page is the quote composite; its tab container holds the
    // lists.
    auto* page = dynamic_cast<kiv::screens::KivHqComboController*>(main.currentScreen());
    ASSERT_NE(page, nullptr);
    auto* shown = dynamic_cast<KivTabViewController*>(page->m_tabvc());
    ASSERT_NE(shown, nullptr);
    const std::unique_ptr<KivMacBaseViewController> built =
        delegate.CreateViewControllerOfClass("KivTabViewController", shown->iteminfo(), std::nullopt);
    auto* fresh = dynamic_cast<KivTabViewController*>(built.get());
    ASSERT_NE(fresh, nullptr);
    fresh->view()->resize(shown->view()->size());
    ASSERT_NE(shown->segment(), nullptr);
    ASSERT_NE(fresh->segment(), nullptr);
    const QImage image = shown->segment()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image == fresh->segment()->grab().toImage());
}

TEST(StartUpEndToEnd, MainWindowWithFourIndexQuotesThenACleanClose) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    const QString version = kivtest::FreshBundleVersion();
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        delegate.setBundleVersion(version);
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kStartupE2eWaitMs));
        EXPECT_EQ(delegate.repointError(), QString());
        EXPECT_FALSE(delegate.GetTradeLoginWindow()->isVisible()) << "the login window let the user through";

        EXPECT_EQ(kiv::platform::recordedHomeVersion(kiv::platform::paths::cachesFolder()), version);
        EXPECT_EQ(delegate.version().verMajor, version.section(u'.', 0, 0).toULongLong());
        EXPECT_EQ(delegate.version().verMinor, version.section(u'.', 1, 1).toULongLong());
        const QVariantMap quotes = delegate.m_dicClusterGroup().value("100").toMap();
        EXPECT_EQ(quotes.value("Name").toString(), "行情主站");
        EXPECT_FALSE(quotes.value("100").toList().isEmpty());

        KivAppMainWindowController* main = delegate.appMainWindowController();
        MainFrameWindow* window = main->window();
        window->resize(1280, 720);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(main->tabBar()->items().size(), 6u);
        ASSERT_NE(main->currentScreen(), nullptr) << "the quote page is built";

        auto* bar = dynamic_cast<IndexQuoteBarView*>(window->bottomBar());
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->model().DrawnEntries().size() == 4; }, kStartupE2eWaitMs))
            << "drawn: " << bar->model().DrawnEntries().join(",").toStdString();
        EXPECT_TRUE(alerts.records().empty());

        // The selected page button in each skin.
        const QPoint button(35, 30 + 35);
        KivMacTabBarItem* first = main->tabBar()->items()[0];
        const QColor black = PixelOf(window, button);
        EXPECT_EQ(black, first->bkgroundColorSel);
        delegate.OnSysSet_Whiteface();
        const QColor white = PixelOf(window, button);
        EXPECT_EQ(white, first->bkgroundColorSel);
        ExpectStripAsBuiltAfresh(delegate, *main);
        // The shipped skins' colours.
        EXPECT_EQ(KivColorSet::sharedInstance().SkinCount(), 2u);
        EXPECT_EQ(black, QColor(58, 92, 160));
        EXPECT_EQ(white, QColor(26, 92, 178));
        delegate.OnSysSet_Blackface();

        window->close();
        EXPECT_FALSE(window->isVisible());
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
}

// Without the quote cluster no open can succeed: "独立行情" gets the "行情"
// alert once, the login window stays and its road can be taken again.
TEST(StartUpEndToEnd, WithoutTheQuoteClusterTheQuoteAlertShowsOnce) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    {
        NoQuoteClusterDelegate delegate(rig->QuotePort());
        // A version of its own: the shipped home is unpacked afresh even
        // after another start-up in this process.
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.records().empty(); }, kStartupE2eWaitMs));
        ASSERT_TRUE(delegate.renamed);
        EXPECT_EQ(delegate.repointError(), QString());
        EXPECT_FALSE(delegate.m_dicClusterGroup().contains("100"));

        EXPECT_EQ(alerts.records()[0].request.messageText, "行情");
        EXPECT_EQ(alerts.records()[0].request.informativeText, "服务器分组未配置。");
        QTest::qWait(1500);
        EXPECT_EQ(alerts.records().size(), 1u);
        EXPECT_FALSE(shown) << "no main window without quotes";
        EXPECT_TRUE(delegate.GetTradeLoginWindow()->isVisible());
        EXPECT_EQ(rig->QuoteServer()->GetOpenCount(), 0);
        delegate.GetTradeLoginWindow()->hide();
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
}

// The title strip shows the title of the page on screen, at once when the
// page changes: the trading page's "交易" never stays on another page, and
// a page's security is never another page's.
TEST(StartUpEndToEnd, TheTitleStripFollowsThePageAtOnce) {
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kStartupE2eWaitMs));
        KivAppMainWindowController* main = delegate.appMainWindowController();
        MainFrameWindow* window = main->window();
        window->resize(1280, 720);
        FrameTitleBarView* title = window->titleBar();
        // The quote page names the security its panels show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->m_ntitleflag() == 1; }, kStartupE2eWaitMs));
        const QString quotePage = title->strtitle();
        ASSERT_FALSE(quotePage.contains(QStringLiteral("000002")));

        delegate.SWitchGg(QStringLiteral("000002"), 0);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return title->strtitle().contains(QStringLiteral("000002")); }, kStartupE2eWaitMs));
        const std::uint64_t singleStockPage = main->tabBar()->selecteIndex();
        main->SwitchHq();
        EXPECT_EQ(title->strtitle(), quotePage) << "the quote page's own security, at once";
        // The hidden single-stock page's panel posts a new title (as its
        // refresh does): kept for it, not shown.
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            kiv::notifications::MSG_GGHQ_TITLE, QVariant::fromValue<QObject*>(main->screenAt(singleStockPage)),
            {{"ZQVIEWFLAG", "1"},
             {"ZQNAME", "万科Ａ"},
             {"ZQCODE", "000002"},
             {"KCB", "0"},
             {"RZRQ", "0"},
             {"FKBCXG", "0"}});
        EXPECT_EQ(title->strtitle(), quotePage);
        main->SWitchGg2();
        EXPECT_EQ(title->strtitle(), QStringLiteral("万科Ａ   000002   ")) << "the page's newest title";

        main->SwitchJy();
        EXPECT_EQ(title->strtitle(), QStringLiteral("交易"));
        EXPECT_EQ(title->m_ntitleflag(), 0);
        main->SwitchHq();
        EXPECT_NE(title->strtitle(), QStringLiteral("交易")) << "not kept after the trading page";
        EXPECT_FALSE(title->strtitle().contains(QStringLiteral("000002")));
        // One rule places every title: centred over the page's area.
        const QRectF frame = title->getTitleFrame();
        EXPECT_NEAR(frame.center().x(),
                    TitleLineX(0, title->width(), delegate.GetGgTitlex(), frame.width()) + frame.width() / 2, 0.5);
        window->close();
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
}

// Closing the main window ends the program even with the keyboard wizard
// and a message box open; both stay in front of the main window while it
// is there, and the wizard takes the first keys typed.
TEST(StartUpEndToEnd, ClosingTheMainWindowEndsTheProgramWithTheWizardAndABoxOpen) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        int ended = 0;
        delegate.setTerminator([&] { ++ended; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kStartupE2eWaitMs));
        KivAppMainWindowController* main = delegate.appMainWindowController();
        MainFrameWindow* window = main->window();
        QApplication::setActiveWindow(window);

        // The wizard as the watch-list's "+" calls it up (no character
        // typed yet): the first keys typed go into its search.
        delegate.PopKeyGuy(1, QStringLiteral("zxg"), QString());
        QWidget* wizard = main->webWindow();
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(wizard->isVisible());
        EXPECT_EQ(wizard->parentWidget(), window) << "kept in front of the main window";
        // The window takes the keys once it is active; its focus is in the
        // search field from the start.
        auto* field = qobject_cast<QLineEdit*>(wizard->focusWidget());
        ASSERT_NE(field, nullptr) << "the search field has the focus";
        QTest::keyClicks(wizard->focusWidget(), QStringLiteral("600"));
        EXPECT_EQ(field->text(), QStringLiteral("600"));

        // A box of the trading core, meant for the hidden login window.
        kiv::platform::AlertPresenter::install(nullptr);
        kiv::platform::AlertRequest box;
        box.messageText = QStringLiteral("演示证券");
        box.informativeText = QStringLiteral("交易连接已断开");
        box.window = delegate.GetTradeLoginWindow();
        kiv::platform::AlertPresenter::current().present(box, nullptr);
        QWidget* shownBox = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->inherits("QMessageBox") && widget->isVisible()) shownBox = widget;
        ASSERT_NE(shownBox, nullptr);
        EXPECT_EQ(shownBox->window()->parentWidget(), window) << "in front of the main window, not the hidden one";

        window->close();
        EXPECT_EQ(ended, 1) << "the program ends";
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible())
                << "left open: " << widget->metaObject()->className() << " " << widget->windowTitle().toStdString();
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
}

}  // namespace
