// The main window: the tab bar along the content's left edge, pages made
// on first use and kept, page switches by frame item, the single-stock
// hand-over 0.021 s after the switch, and scheme changes through every
// page made.
#include <chrono>

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "ui/platform/ManualClock.h"

namespace {

using namespace std::chrono_literals;
using shelltest::ShellPages;
using shelltest::SwitchGgScreen;

// Each test starts with a controller whose window is already shown, so page 0 exists before the
// test body runs. Time stands still unless a test advances the manual clock, which makes the
// delayed hand-over exact to the millisecond.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock goes in before the controller is built, so that nothing the controller
        // schedules can land on another clock.
        kiv::platform::Clock::install(&clock);
        controller = std::make_unique<KivAppMainWindowController>(pages.host(), nullptr, [] { return 0.0; });
        controller->window()->resize(1000, 700);
        controller->showWindow();
    }
    void TearDown() override {
        // The controller goes first, while the manual clock is still installed. The clock member
        // itself is destroyed only after TearDown, so the installed pointer never dangles.
        controller.reset();
        kiv::platform::Clock::install(nullptr);
    }
    // Gives null both when page 2 has not been made and when it is of another type, so callers
    // that can't be sure of the page check the result.
    SwitchGgScreen* ggScreen() const { return dynamic_cast<SwitchGgScreen*>(controller->screenAt(2)); }

    kiv::platform::ManualClock clock;
    // Declared before the controller, which is built on its host, so it is destroyed after it.
    ShellPages pages;
    std::unique_ptr<KivAppMainWindowController> controller;
};

TEST_F(MainWindow, ShowsTheFirstPageBesideTheTabBar) {
    KivMacBaseViewController* first = controller->currentScreen();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->iteminfo()->itemID(), "HQCOMBO");
    EXPECT_EQ(pages.host().made, 1) << "only the shown page is made";
    QWidget* content = controller->window()->contentView();
    // The bar takes a strip 70 wide over the full content height and the page gets the rest. With
    // a content width of 1000 the page starts at x 70 and is 930 wide.
    EXPECT_EQ(controller->tabBar()->geometry(), QRect(0, 0, 70, content->height()));
    EXPECT_EQ(first->view()->geometry(), QRect(70, 0, content->width() - 70, content->height()));
    EXPECT_EQ(controller->GetMainViewHeight(), content->height());
    EXPECT_TRUE(controller->window()->windowTitle().isEmpty());
}

// Compares pointers, so a page that was rebuilt with the same content would fail. The pages are
// shown in the order 0, 1, 0, 1, yet the host has made only two.
TEST_F(MainWindow, PagesAreMadeOnceAndShownAgain) {
    KivMacBaseViewController* first = controller->currentScreen();
    controller->tabBar()->setSelecteIndex(1);
    KivMacBaseViewController* second = controller->currentScreen();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->iteminfo()->itemID(), "TAB");
    EXPECT_FALSE(first->view()->isVisible());
    controller->tabBar()->setSelecteIndex(0);
    EXPECT_EQ(controller->currentScreen(), first);
    controller->tabBar()->setSelecteIndex(1);
    EXPECT_EQ(controller->currentScreen(), second);
    EXPECT_EQ(pages.host().made, 2);
}

// The order 1, 2, 3, 0 matters: the window opens on tab 0, so each command has to move the
// selection away from where the previous one left it.
TEST_F(MainWindow, SwitchesSelectTheTabOfTheirFrameItem) {
    struct Case {
        // A pointer to member function, called below through ->* on the raw controller pointer.
        void (KivAppMainWindowController::*command)();
        std::uint64_t index;
    };
    for (const Case& c :
         {Case{&KivAppMainWindowController::SWitchZxg, 1}, Case{&KivAppMainWindowController::SWitchGg2, 2},
          Case{&KivAppMainWindowController::SwitchInfo, 3}, Case{&KivAppMainWindowController::SwitchHq, 0}}) {
        (controller.get()->*c.command)();
        EXPECT_EQ(controller->tabBar()->selecteIndex(), c.index);
    }
    // No trading pages in this layout: nothing changes.
    controller->SWitchGg2();
    // The index was just set to 2, so a command that fell back to the first tab would be noticed
    // as well as one that moved on.
    controller->SwitchJy();
    controller->SwitchXyJy();
    EXPECT_EQ(controller->tabBar()->selecteIndex(), 2u);
}

