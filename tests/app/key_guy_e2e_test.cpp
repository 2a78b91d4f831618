// End to end: the keyboard spirit of the program started against the local
// market in this process, as a trader uses it: Enter opens the first
// security found and closes the spirit, Escape closes it, a skin change
// recolours it, and a name longer than its column ends in "…".
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QtTest/QTest>

#include <tuple>

#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/FrameTitleBarView.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivMacTabBar.h"
#include "app/MainFrameWindow.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "support/bundle_version.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kKeyGuyWaitMs = 30000;

class KeyGuyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::platform::AlertPresenter::install(&alerts);
        delegate = std::make_unique<marketrig::MarketDelegate>(rig->QuotePort());
        // A version of each test's own: the shipped home is unpacked afresh
        // for each start-up in this process.
        delegate->setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(delegate.get(), &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate->applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(*delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kKeyGuyWaitMs));
        main = delegate->appMainWindowController();
        main->window()->resize(1280, 720);
        QApplication::setActiveWindow(main->window());
    }
    void TearDown() override {
        if (main) main->window()->close();
        delegate.reset();
        SessionMgr::Instance().Shutdown();
        kiv::platform::AlertPresenter::install(nullptr);
    }

    // Calls the spirit up as a key typed on a page does, types text into its
    // field and waits for the market's answer; the code of the first
    // security found.
    QString CallUpAndType(const QString& text) {
        delegate->PopKeyGuy(0, QString(), QString());
        QWidget* window = main->webWindow();
        EXPECT_TRUE(window && window->isVisible());
        if (!window) return {};
        QTest::keyClicks(Field(), text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Table()->model()->rowCount() > 0; }, kKeyGuyWaitMs))
            << "nothing found for " << text.toStdString();
        return Table()->model()->index(0, 1).data().toString();
    }
    QLineEdit* Field() { return main->webWindow()->findChild<QLineEdit*>(); }
    NSRightClickSelTableView* Table() { return main->webWindow()->findChild<NSRightClickSelTableView*>(); }

    kiv::platform::RecordingAlertPresenter alerts;
    bridgetest::MarketRig rig;
    std::unique_ptr<marketrig::MarketDelegate> delegate;
    KivAppMainWindowController* main = nullptr;
};

TEST_F(KeyGuyEndToEnd, EnterOpensTheFirstFoundAndClosesTheSpiritAndEscapeCloses) {
    const QString code = CallUpAndType(QStringLiteral("0000"));
    ASSERT_FALSE(code.isEmpty());
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_FALSE(main->webWindow()->isVisible()) << "the spirit closes after Enter";
    FrameTitleBarView* title = main->window()->titleBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->strtitle().contains(code); }, kKeyGuyWaitMs))
        << "opened: " << title->strtitle().toStdString();

    CallUpAndType(QStringLiteral("600"));
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_FALSE(main->webWindow()->isVisible()) << "Escape closes the spirit";
    // Escape from the result list too.
    CallUpAndType(QStringLiteral("600"));
    Table()->setFocus();
    QTest::keyClick(Table(), Qt::Key_Escape);
    EXPECT_FALSE(main->webWindow()->isVisible());
    EXPECT_TRUE(title->strtitle().contains(code)) << "Escape opens nothing";
}

