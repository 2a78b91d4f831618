// The single-stock page and the combined K-line page offscreen, over a
// recording K-line host and the real time-share host.
#include <gtest/gtest.h>

#include "FakeFxtHost.h"
#include "ZstHostFixture.h"
#include "quote/screens/KivFxtZhViewController.h"
#include "quote/screens/KivGGViewController.h"
#include "quote/screens/KivZstView.h"
#include "ui/platform/ManualClock.h"

using namespace kiv::screens;

namespace {

// The K-line host factory is set globally and captures this fixture, so the destructor has to take
// it out again before the fixture is gone.
class Pages : public ::testing::Test {
protected:
    Pages() {
        kiv::platform::Clock::install(&clock);
        SetFxtHostFactory([this](const QRect&, PanelCore*, QWidget* parent, bool hidden) {
            auto host = std::make_unique<zsttest::FakeFxtHost>(parent, &fxtCalls, hidden);
            fxt = host.get();
            return host;
        });
    }
    ~Pages() override {
        // The pages go first, while their clock is still installed. Left to the member
        // destructors, they would die only after this body, with the clock already taken out.
        page.reset();
        zh.reset();
        SetFxtHostFactory({});
        kiv::platform::Clock::install(nullptr);
    }
    KivGGViewController& makePage() {
        page = std::make_unique<KivGGViewController>(nullptr, nullptr, std::nullopt, &core);
        // Asking for the view loads it, and with it the K-line host is made and fxt is set.
        page->view();
        return *page;
    }

    kiv::platform::ManualClock clock;
    zsttest::HostCore core;
    std::vector<std::string> fxtCalls;
    // Not owned: the factory gives the host away and keeps this pointer, which is good only while
    // the host's owner lives.
    zsttest::FakeFxtHost* fxt = nullptr;
    std::unique_ptr<KivGGViewController> page;
    std::unique_ptr<KivFxtZhViewController> zh;
};

}  // namespace

TEST_F(Pages, GGPageHalvesOfAFrame) {
    KivGGViewController& p = makePage();
    EXPECT_EQ(fxtCalls.front(), "SetFxtMode 1");
    p.view()->resize(800, 300);
    p.view()->show();
    // Half of 300 is 150 for the K-line host. The time-share host starts 10 lower, at 160, and has
    // 150 - 10 = 140 left.
    EXPECT_EQ(fxt->widget()->geometry(), QRect(0, 0, 800, 150));
    EXPECT_EQ(p.m_ezst()->geometry(), QRect(0, 160, 800, 140));
    // Below 20 points the time-share host's height is negative: empty.
    p.view()->resize(640, 10);
    EXPECT_EQ(fxt->widget()->geometry(), QRect(0, 0, 640, 5));
    // Half of 10 is 5, so the time-share host would start at 15 with a height of 5 - 10 = -5. Its
    // width drops to 0 as well, while its position stays.
    EXPECT_EQ(p.m_ezst()->geometry(), QRect(0, 15, 0, 0));
}

TEST_F(Pages, GGPageHandsTheSecurityToBothHostsAndIgnoresMessages) {
    KivGGViewController& p = makePage();
    EXPECT_EQ(p.m_binitflag(), 0);
    fxtCalls.clear();
    p.OnPushVC(QVariantMap{{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}}});
    // A GGVIEW message doesn't set the security on this page; the direct call below does, and
    // raises m_binitflag.
    EXPECT_TRUE(fxtCalls.empty());
    EXPECT_EQ(p.m_binitflag(), 0);
    p.InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}});
    EXPECT_EQ(p.m_binitflag(), 1);
    EXPECT_EQ(fxtCalls, std::vector<std::string>{"InitWithGGInfos 600000"});
    EXPECT_EQ(p.vcdelegate(), nullptr);
}

TEST_F(Pages, GGPageTimersRunWhileShown) {
    KivGGViewController& p = makePage();
    p.InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}});
    fxtCalls.clear();
    p.viewDidAppear();
    // The K-line host hears of the second appearance too, hence two YES in the log, yet one
    // disappearance is enough to stop the time-share timer.
    p.viewDidAppear();
    EXPECT_TRUE(p.m_ezst()->timerActive());
    p.viewDidDisappear();
    EXPECT_FALSE(p.m_ezst()->timerActive());
    p.changeScheme();
    EXPECT_EQ(fxtCalls,
              (std::vector<std::string>{"ProcessTimer YES", "ProcessTimer YES", "ProcessTimer NO", "changeScheme"}));
}

TEST_F(Pages, FxtZhPageIsTheChart) {
    zh = std::make_unique<KivFxtZhViewController>(nullptr, nullptr, std::nullopt, &core);
    // Before the view loads there is no chart, but the flag is set.
    zh->InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}}});
    EXPECT_EQ(zh->m_binitflag(), 1);
    EXPECT_TRUE(fxtCalls.empty());
    QWidget* view = zh->view();
    ASSERT_NE(fxt, nullptr);
    EXPECT_EQ(view, fxt->widget());
    // Loading the view puts the flag back to 0. The security given earlier isn't replayed to the
    // new chart: the log below has 000001 but no 600000.
    EXPECT_EQ(zh->m_binitflag(), 0);
    zh->InitWithGGInfos({QVariantMap{{"ZQCODE", "000001"}}});
    zh->viewDidAppear();
    zh->viewDidDisappear();
    zh->changeScheme();
    EXPECT_EQ(fxtCalls, (std::vector<std::string>{"SetFxtMode 1", "InitWithGGInfos 000001", "ProcessTimer YES",
                                                  "ProcessTimer NO", "changeScheme"}));
}
