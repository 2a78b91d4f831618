// End to end: the chip distribution and the formula editor on the
// single-stock page as the program ships. The page lays its K-line chart out
// vertically, which offers no "筹码" switch (only the landscape layout does):
// the switch takes no room and the chip panel stays off until its action runs,
// which switches it on and off. The title of the indicator pane opens the
// chooser, whose "指标编辑" segment offers "+ 新建指标", which opens the formula
// editor's window. The chart keeps its chooser, which takes the skin in
// force each time it is shown.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QtTest/QTest>

#include "CurrentScreen.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "charts/indicators/EChipView.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/KivSelFxtZbViewCell.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtLabelBoard.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "support/bundle_version.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

constexpr int kKlineEntryWaitMs = 60000;

EKivFxtView* ShownKlineIn(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<EKivFxtView*>(widget); view && view->isVisible()) return view;
    return nullptr;
}

template <class T>
T* ShownWidgetOfType() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible()) return found;
    return nullptr;
}

QWidget* ShownTopWindowTitled(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == title) return widget;
    return nullptr;
}

// Starts the program on the market as the user does and opens the stock's
// single-stock page in the black skin the program starts in; the page opens
// on the time-share chart, and the user picks the daily K-line on its
// period bar. kline is the chart once its bars, its 筹码 switch and its
// indicator pane's title are there.
void OpenDailyKline(marketrig::MarketDelegate& delegate, const market::Security& stock, EKivFxtView*& kline) {
    delegate.setBundleVersion(kivtest::FreshBundleVersion());
    // The delegate outlives this call and may show its window again: the
    // flag lives as long as the connection.
    const auto shown = std::make_shared<bool>(false);
    QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [shown] { *shown = true; });
    delegate.applicationDidFinishLaunching();
    marketrig::PressQuotesOnlyWhenShown(delegate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return *shown; }, kKlineEntryWaitMs));
    MainFrameWindow* window = delegate.appMainWindowController()->window();
    window->resize(1400, 900);
    delegate.OnSysSet_Blackface();
    delegate.SWitchGg(QString::fromStdString(stock.m_strCode), stock.m_nSetcode);
    kiv::screens::KivGgComboController* gg = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (gg = apptest::Current<kiv::screens::KivGgComboController>(delegate)) != nullptr; },
        kKlineEntryWaitMs));
    auto* page = dynamic_cast<kiv::screens::KivFxZstViewController*>(gg->m_zsfxtvc());
    ASSERT_NE(page, nullptr);
    const auto daily = static_cast<std::size_t>(kiv::screens::FxZstPeriodTitles().indexOf(QStringLiteral("日K")));
    ASSERT_LT(daily, page->m_fxzsSeg()->segviewarr().size());
    EFxtCheckView* button = page->m_fxzsSeg()->segviewarr()[daily];
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            kline = ShownKlineIn(window);
            return kline && !kline->model().m_AnalyseData.empty() && kline->childNamed(QStringLiteral("m_chiplabel")) &&
                   kline->childNamed(QStringLiteral("prezb")) &&
                   kline->childNamed(QStringLiteral("prezb"))->isVisible();
        },
        kKlineEntryWaitMs));
}

