// The time-share controllers offscreen: the analysis page's layout with and
// without its title bar, its period clicks over a recording K-line host,
// the hosts' timers, and the time-share page's first frame.
#include <gtest/gtest.h>

#include "FakeFxtHost.h"
#include "ZstHostFixture.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/indicators/EFxtSegment.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGpTitleView.h"
#include "quote/screens/MainScreen.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::screens;
using kiv::platform::alphaValue;

namespace {

using zsttest::FakeFxtHost;

// The clock, the K-line host factory and the main screen size are set outside the fixture object,
// so the destructor puts them back and one test's fakes do not reach the next.
class FxZstController : public ::testing::Test {
protected:
    FxZstController() {
        kiv::platform::Clock::install(&clock);
        // The controller owns the host it gets here. fxt is a plain pointer to the last one built
        // and is valid just as long as that controller lives.
        SetFxtHostFactory([this](const QRect&, PanelCore*, QWidget* parent, bool hidden) {
            auto host = std::make_unique<FakeFxtHost>(parent, &fxtCalls, hidden);
            fxt = host.get();
            return host;
        });
    }
    ~FxZstController() override {
        // The controller goes first, while the core, the clock and the call log it was given are
        // still alive; the factory goes next because its lambda holds this.
        controller.reset();
        SetFxtHostFactory({});
        SetMainScreenSize(std::nullopt);
        kiv::platform::Clock::install(nullptr);
    }
    // Sets the title flag before the view is asked for, so that the layout is built with it. A
    // second call in one test destroys the earlier controller: references to it end there, and fxt
    // moves to the new host.
    KivFxZstViewController& make(bool title) {
        controller = std::make_unique<KivFxZstViewController>(nullptr, nullptr, std::nullopt, &core);
        controller->m_btitleflag = title;
        controller->view();
        return *controller;
    }

    kiv::platform::ManualClock clock;
    zsttest::HostCore core;
    std::vector<std::string> fxtCalls;
    FakeFxtHost* fxt = nullptr;
    std::unique_ptr<KivFxZstViewController> controller;
};

}  // namespace

TEST_F(FxZstController, BuiltWithTheDayChartShown) {
    KivFxZstViewController& c = make(false);
    EXPECT_EQ(FxZstPeriodTitles(),
              (QStringList{"分时", "五日", "1分", "5分", "15分", "30分", "60分", "日K", "周K", "月K", "季K", "年K"}));
    EXPECT_EQ(c.m_fxzsSeg()->ncurindex(), 0);
    EXPECT_EQ(c.m_fxzsSeg()->m_nviewtag(), 1);
    // The whole log is compared: building sets the mode once and switches to no period yet.
    EXPECT_EQ(fxtCalls, std::vector<std::string>{"SetFxtMode 1"});
    EXPECT_EQ(alphaValue(fxt->widget()), 0);
    // The K-line host waits hidden until the user first picks a K-line period.
    EXPECT_TRUE(fxt->widget()->isHidden());
    EXPECT_EQ(alphaValue(c.m_ezst()), 1);
    EXPECT_FALSE(c.m_binitflag());
    // The time-share host in mode 1: the vertical layout.
    EXPECT_TRUE(c.m_ezst()->chart().flag(ZstHostChart::Flag::bkivvertmode));
}

TEST_F(FxZstController, LayoutWithAndWithoutTheTitle) {
    KivFxZstViewController& plain = make(false);
    plain.m_backview()->setFrame(QRect(0, 0, 1200, 800));
    EXPECT_EQ(plain.m_fxzsSeg()->geometry(), QRect(0, 0, 1200, 40));
    ASSERT_FALSE(plain.m_fxzsSeg()->segviewarr().empty());
    // The twelve titles share the width: 1200 / 12 = 100.
    EXPECT_EQ(plain.m_fxzsSeg()->segviewarr()[1]->width(), 100);
    EXPECT_EQ(plain.m_ezst()->geometry(), QRect(0, 40, 1200, 760));
    // The K-line host gets the time-share host's rectangle even while hidden, so both charts lie
    // on the same place.
    EXPECT_EQ(fxt->widget()->geometry(), QRect(0, 40, 1200, 760));
    EXPECT_TRUE(plain.m_titleview()->isHidden());
    // A container that resizes the view lays it out too.
    plain.view()->show();
    plain.view()->resize(600, 400);
    EXPECT_EQ(plain.m_fxzsSeg()->geometry(), QRect(0, 0, 600, 40));
    EXPECT_EQ(plain.m_ezst()->geometry(), QRect(0, 40, 600, 360));
    plain.view()->hide();

    KivFxZstViewController& titled = make(true);
    titled.m_backview()->setFrame(QRect(0, 0, 1200, 800));
    EXPECT_EQ(titled.m_titleview()->geometry(), QRect(0, 0, 1200, 40));
    EXPECT_EQ(titled.m_fxzsSeg()->geometry(), QRect(0, 40, 1200, 40));
    // The title and the period bar take 40 each, so the charts start at 80 and keep 800 - 80 =
    // 720.
    EXPECT_EQ(titled.m_ezst()->geometry(), QRect(0, 80, 1200, 720));
    EXPECT_EQ(fxt->widget()->geometry(), QRect(0, 80, 1200, 720));
}