// A digit typed on a page calls the spirit up at once, but its window gets
// the keyboard only when the window system hands it over: the keys that
// still reach the page in between go on with the search, so a code typed
// fast is searched whole. Once the spirit has had the keyboard, a key typed
// on the page again starts a new search.
TEST_F(KeyGuyEndToEnd, KeysTypedBeforeTheSpiritHasTheKeyboardGoOnWithItsSearch) {
    main->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == main->window(); },
        kKeyGuyWaitMs));
    QWidget* page = QApplication::focusWidget();
    for (const char c : {'8', '3', '7'}) QTest::keyClick(page, c);
    ASSERT_TRUE(main->webWindow() && main->webWindow()->isVisible());
    EXPECT_EQ(Field()->text(), QStringLiteral("837"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Table()->model()->rowCount() > 0; }, kKeyGuyWaitMs));
    for (int row = 0; row < Table()->model()->rowCount(); ++row) {
        const QString code = Table()->model()->index(row, 1).data().toString();
        EXPECT_TRUE(code.startsWith(QStringLiteral("837"))) << code.toStdString();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->webWindow()->isActiveWindow(); }, kKeyGuyWaitMs));

    QApplication::setActiveWindow(main->window());
    QTest::keyClick(page, '6');
    EXPECT_EQ(Field()->text(), QStringLiteral("6"));
}

// The spirit made in one skin takes the other's colours when the skin
// changes: its result rows are painted in the list background of the skin
// now set.
TEST_F(KeyGuyEndToEnd, TheSpiritTakesTheSkinSwitchedTo) {
    CallUpAndType(QStringLiteral("600"));
    const auto background = [] { return toQColor(KivColorSet::sharedInstance().GetColor("SCGrid", "BackColor")); };
    // Below the rows found: the table's own background.
    const auto shown = [&] {
        QWidget* window = main->webWindow();
        return window->grab().toImage().pixelColor(window->width() / 2, window->height() - 4);
    };
    ASSERT_EQ(KivUtil::GetSkinScheme(), 0u);
    const QColor black = background();
    EXPECT_EQ(shown(), black);
    delegate->OnSysSet_Whiteface();
    const QColor white = background();
    ASSERT_NE(white, black);
    EXPECT_EQ(shown(), white) << "the spirit stays in the black skin";
    EXPECT_EQ(Table()->palette().color(QPalette::Base), white);
    QTest::keyClick(Field(), Qt::Key_Escape);
    CallUpAndType(QStringLiteral("000"));
    EXPECT_EQ(shown(), white);
    delegate->OnSysSet_Blackface();
    EXPECT_EQ(shown(), black);
}

// The name column keeps its width: a name wider than it is drawn elided,
// so the cell's text stops short of the cell's side instead of showing
// half a character cut by it.
TEST_F(KeyGuyEndToEnd, ANameLongerThanItsColumnEndsInAnEllipsis) {
    CallUpAndType(QStringLiteral("60"));
    NSRightClickSelTableView* table = Table();
    const QAbstractItemModel* model = table->model();
    // The widest name found, wider than its column's text.
    int widest = -1;
    double widestAdvance = 0;
    const int room = table->columnWidth(0) - 2 * 2;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex name = model->index(row, 0);
        const QFont font = name.data(Qt::FontRole).value<QFont>();
        const double advance = QFontMetricsF(font).horizontalAdvance(name.data().toString());
        if (advance > widestAdvance) std::tie(widest, widestAdvance) = std::tie(row, advance);
    }
    ASSERT_GE(widest, 0);
    ASSERT_GT(widestAdvance, room) << "no name found wider than its column: "
                                   << model->index(widest, 0).data().toString().toStdString();
    table->scrollTo(model->index(widest, 0));
    const QRect cell = table->visualRect(model->index(widest, 0));
    const QImage drawn = table->viewport()->grab().toImage();
    const QColor back = drawn.pixelColor(cell.left(), cell.top() + 1);
    // Ink in the last pixel columns of the text's room: a glyph cut there.
    const int edge = cell.left() + 2 + room;
    int inkAtEdge = 0, ink = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x < edge; ++x) {
            if (drawn.pixelColor(x, y) == back) continue;
            ++ink;
            if (x >= edge - 2) ++inkAtEdge;
        }
    }
    EXPECT_GT(ink, 0) << "the name is drawn";
    EXPECT_EQ(inkAtEdge, 0) << "\"" << model->index(widest, 0).data().toString().toStdString()
                            << "\" is cut at its column's side (" << table->columnWidth(0) << " px)";
}

}  // namespace