// Index 3 has a tab but the host supplies no screen for it. The tab can still be selected, and
// currentScreen() is then null, which callers have to expect.
TEST_F(MainWindow, APageWithoutScreenStaysEmptyAndIsAskedAgain) {
    const int before = pages.host().made;
    controller->SwitchInfo();
    EXPECT_EQ(controller->currentScreen(), nullptr);
    EXPECT_EQ(controller->screenAt(3), nullptr);
    controller->SwitchHq();
    EXPECT_NE(controller->currentScreen(), nullptr);
    // The count is still the one page from SetUp: a request that yields no screen is not counted,
    // and going back to page 0 reuses it.
    EXPECT_EQ(pages.host().made, before);
}

// The tab changes and the page is made inside the SWitchGg call itself, but the security arrives
// later through the clock. The page therefore exists for a while with nothing opened.
TEST_F(MainWindow, OpeningASecurityFromAnotherTabSwitchesThenHandsItOver) {
    controller->SWitchGg("600000", 1);
    EXPECT_EQ(controller->tabBar()->selecteIndex(), 2u);
    SwitchGgScreen* gg = ggScreen();
    ASSERT_NE(gg, nullptr);
    EXPECT_TRUE(gg->m_bchangeggflag) << "made with the waiting flag";
    EXPECT_FALSE(controller->m_btabchangeggflag());
    // Stops one millisecond short of the 21 ms delay to show that nothing is handed over early;
    // the next step of 1 ms reaches it.
    clock.advance(20ms);
    EXPECT_TRUE(gg->opened.empty());
    clock.advance(1ms);
    ASSERT_EQ(gg->opened.size(), 1u);
    EXPECT_EQ(gg->opened[0].value("ZQCODE").toString(), "600000");
    EXPECT_EQ(gg->opened[0].value("ZQSETCODE").toInt(), 1);
}

// Here the page is already on top, so the call must neither replace it nor raise its waiting flag.
TEST_F(MainWindow, OpeningASecurityOnTheSingleStockTabKeepsTheTab) {
    controller->SWitchGg2();
    SwitchGgScreen* gg = ggScreen();
    ASSERT_NE(gg, nullptr);
    // The flag is cleared by hand because the page may carry it from being made. If it were true
    // afterwards, only SWitchGg could have set it.
    gg->m_bchangeggflag = false;
    controller->SWitchGg("000001", 0);
    EXPECT_EQ(controller->currentScreen(), gg);
    EXPECT_FALSE(gg->m_bchangeggflag);
    clock.advance(21ms);
    ASSERT_EQ(gg->opened.size(), 1u);
    EXPECT_EQ(gg->opened[0].value("ZQCODE").toString(), "000001");
}

// Market numbers 0 and 1 give target 0, while 2 and 47 give target 1. The dictionary is read
// straight after the call with the clock standing still, so it is filled before the delayed
// hand-over.
TEST_F(MainWindow, TargetFollowsTheMarketNumber) {
    struct Case {
        int setcode;
        int target;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{47, 1}}) {
        controller->SWitchGg("X", c.setcode);
        EXPECT_EQ(controller->m_dict().value("TARGET").toInt(), c.target) << c.setcode;
        EXPECT_EQ(controller->m_dict().value("ZQSETCODE").toInt(), c.setcode);
    }
}

// Selecting the single-stock tab without naming a security must not open one, even after the user
// has moved on to another page.
TEST_F(MainWindow, ASwitchToAnotherPageSendsNoSecurity) {
    controller->SWitchGg2();
    controller->SwitchHq();
    // Well past the 21 ms delay, so a pending hand-over would have fired by now.
    clock.advance(50ms);
    EXPECT_TRUE(ggScreen()->opened.empty());
}

// Pages 0 and 1 have been made but neither is on top, since the selected tab 3 has no screen. The
// change must reach hidden pages and cope with a null current screen.
TEST_F(MainWindow, SchemeChangeReachesEveryPageMade) {
    controller->SWitchZxg();
    controller->SwitchInfo();
    controller->OnChangeScheme();
    for (std::size_t i : {0u, 1u}) {
        auto* screen = dynamic_cast<kivtest::FakeScreen*>(controller->screenAt(i));
        ASSERT_NE(screen, nullptr);
        // Exactly one call per page: a page must not be told twice.
        EXPECT_EQ(screen->schemeChanges, 1) << i;
    }
}

TEST_F(MainWindow, WithoutAKeyboardSpiritModuleTypingOpensNothing) {
    controller->PopKeyGuy(0, "", "6");
    EXPECT_EQ(controller->webWindow(), nullptr);
    // A request carrying both an address and a name still leaves webWindow() null in this setup.
    controller->PopDetailWebView({{"OpenUrl", "f10.html"}, {"OpenName", "F10"}});
    EXPECT_EQ(controller->webWindow(), nullptr);
}

}  // namespace
