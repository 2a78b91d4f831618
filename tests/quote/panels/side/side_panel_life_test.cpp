// The tick list's and the order book's life: the refresh timer while on
// screen, the divider switch and the view built once.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <QTimer>

#include "panel_fixture.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/KivTickViewController.h"

using namespace paneltest;

namespace {

// The market is a plain int so that a test can pass a negative one, as the order book test does
// with -2.
QVariantList SidePanelLifeSecurity(int market, const QString& code) {
    return {QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", market}, {"ZQNAME", "n"}}};
}

// Shared by the tick list and the order book, which offer the same timer calls. A new core, log
// and controller are made for each row, so no timer or setting carries over to the next.
template <typename Controller>
void TimerFollowsTheSettingWhileShown() {
    struct Row {
        std::uint64_t setting;
        int ms;
    };
    // The setting is in seconds and the timer in milliseconds: 5 gives 5000. Zero does not stop
    // the refresh or make it run without pause, but gives one second.
    for (const Row& row : {Row{5, 5000}, Row{0, 1000}, Row{2, 2000}}) {
        FakePanelCore core;
        core.custom.setNGGReflushTime(row.setting);
        RequestLog log;
        Controller c(nullptr, nullptr, std::nullopt, &core);
        c.setRequestSender(log.sender());
        EXPECT_FALSE(c.timerActive());
        // Shown twice without being hidden in between; the count of QTimer children below proves
        // that the second call reuses the first timer.
        c.viewDidAppear();
        c.viewDidAppear();
        EXPECT_TRUE(c.timerActive());
        EXPECT_EQ(c.timerIntervalMs(), row.ms) << row.setting;
        // The word template is needed because the type of c depends on the template parameter.
        EXPECT_EQ(c.template findChildren<QTimer*>().size(), 1) << "one timer however often shown";
        c.viewDidDisappear();
        EXPECT_FALSE(c.timerActive());
    }
}

TEST(QuotePanelTickListLife, TimerRunsOnlyWhileShownAndFollowsTheSetting) {
    TimerFollowsTheSettingWhileShown<KivTickViewController>();
}

TEST(QuotePanelOrderBookLife, TimerRunsOnlyWhileShownAndFollowsTheSetting) {
    TimerFollowsTheSettingWhileShown<KivMmpViewController>();
}

TEST(QuotePanelTickListLife, TheTimerRefreshesAndAnEmptyCodeSendsNothing) {
    FakePanelCore core;
    // Zero means a refresh each second, the shortest interval in the table above, which keeps the
    // test short.
    core.custom.setNGGReflushTime(0);
    RequestLog log;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    c.viewDidAppear();
    // Longer than the one-second interval, so the timer has fired at least once with no code set.
    QTest::qWait(1300);
    EXPECT_TRUE(log.requests.empty()) << "the timer runs, but without a code nothing goes out";
    c.InitWithGGInfos(SidePanelLifeSecurity(1, QStringLiteral("600000")));
    ASSERT_EQ(log.requests.size(), 1u) << "the security is asked at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.requests.size() >= 2; }, 10000)) << "then on the timer";
}

TEST(QuotePanelTickListLife, TheComponentIsATickListThatTheDividerSwitchReaches) {
    FakePanelCore core;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    // Set before the component is first asked for here, so the value must reach it however late it
    // is built. The component stores the opposite: showing dividers off makes m_bnotickdividflag
    // true.
    c.ShowDividflag(false);
    DataFulltickComponent* list = c.component();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->m_bnotickdividflag);
    c.ShowDividflag(true);
    EXPECT_FALSE(list->m_bnotickdividflag);
    // These flags tell the shared component to act as a small, upright tick list; the order book
    // test below expects another set.
    EXPECT_TRUE(list->bonlytickflag && list->bsmallonlytickflag && list->m_bsmallpktickflag && list->m_bkivvertmode);
    EXPECT_FALSE(list->bonlymmpflag);
    EXPECT_EQ(list->m_ntickflag, 1);
    c.InitWithGGInfos({});
    EXPECT_TRUE(c.m_zqdm().isEmpty()) << "an empty list changes nothing";
}

TEST(QuotePanelOrderBookLife, TheComponentIsAnOrderBookThatTellsTheScreen) {
    FakePanelCore core;
    RecordingScreen screen;
    RequestLog log;
    KivMmpViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    // Tick flag and delegate are set before the security, and the component has to carry both
    // afterwards.
    c.SetTickFlag(9);
    c.setVcdelegate(&screen);
    c.InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", QString::fromUtf8("浦发银行")}}});
    DataFulltickComponent* book = c.component();
    EXPECT_TRUE(book->bonlymmpflag && book->m_bkivvertmode);
    EXPECT_FALSE(book->bonlytickflag || book->m_bsmallpktickflag);
    EXPECT_EQ(book->m_ntickflag, 9);
    EXPECT_EQ(book->m_zqname, QString::fromUtf8("浦发银行"));
    EXPECT_EQ(book->vcdelegate(), &screen);
    EXPECT_EQ(c.m_ntarget(), 0);
    // Read as unsigned, -2 becomes a very large market number, so m_ntarget goes from 0, as for
    // market 1, to 1.
    c.InitWithGGInfos(SidePanelLifeSecurity(-2, "X"));
    EXPECT_EQ(c.m_ntarget(), 1) << "a negative market compares as unsigned";
}

}  // namespace