TEST_F(FxZstController, PeriodClicks) {
    KivFxZstViewController& c = make(false);
    c.InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", QStringLiteral("浦发银行")}}});
    EXPECT_TRUE(c.m_binitflag());
    fxtCalls.clear();
    c.OnClick(1, 7);  // 日K
    // Index 7 stands for period 4, and the switch comes before the REFHQ call.
    EXPECT_EQ(fxtCalls, (std::vector<std::string>{"SwitchFxt 4 0", "callfunc REFHQ"}));
    EXPECT_EQ(alphaValue(c.m_ezst()), 0);
    EXPECT_EQ(alphaValue(fxt->widget()), 1);
    EXPECT_FALSE(fxt->widget()->isHidden());
    fxtCalls.clear();
    c.OnClick(1, 1);  // 五日
    // Going back to a time-share period sends the K-line host nothing. It turns transparent but
    // stays unhidden, so from the first K-line click on, alpha tells which chart shows.
    EXPECT_TRUE(fxtCalls.empty());
    EXPECT_EQ(alphaValue(fxt->widget()), 0);
    EXPECT_FALSE(fxt->widget()->isHidden());
    EXPECT_EQ(alphaValue(c.m_ezst()), 1);
    EXPECT_TRUE(c.m_ezst()->chart().flag(ZstHostChart::Flag::bduorzst));
    c.OnClick(1, 11);  // 年K
    EXPECT_EQ(fxtCalls.back(), "callfunc REFHQ");
    EXPECT_EQ(fxtCalls[fxtCalls.size() - 2], "SwitchFxt 11 0");
    fxtCalls.clear();
    // Valid indexes run from 0 to 11; one past the end and -1 must reach no host.
    c.OnClick(1, 12);
    c.OnClick(1, -1);
    EXPECT_TRUE(fxtCalls.empty());
    c.OnClick(1, 0);
    EXPECT_FALSE(c.m_ezst()->chart().flag(ZstHostChart::Flag::bduorzst));
    struct Case {
        int index, period;
    };
    // Index 2 maps to 7, 3 to 9 map to index - 3, and 10 and 11 map to themselves, so no single
    // offset fits. The streamed index names the failing row.
    for (const Case k : {Case{2, 7}, {3, 0}, {4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {9, 6}, {10, 10}, {11, 11}})
        EXPECT_EQ(FxZstKLinePeriod(k.index), k.period) << k.index;
}

TEST_F(FxZstController, TimersRunWhileShown) {
    KivFxZstViewController& c = make(true);
    c.InitWithGGInfos({QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}});
    // Stopping first gives a known state, so the checks after viewDidAppear prove that it starts
    // both timers.
    c.viewDidDisappear();
    EXPECT_FALSE(c.m_ezst()->timerActive());
    EXPECT_FALSE(c.m_titleview()->timerActive());
    c.viewDidAppear();
    EXPECT_TRUE(c.m_ezst()->timerActive());
    EXPECT_TRUE(c.m_titleview()->timerActive());
    EXPECT_EQ(fxtCalls.back(), "ProcessTimer YES");
    c.viewDidDisappear();
    EXPECT_EQ(fxtCalls.back(), "ProcessTimer NO");
    // The title bar got the security too.
    EXPECT_EQ(c.m_titleview()->m_zqcode(), QStringLiteral("600000"));
    fxtCalls.clear();
    c.changeScheme();
    EXPECT_EQ(fxtCalls, std::vector<std::string>{"changeScheme"});
    c.HideFtflag(true);
    EXPECT_EQ(fxtCalls.back(), "HideFtflag YES");
}