TEST(KlineEntryPointsMarket, ChipsAndTheFormulaEditorFromTheSingleStockPage) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    const market::Security& stock = bridgetest::FirstShanghaiStock(*rig);
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        EKivFxtView* kline = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenDailyKline(delegate, stock, kline));
        MainFrameWindow* window = delegate.appMainWindowController()->window();
        QTest::qWait(500);

        // No 筹码 switch in this layout: it has no frame and is transparent.
        QWidget* chip = kline->childNamed(QStringLiteral("m_chiplabel"));
        EXPECT_TRUE(chip->geometry().isEmpty()) << "the 筹码 switch shows at " << chip->x() << "," << chip->y();
        const kiv::charts::FxtLabelBoard& board = kline->layout().board();
        EXPECT_EQ(board.at(board.find(QStringLiteral("m_chiplabel"))).alpha, 0.0f);
        EXPECT_FALSE(kline->IsChipFlag());

        // The switch's action: the chip panel on, then off again.
        kline->OnChipClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kline->IsChipFlag(); }, kKlineEntryWaitMs));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return kline->chipView() && kline->chipView()->isVisible(); }, kKlineEntryWaitMs));
        kline->OnChipClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !kline->IsChipFlag(); }, kKlineEntryWaitMs));

        // The indicator pane's title opens the chooser with its editing
        // part.
        QWidget* indicators = kline->childNamed(QStringLiteral("prezb"));
        ASSERT_NE(indicators, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return indicators->isVisible(); }, kKlineEntryWaitMs));
        QTest::mouseClick(indicators, Qt::LeftButton);
        EKivSelFxtZb* chooser = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = ShownWidgetOfType<EKivSelFxtZb>()) != nullptr; },
                                    kKlineEntryWaitMs));
        ASSERT_NE(chooser->m_zbseg(), nullptr);
        ASSERT_NE(chooser->m_newzbview(), nullptr) << "the user-formula features are on";
        // A click on the bar's second segment, 指标编辑, where it is drawn.
        EFxtSegment* bar = chooser->m_zbseg();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser->window()));
        const QPoint editing(bar->width() / 2, bar->height() / 2);
        QWidget* segment = bar->childAt(editing);
        ASSERT_NE(segment, nullptr);
        QTest::mouseClick(segment, Qt::LeftButton, {}, segment->mapFrom(bar, editing));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return chooser->m_newzbview()->isVisible() && kiv::platform::alphaValue(chooser->m_newzbview()) == 1;
            },
            kKlineEntryWaitMs));
        ASSERT_NE(chooser->m_newzbview()->label14(), nullptr);
        EXPECT_EQ(chooser->m_newzbview()->label14()->text(), QStringLiteral("+ 新建指标"));
        QTest::mouseClick(chooser->m_newzbview()->label14(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownTopWindowTitled(QStringLiteral("新建公式")) != nullptr; },
                                    kKlineEntryWaitMs))
            << "the formula editor's window";
        window->close();
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
}

// The lightness (0 dark to 1 light) of the commonest colour the chooser
// shows in its list's area, as drawn.
double ChooserListLightness(EKivSelFxtZb& chooser) {
    const QImage shown = chooser.grab().toImage();
    std::map<QRgb, int> counts;
    for (int y = shown.height() / 4; y < shown.height() * 3 / 4; y += 3)
        for (int x = 0; x < shown.width(); x += 3) ++counts[shown.pixel(x, y)];
    QRgb commonest = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) commonest = colour, most = count;
    return QColor(commonest).lightnessF();
}

// The chart keeps its indicator chooser: opened in the black skin, then in
// the white one after the user switched the skin from the menu, it shows
// the white skin's light list, where it kept the black skin's.
TEST(KlineChooserSkinMarket, TheIndicatorChooserTakesTheSkinSwitchedTo) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    const market::Security& stock = bridgetest::FirstShanghaiStock(*rig);
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        EKivFxtView* kline = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenDailyKline(delegate, stock, kline));
        MainFrameWindow* window = delegate.appMainWindowController()->window();
        double lightness[2] = {-1, -1};
        for (int skin : {0, 1}) {
            SCOPED_TRACE(skin == 0 ? "black skin" : "white skin");
            if (skin == 1) delegate.OnSysSet_Whiteface();
            QTest::qWait(300);
            QTest::mouseClick(kline->childNamed(QStringLiteral("prezb")), Qt::LeftButton);
            EKivSelFxtZb* chooser = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = ShownWidgetOfType<EKivSelFxtZb>()) != nullptr; },
                                        kKlineEntryWaitMs));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser->window()));
            lightness[skin] = ChooserListLightness(*chooser);
            chooser->window()->close();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return ShownWidgetOfType<EKivSelFxtZb>() == nullptr; }, kKlineEntryWaitMs));
        }
        EXPECT_LT(lightness[0], 0.3) << "the black skin's list";
        EXPECT_GT(lightness[1], 0.7) << "the white skin's list";
        window->close();
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
}

}  // namespace
