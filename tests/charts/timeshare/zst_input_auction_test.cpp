// The call-auction zone and the side controls: the zone's relayout once
// per change, when the host must ask for the auction, the auction label,
// the side-panel arrow, the K-line arrows, the after-hours button by the
// trading-state message, the screen reset and a change of security.
#include <chrono>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ZstInputSupport.h"
#include "support/ui/TempHome.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/ManualClock.h"

namespace {

using namespace zsttest;

// A STAR security on market 1 on the vertical page, the zone offered there.
struct Auction : InputFixture {
    // The page offer and the security class are handed to the base fixture; the vertical page and
    // two minutes of prices follow. Tests thus start with the zone switched on, and each changes
    // just the condition it is about.
    Auction()
        : InputFixture([](CustomSetting& c) { c.setBJhjj_gnflag_vert(1); },
                       [](kiv::charts::ZstModel& m) { m.m_gglb = QStringLiteral("KCB"); }) {
        chart.verticalPanel();
        show({10, 10.1f});
    }
};

// IsJhjjFlag is more than a question: when its answer differs from the last one it lays the chart
// out again. The counter is attached after the fixture is built, so the layouts made during setup
// are not counted.
TEST(ZstInputAuction, TheZoneRelaysOutOncePerChange) {
    Auction f;
    int relayouts = 0;
    f.chart.layout.setAfterRelayout([&] { ++relayouts; });
    EXPECT_TRUE(f.chart.layout.IsJhjjFlag());
    EXPECT_EQ(relayouts, 0) << "nothing changed";
    // Changing the setting does nothing by itself. The next IsJhjjFlag call notices it, answers
    // false and does the relayout.
    f.custom().setBJhjj_showflag(0);
    EXPECT_FALSE(f.chart.layout.IsJhjjFlag());
    EXPECT_EQ(relayouts, 1);
    EXPECT_FALSE(f.chart.layout.IsJhjjFlag());
    EXPECT_EQ(relayouts, 1) << "the next test finds no change";
    // Available, though switched off.
    EXPECT_TRUE(f.chart.layout.IsJhjjFlag2());
    // The same class on market 2, in five-day mode or on the signal page.
    for (const auto& off : std::vector<std::function<void(kiv::charts::ZstModel&)>>{
             [](kiv::charts::ZstModel& m) { m.m_nsetcode = 2; }, [](kiv::charts::ZstModel& m) { m.m_bduorzst = true; },
             [](kiv::charts::ZstModel& m) { m.m_bdpydflag = true; }}) {
        // A fresh fixture for each condition, so one of them alone has to turn the zone off.
        Auction g;
        off(g.model());
        EXPECT_FALSE(g.chart.layout.IsJhjjFlag());
    }
}

TEST(ZstInputAuction, WhenTheHostMustAskForTheAuction) {
    struct Row {
        const char* name;
        std::function<void(Auction&)> set;
        bool want;
    } rows[] = {
        {"before the day's first minutes", [](Auction&) {}, true},
        {"after them", [](Auction& f) { f.model().m_bjhjjoverflag = 1; }, false},
        {"market 0 with the after-hours switch",
         [](Auction& f) {
             // The over flag normally ends the requests. On market 0 with the after-hours switch
             // on, the auction is still wanted although the flag is 1.
             f.model().m_bjhjjoverflag = 1;
             f.model().m_nsetcode = 0;
             f.custom().setBJhjj_gnflag_ph(1);
         },
         true},
        {"suspended", [](Auction& f) { f.model().currInfo->zqflag = 0x1000; }, false},
        {"suspended, other bit", [](Auction& f) { f.model().currInfo->zqflag = 0x2000; }, false},
        {"history", [](Auction& f) { f.model().m_bhisflag = true; }, false},
        {"five days", [](Auction& f) { f.model().m_bduorzst = true; }, false},
        {"zone switched off", [](Auction& f) { f.custom().setBJhjj_showflag(0); }, false},
        {"not offered on the page", [](Auction& f) { f.custom().setBJhjj_gnflag_vert(0); }, false},
    };
    for (const Row& r : rows) {
        // A new fixture per row keeps one row's flags and settings from reaching the next.
        Auction f;
        r.set(f);
        EXPECT_EQ(f.input.IsNeedQueryJhjj(f.model().m_nsetcode), r.want) << r.name;
    }
    // Today's first non-empty minutes end the requests.
    Auction f;
    // The request must be wanted before the minutes arrive, or the false answer after them would
    // prove nothing.
    EXPECT_TRUE(f.input.IsNeedQueryJhjj(1));
    EKivSinHqInfo q = quote(QStringLiteral("688001"), 1, 10);
    f.model().showMinute(minutes({10, 10.2f}), &q);
    EXPECT_FALSE(f.input.IsNeedQueryJhjj(1));
}

TEST(ZstInputAuction, TheAuctionLabelTogglesTheZone) {
    // Declared before the fixture, so the temporary home is there when the settings are first used
    // and goes away after the fixture does.
    kivtest::TempHome home;
    Auction f;
    kiv::charts::ZstModel& m = f.model();
    // Set to 1 so the click can be seen to put it back to 0. With the flag left at 1 the host
    // would not be asked for the auction again.
    m.m_bjhjjoverflag = 1;
    int relayouts = 0;
    f.chart.layout.setAfterRelayout([&] { ++relayouts; });
    // One click changes the model's flag, the stored setting and the layout together. Only the
    // click that switches the zone on asks the owner for a refresh, so after two clicks there are
    // two relayouts and one call.
    f.input.OnclickJhjj();
    EXPECT_FALSE(m.m_bshowabjhjj);
    EXPECT_EQ(f.custom().bJhjj_showflag(), 0);
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(m.m_bjhjjoverflag, 0);
    EXPECT_TRUE(f.owner.calls.isEmpty()) << "switched off: nothing to ask for";
    f.input.OnclickJhjj();
    EXPECT_TRUE(m.m_bshowabjhjj);
    EXPECT_EQ(relayouts, 2);
    EXPECT_EQ(f.owner.calls, QStringList{QStringLiteral("Refresh")});
    EXPECT_EQ(f.screen.calcs, 2);
    // With the level-2 queue strip the label asks the page instead.
    m.m_bggl2flag = true;
    f.custom().setBggjjxwflag(1);
    ASSERT_TRUE(m.isggl2flag());
    f.input.OnclickJhjj();
    ASSERT_EQ(f.page.messages.size(), 1u);
    EXPECT_EQ(f.page.messages[0].value(QStringLiteral("MSGTYPE")).toString(), QStringLiteral("GGZXXQ"));
    EXPECT_EQ(f.page.messages[0].value(QStringLiteral("ZQCODE")).toString(), QStringLiteral("600000"));
    EXPECT_EQ(f.page.messages[0].value(QStringLiteral("ZQSETCODE")).toInt(), 1);
    EXPECT_TRUE(m.m_bshowabjhjj) << "the zone is not toggled";
}

// The button appears for states 5, 7 and 11. The message must also be a view message and match the
// chart's code and market, and the day must not be a past one. Each of the later rows breaks one
// of these conditions while keeping state 7, which would otherwise show the button.
TEST(ZstInputAuction, TheAfterHoursButtonFollowsTheTradingState) {
    struct Row {
        const char* name;
        QVariantMap info;
        bool history;
        float alpha;
    };
    // All values travel as strings, numbers included. The view flag defaults to 1, and the row
    // with 0 stands for a message that is not about the view.
    const auto message = [](const char* code, int setcode, int state, int viewflag = 1) {
        return QVariantMap{{QStringLiteral("ZQVIEWFLAG"), QString::number(viewflag)},
                           {QStringLiteral("ZQCODE"), QString::fromLatin1(code)},
                           {QStringLiteral("ZQSETCODE"), QString::number(setcode)},
                           {QStringLiteral("KSSZT"), QString::number(state)}};
    };
    const Row rows[] = {
        {"state 5", message("600000", 1, 5), false, 1},
        {"state 7", message("600000", 1, 7), false, 1},
        {"state 11", message("600000", 1, 11), false, 1},
        {"state 3", message("600000", 1, 3), false, 0},
        {"another code", message("688001", 1, 7), false, 0},
        {"another market", message("600000", 0, 7), false, 0},
        {"not a view message", message("600000", 1, 7, 0), false, 0},
        {"a history day", message("600000", 1, 7), true, 0},
    };
    for (const Row& r : rows) {
        Auction f;
        // The chart is marked as one with after-hours trading in every row, so a hidden button
        // comes from the message or the day.
        f.model().m_bkcbflag = true;
        f.model().m_bhisflag = r.history;
        f.input.OnGgHqTitle(r.info);
        EXPECT_FLOAT_EQ(f.input.kcbphAlpha, r.alpha) << r.name;
        // The screen is told once when the button appears and not at all when it stays hidden.
        EXPECT_EQ(f.screen.afterHours, r.alpha == 1 ? 1 : 0) << r.name;
    }
    // Shown by 7, hidden again by a later 3 and sent to the back.
    Auction f;
    f.model().m_bkcbflag = true;
    f.input.OnGgHqTitle(message("600000", 1, 7));
    EXPECT_TRUE(f.input.kcbphFront);
    f.input.OnGgHqTitle(message("600000", 1, 3));
    EXPECT_FLOAT_EQ(f.input.kcbphAlpha, 0);
    EXPECT_FALSE(f.input.kcbphFront);
    // The state is stored even when it hides the button.
    EXPECT_EQ(f.model().m_nksszt, 3);
    // Without a quote nothing is read.
    Auction g;
    // The message itself would match and carries state 7, so the stored state staying 0 shows that
    // the missing quote stops the reading.
    g.model().currInfo.reset();
    g.input.OnGgHqTitle(message("600000", 1, 7));
    EXPECT_EQ(g.model().m_nksszt, 0);
}

TEST(ZstInputAuction, TheSidePanelArrowKeepsItsStateOnDisk) {
    kivtest::TempHome home;
    Auction f;
    // The first setting permits the arrow and the zoom flag decides whom its clicks address: with
    // zoom offered it is the page, otherwise the tick panel.
    f.custom().setM_bshowlrflag(1);
    f.input.m_bshowzoomflag = true;
    f.input.ShowLeftRightIcon(1);
    // A reference, so the checks after the clicks see the arrow's new state and not a copy of the
    // first one.
    const kiv::charts::ZstLrArrow& arrow = f.input.m_plrview;
    ASSERT_TRUE(arrow.created);
    EXPECT_FLOAT_EQ(arrow.alpha, 1);
    EXPECT_TRUE(arrow.interactive);
    EXPECT_EQ(arrow.image, QStringLiteral("zstright"));
    // 31 high, as wide as the left image at that height, at the price
    // pane's bottom right.
    const kiv::charts::ZstModel& m = f.model();
    EXPECT_NEAR(arrow.frame.width, 10, 1e-4);
    EXPECT_NEAR(arrow.frame.height, 31, 1e-4);
    // The arrow is 10 wide and ends half a point past the right edge of the plot: view width -
    // right blank - 10 + 0.5. Its top is at the price pane's bottom.
    EXPECT_NEAR(arrow.frame.x, m.viewWidth - m.m_nrightblank - 10 + 0.5, 1e-4);
    EXPECT_NEAR(arrow.frame.y, m.GetZtZbBottom(), 1e-4);
    // Made with the zoom icon offered: the page hears the state at once.
    ASSERT_EQ(f.page.messages.size(), 1u);
    EXPECT_EQ(f.page.messages[0].value(QStringLiteral("FLAG")).toString(), QStringLiteral("1"));
    // Two clicks take the state from 1 to 2 and back, so the messages carry 2 and then 1 and the
    // image is the first one again.
    f.input.OnLeftRightZst();
    f.input.OnLeftRightZst();
    ASSERT_EQ(f.page.messages.size(), 3u);
    EXPECT_EQ(f.page.messages[1].value(QStringLiteral("MSGTYPE")).toString(), QStringLiteral("ZSFXT_ZOOM"));
    EXPECT_EQ(f.page.messages[1].value(QStringLiteral("FLAG")).toString(), QStringLiteral("2"));
    EXPECT_EQ(f.page.messages[2].value(QStringLiteral("FLAG")).toString(), QStringLiteral("1"));
    EXPECT_EQ(arrow.image, QStringLiteral("zstright"));
    // Each click was flushed to the settings file.
    f.input.OnLeftRightZst();
    CustomSetting reread;
    reread.LoadConfig();
    EXPECT_EQ(reread.nzstlrflag(), 2);
}

TEST(ZstInputAuction, TheStoredArrowStateWinsAndAnUnusableArrowStaysHidden) {
    {
        kivtest::TempHome home;
        Auction f;
        f.custom().setM_bshowlrflag(1);
        // The stored 2 has to beat the 1 passed to ShowLeftRightIcon, in the model as well as in
        // the image.
        f.custom().setNzstlrflag(2);
        f.input.m_bshowzoomflag = true;
        f.input.ShowLeftRightIcon(1);
        EXPECT_EQ(f.model().m_nlrflag, 2);
        EXPECT_EQ(f.input.m_plrview.image, QStringLiteral("zstleft"));
    }
    {
        kivtest::TempHome home;
        Auction f;
        f.custom().setM_bshowlrflag(0);
        f.input.m_bshowzoomflag = true;
        // With the arrow not permitted the state ends as 1 although 2 is passed. The arrow is
        // transparent and takes no input.
        f.input.ShowLeftRightIcon(2);
        EXPECT_EQ(f.model().m_nlrflag, 1);
        EXPECT_FLOAT_EQ(f.input.m_plrview.alpha, 0);
        EXPECT_FALSE(f.input.m_plrview.interactive);
        f.input.OnLeftRightZst();
        // The bound of one leaves room for a message sent while the arrow was set up; the click
        // must not add a second.
        EXPECT_TRUE(f.page.messages.size() <= 1u) << "a click does nothing";
    }
    {
        // Without the zoom icon the tick panel is asked, from state 2.
        kivtest::TempHome home;
        Auction f;
        f.custom().setM_bshowlrflag(1);
        f.custom().setNzstlrflag(2);
        f.input.m_bhavetickflag = true;
        // The owner's methods are optional, so this one has to be marked as answered before the
        // click can reach it. Going from state 2 the click passes on the new state, 1.
        f.owner.answered.insert(ZstOptional::ShowTickFlag3);
        f.input.ShowLeftRightIcon(2);
        f.input.OnLeftRightZst();
        EXPECT_EQ(f.owner.calls, QStringList{QStringLiteral("ShowTickFlag3 1")});
        EXPECT_TRUE(f.page.messages.empty());
    }
}

TEST(ZstInputAuction, TheKLineArrowsAskTheHostAndRaiseThemselvesLater) {
    kiv::platform::ManualClock clock;
    // The manual clock replaces the global one, so the delayed raise runs when the test advances
    // the time. The inner block destroys the fixture, with any timer it still holds, while this
    // clock is installed; the clock is taken out again before it goes out of scope.
    kiv::platform::Clock::install(&clock);
    {
        Auction f;
        f.input.OnKLeft();
        EXPECT_EQ(f.owner.calls, QStringList{QStringLiteral("dealTheDirection2 1")});
        // The left arrow's raise is due at exactly 500 ms: nothing at 499, done one millisecond
        // later. The right arrow's has come by 21 ms. The host is called at once in both cases,
        // with 1 for left and 0 for right.
        clock.advance(std::chrono::milliseconds(499));
        EXPECT_EQ(f.screen.brought, 0);
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(f.screen.brought, 1);
        f.input.OnKRight();
        clock.advance(std::chrono::milliseconds(21));
        EXPECT_EQ(f.screen.brought, 2);
        EXPECT_EQ(f.owner.calls.last(), QStringLiteral("dealTheDirection2 0"));
        // Only on the vertical page.
        f.model().m_bkivvertmode = false;
        f.input.OnKLeft();
        // The count is still the two earlier calls: off the vertical page the click does not reach
        // the host.
        EXPECT_EQ(f.owner.calls.size(), 2);
    }
    kiv::platform::Clock::install(nullptr);
}

// A reset depends on the mode. The day chart loses its minutes, its signals and the price label's
// text. The five-day chart loses its minutes and its head, and keeps the signals.
TEST(ZstInputAuction, TheScreenResetClearsTheSeriesOfItsMode) {
    Auction f;
    kiv::charts::ZstModel& m = f.model();
    f.chart.layout.labels().aMaxP->text = QStringLiteral("10.50");
    m.m_PzxhData.resize(2);
    f.input.CleanScreen();
    EXPECT_TRUE(m.m_MinuteData.empty());
    EXPECT_TRUE(m.m_PzxhData.empty());
    EXPECT_TRUE(f.chart.layout.labels().aMaxP->text.isEmpty());
    // In five-day mode the five-day intake takes a head of zeros.
    Auction g;
    g.model().m_bduorzst = true;
    kiv::charts::mp_5zst_ans head{};
    // The head starts with one recent day, so the 0 read after the reset shows that it was
    // replaced and was not zero all along.
    head.recentnum = 1;
    head.jyminlen = 240;
    EKivSinHqInfo q = quote(QStringLiteral("600000"), 1, 10);
    g.model().show5Minute(minutes({10, 10.1f}), head, &q);
    g.model().m_PzxhData.resize(1);
    g.input.CleanScreen();
    EXPECT_TRUE(g.model().m_MinuteData.empty());
    EXPECT_EQ(g.model().m_5zstans.recentnum, 0);
    EXPECT_EQ(g.model().m_PzxhData.size(), 1u) << "the signals are not the five-day chart's";
}

// A new security drops what belonged to the last one: the overlay code, the over flag and the
// cross line. The class is looked up again from the code, and the after-hours flag follows it: off
// for AGG, on for KCB.
TEST(ZstInputAuction, ANewSecurityAndHiddenLowerPanes) {
    Auction f;
    kiv::charts::ZstModel& m = f.model();
    // The source stands in for the class lookup and must be set before ReInitInfo, which asks it
    // on each change.
    f.input.setBreedClassSource([](int, const QString& code) {
        return code.startsWith(QLatin1String("688")) ? QStringLiteral("KCB") : QStringLiteral("AGG");
    });
    m.m_zscode = QStringLiteral("000001");
    m.m_bjhjjoverflag = 1;
    f.input.cross.showFlag = true;
    f.input.ReInitInfo(QStringLiteral("000002"), QStringLiteral("any"), 0);
    EXPECT_EQ(m.m_zqdm, QStringLiteral("000002"));
    EXPECT_EQ(m.m_nsetcode, 0);
    EXPECT_EQ(m.m_gglb, QStringLiteral("AGG"));
    EXPECT_FALSE(m.m_bkcbflag);
    EXPECT_TRUE(m.m_zscode.isEmpty());
    EXPECT_EQ(m.m_bjhjjoverflag, 0);
    EXPECT_FALSE(f.input.cross.showFlag);
    f.input.ReInitInfo(QStringLiteral("688001"), QString(), 1);
    EXPECT_TRUE(m.m_bkcbflag);
    // Hiding the lower panes is done by maximising pane 0, so it overwrites the maximised index.
    f.input.HideFtFlag(1);
    EXPECT_EQ(m.m_nftmaxindex, 0);
    EXPECT_EQ(m.m_bftmaxflag, 1);
    // A different index is set first to show that switching back clears the flag alone. The index
    // stays at 3 and has no effect while the flag is 0.
    m.m_nftmaxindex = 3;
    f.input.HideFtFlag(0);
    EXPECT_EQ(m.m_bftmaxflag, 0);
    EXPECT_EQ(m.m_nftmaxindex, 3);
}

}  // namespace