TEST_F(FxZstController, TimeSharePageFirstFrame) {
    // Set before the controller exists, because its first frame follows from this size: 1440 x 900
    // gives 1340 x 450, 100 less in width and half the height.
    SetMainScreenSize(QSize(1440, 900));
    KivZstViewController c(nullptr, nullptr, std::nullopt, &core);
    EXPECT_EQ(c.view()->geometry(), QRect(0, 0, 1340, 450));
    EXPECT_FALSE(c.m_binitflag());
    EXPECT_FALSE(c.m_ezst()->chart().flag(ZstHostChart::Flag::btitleflag));
    c.viewDidDisappear();
    EXPECT_FALSE(c.m_ezst()->timerActive());
    c.viewDidAppear();
    EXPECT_TRUE(c.m_ezst()->timerActive());
    c.InitWithGGInfos({QVariantMap{{"ZQCODE", "00700"}, {"ZQSETCODE", 31}, {"ZQNAME", QStringLiteral("腾讯控股")}}});
    EXPECT_TRUE(c.m_binitflag());
    EXPECT_EQ(c.m_ezst()->m_strbreedlb(), QStringLiteral("BREED_HK"));
    c.showhidezst(true, true);
    EXPECT_TRUE(c.m_ezst()->chart().flag(ZstHostChart::Flag::bduorzst));
    c.showhidezst(false, false);
    // A call with both arguments false leaves the flag that the call before it set.
    EXPECT_TRUE(c.m_ezst()->chart().flag(ZstHostChart::Flag::bduorzst));
}

namespace {

// A core whose charts have a dark scheme of their own.
class ColouredCore : public zsttest::HostCore {
public:
    EKivGetData* GetFxtColorData() override { return &colours; }
    // home has to stand before colours: members are initialised in declaration order, and the
    // initialiser of colours reads the path from home.
    kivtest::TempHome home;
    EKivGetData colours = EKivGetData::initWithBackColor(12, 18, 30, QString::fromStdString(home.home()));
};

// Entry i of both lists belongs to the same widget, so two snapshots can be compared list by list.
struct Drawn {
    std::vector<QColor> windows;
    std::vector<bool> filled;
    QImage image;
};

Drawn DrawnOf(QWidget& view) {
    Drawn drawn;
    QList<QWidget*> widgets = view.findChildren<QWidget*>();
    // findChildren leaves out the view itself, so it is put in front.
    widgets.prepend(&view);
    for (QWidget* w : widgets) {
        drawn.windows.push_back(w->palette().color(QPalette::Window));
        drawn.filled.push_back(w->autoFillBackground());
    }
    drawn.image = view.grab().toImage();
    return drawn;
}

}  // namespace

TEST_F(FxZstController, ChartBackgroundAsWhenPaintedOverTheBuiltCharts) {
    ColouredCore coloured;
    controller = std::make_unique<KivFxZstViewController>(nullptr, nullptr, std::nullopt, &coloured);
    QWidget* view = controller->view();
    view->resize(900, 600);
    view->show();
    const QColor back = toQColor(EKivGetData::GetNSColor(coloured.colours.colorcfg().HQ_BACKCOLOR));
    EXPECT_EQ(view->palette().color(QPalette::Window), back);
    EXPECT_TRUE(view->autoFillBackground());
    const Drawn built = DrawnOf(*view);
    // The background painted again over the charts already built, from the
    // toolkit's palette, leaves every widget and the picture as they were.
    view->setPalette(QPalette());
    // With the palette and the fill flag both reset, the equal results below can come only from
    // PaintChartBackground setting them again.
    view->setAutoFillBackground(false);
    PaintChartBackground(view, &coloured.colours);
    const Drawn repainted = DrawnOf(*view);
    EXPECT_EQ(repainted.windows, built.windows);
    EXPECT_EQ(repainted.filled, built.filled);
    EXPECT_EQ(repainted.image, built.image);
    // The controller must go before coloured, a local that dies at the end of this body, earlier
    // than the fixture's destructor runs.
    controller.reset();
}
