/*
 * Checks the state the model holds from construction on, such as section widths, period titles and
 * default indicators, and then the view built around it. The model cases call setEngine before
 * construct, because construct looks up its default formulas in the engine. The view cases share
 * one set of core, colours, engine and quote, and build the view over them. They also have to let
 * the event loop run, since the crosshair and the clicks arrive through it.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "charts/common/EKivCrossView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/support/ChartFixture.h"
#include "charts/timeshare/EKivZstView.h"
#include "charts/timeshare/ZstTestSupport.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

using kiv::charts::EKivZstView;
using kiv::charts::ZstModel;
using zsttest::Fixture;

struct RateCase {
    int rate;
    float total;
    float base;
};

TEST(ZstModelState, AuctionRateGivesSectionsAndReadsOneOrLessAsFour) {
    // A rate of r gives the auction one r-th of the whole width beside six ordinary sections, so
    // the total is 6r / (r - 1) and the auction's part is 6 / (r - 1). For 5 that is 7.5 and 1.5,
    // and 1.5 is a fifth of 7.5. A rate of 1 would divide by zero, so it is read as 4, as are 0
    // and -3.
    const std::vector<RateCase> cases = {
        {7, 7.0f, 1.0f}, {5, 7.5f, 1.5f}, {4, 8.0f, 2.0f}, {10, 6.6666665f, 0.6666665f},
        {0, 8.0f, 2.0f}, {1, 8.0f, 2.0f}, {-3, 8.0f, 2.0f}};
    for (const RateCase& c : cases) {
        // Here the rate comes in through the settings when the model is built. The width cases
        // further down use setAuctionRate on a finished model instead.
        Fixture f([&](CustomSetting& s) { s.setNjhjjrate(c.rate); });
        EXPECT_NEAR(f.model.m_ftotalnum, c.total, 1e-5) << "rate " << c.rate;
        EXPECT_NEAR(f.model.m_fbaserate, c.base, 1e-5) << "rate " << c.rate;
    }
}

TEST(ZstModelState, ConstructionFrameGivesRowAndSectionSizes) {
    Fixture f;
    EXPECT_EQ(f.model.viewWidth, 600);
    EXPECT_EQ(f.model.viewHeight, 400);
    EXPECT_FLOAT_EQ(f.model.perSecHeight, 59.5f);
    // What the two blanks leave of the width is shared by six sections: (600 - 3 - 35) / 6 =
    // 93.6667.
    EXPECT_NEAR(f.model.perSecWidth, 93.6667f, 1e-3);
    EXPECT_EQ(f.model.m_nleftblank, 3);
    EXPECT_FLOAT_EQ(f.model.m_nrightblank, 35);
    EXPECT_FLOAT_EQ(f.model.m_fvolrate, -1);
    EXPECT_EQ(static_cast<int>(f.model.m_5zstans.jyminlen), 240);
    EXPECT_EQ(f.model.nlastsecwidth, -1);
    EXPECT_TRUE(f.model.m_btirbmode);
    // No pane has been scanned yet. The no-value mark says so, where a 0 could be taken for a real
    // range.
    EXPECT_EQ(f.model.m_MaxZb, kNoValue);
    EXPECT_EQ(f.model.m_MinZb_f5, kNoValue);
    EXPECT_EQ(f.model.m_strbreedlb, QStringLiteral("BREED_SZSH"));
}

TEST(ZstModelState, PeriodTitlesFollowTheUnderlyingAndMinuteFlags) {
    struct Case {
        bool underlying;
        bool fen;
        QStringList titles;
        QStringList further;
    };
    // The bar has nine entries in each of these rows. The underlying's entry goes in after the
    // daily one and pushes 月K out to the further list, which then has five entries instead of
    // four. The minute flag changes how the four minute entries on the bar are written, but leaves
    // 1分 and 120分 in the further list as they are.
    const std::vector<Case> cases = {
        {true,
         true,
         {"分时", "五日", "5分", "15分", "30分", "60分", "日K", "标的", "周K"},
         {"1分", "120分", "月K", "季K", "年K"}},
        {false,
         false,
         {"分时", "五日", "5M", "15M", "30M", "60M", "日K", "周K", "月K"},
         {"1分", "120分", "季K", "年K"}},
        {true,
         false,
         {"分时", "五日", "5M", "15M", "30M", "60M", "日K", "标的", "周K"},
         {"1分", "120分", "月K", "季K", "年K"}},
        {false,
         true,
         {"分时", "五日", "5分", "15分", "30分", "60分", "日K", "周K", "月K"},
         {"1分", "120分", "季K", "年K"}},
    };
    for (const Case& c : cases) {
        CustomSetting custom;
        custom.setBminute_fen(c.fen ? 1 : 0);
        zsttest::FakeEngine engine;
        ZstModel model;
        // Has to come before construct, which picks the panes' default formulas from the engine.
        model.setEngine(&engine);
        kiv::charts::ZstConstruction args;
        args.width = 600;
        args.height = 400;
        args.qqbdflag = c.underlying;
        model.construct(custom, args);
        EXPECT_EQ(model.m_zqtitles, c.titles);
        EXPECT_EQ(model.m_fzarr, c.further);
        // Titles, values and html texts of the further list belong together by index, so whoever
        // adds an entry to one has to add it to all three.
        EXPECT_EQ(model.m_fzvaluearr, QStringList(c.further.size(), "0"));
        EXPECT_EQ(model.m_fzhtmlarr.size(), c.further.size());
    }
}

TEST(ZstModelState, DefaultIndicatorsComeFromTheCatalogueOrThePaneDefault) {
    CustomSetting custom;
    zsttest::FakeEngine engine;
    ZstModel model;
    model.setEngine(&engine);
    kiv::charts::ZstConstruction args;
    args.width = 600;
    args.height = 400;
    args.defaults[ZstModel::kBot] = QStringLiteral("RSI");
    args.defaults[ZstModel::kMid] = QStringLiteral("KDJ");
    // The engine doesn't know this name, so the pane falls back to its own default, KDJ. A pane
    // that was given no name, such as the top one, gets its default in the same way.
    args.defaults[ZstModel::kF3] = QStringLiteral("NOSUCH");
    args.commonIndicators = QStringLiteral("MACD,KDJ,RSI");
    model.construct(custom, args);
    EXPECT_EQ(model.m_nbotzbindex, *engine.FindFormula("RSI"));
    EXPECT_EQ(model.m_nmidzbindex, *engine.FindFormula("KDJ"));
    EXPECT_EQ(model.m_ntopzbindex, *engine.FindFormula("分时图"));
    EXPECT_EQ(model.m_nf3zbindex, *engine.FindFormula("KDJ"));
    EXPECT_EQ(model.m_nf4zbindex, *engine.FindFormula("RSI"));
    EXPECT_EQ(model.m_nf5zbindex, *engine.FindFormula("BOLL"));
    EXPECT_EQ(model.m_nvolzbindex, *engine.FindFormula("VOL"));
    // The comma-separated text is split with its order kept.
    EXPECT_EQ(model.m_zstzbarr, (QStringList{"MACD", "KDJ", "RSI"}));
}

TEST(ZstModelState, VolumeOnlySettingPutsVolOnTheVolumePane) {
    Fixture f([](CustomSetting& s) { s.setM_bxcssxsflag(1); });
    // The next line dereferences the result, so the case must stop here if the engine has no such
    // formula.
    ASSERT_NE(f.engine.FindFormula("VOL"), std::nullopt);
    EXPECT_EQ(f.model.m_nmidzbindex, *f.engine.FindFormula("VOL"));

    CustomSetting custom;
    custom.setM_bxcssxsflag(1);
    zsttest::FakeEngine engine;
    ZstModel model;
    model.setEngine(&engine);
    kiv::charts::ZstConstruction args;
    // Asked for on purpose to show which wins: the volume-only setting overrides the name given in
    // the construction arguments.
    args.defaults[ZstModel::kMid] = QStringLiteral("KDJ");
    model.construct(custom, args);
    EXPECT_EQ(model.m_nmidzbindex, *engine.FindFormula("VOL"));
}

struct WidthCase {
    const char* name;
    std::function<void(ZstModel&)> mode;
    float sections;
    float auctionSections;
};

TEST(ZstModelState, SectionWidthsAgreeWhicheverOfRelayoutAndRecalculationRanLast) {
    // The usable width is 600 - 3 - 35 = 562. Plain mode divides it by 6 for 93.67, and five days
    // divide it by 5 for 112.4, one section a day. The last column says how many of the sections
    // belong to the auction, which is 0 in the modes without it.
    const std::vector<WidthCase> cases = {
        {"plain", [](ZstModel&) {}, 6, 0},
        {"five days", [](ZstModel& m) { m.m_bduorzst = true; }, 5, 0},
        {"repo plus-time",
         [](ZstModel& m) {
             m.m_gglb = "ZQHG";
             // Plus-time adds three quarters of a section, so 562 is divided by 6.75 and a section
             // shrinks to about 83.26.
             m.m_custom->setM_bzqhg_plustime(1);
         },
         6.75f, 0},
        {"auction r=5",
         [](ZstModel& m) {
             m.m_babjhjjzst = m.m_bshowabjhjj = true;
             // The auction takes 1.5 of 7.5 sections: a section is 562 / 7.5 = 74.93 wide and the
             // auction zone 112.4.
             m.setAuctionRate(5);
         },
         7.5f, 1.5f},
        {"auction r=10",
         [](ZstModel& m) {
             m.m_babjhjjzst = m.m_bshowabjhjj = true;
             m.setAuctionRate(10);
         },
         6.6666665f, 0.6666665f},
    };
    for (const WidthCase& c : cases) {
        Fixture f;
        c.mode(f.model);
        // The mode was changed after construction, so the widths must be worked out again before
        // they are compared.
        f.model.UpdateSectionWidths();
        const float usable = 600 - 3 - 35;
        const float expected = usable / c.sections;
        EXPECT_NEAR(f.model.perSecWidth, expected, 1e-3) << c.name;
        EXPECT_NEAR(f.model.mySecWidth, expected, 1e-3) << c.name;
        EXPECT_NEAR(f.model.auctionWidth(), expected * c.auctionSections, 1e-3) << c.name;

        // A recalculation that widens the margin runs the same routine.
        f.model.m_btirbmode = false;
        // Long enough that its labels don't fit in a margin of 35. With a short price the margin
        // would stay as it was and the second half of the case would prove nothing.
        const EKivSinHqInfo q = zsttest::quote("600000", 1, 123456.78f);
        f.model.currInfo = q;
        f.model.calIt();
        ASSERT_GT(f.model.m_nrightblank, 35) << c.name;
        // Kept before the relayout runs. If the two paths counted sections differently or used
        // different margins, the widths would change here and the chart would jump with the last
        // call made.
        const float afterCalc = f.model.perSecWidth;
        const float afterCalcUnit = f.model.mySecWidth;
        f.model.UpdateSectionWidths();
        EXPECT_FLOAT_EQ(f.model.perSecWidth, afterCalc) << c.name;
        EXPECT_FLOAT_EQ(f.model.mySecWidth, afterCalcUnit) << c.name;
        EXPECT_NEAR(afterCalc, (600 - 3 - f.model.m_nrightblank) / c.sections, 1e-3) << c.name;
    }
}

TEST(ZstModelState, PredeallocEmptiesTheSeriesAndTheSharedQuote) {
    Fixture f;
    const EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
    f.model.showMinute(zsttest::minutes({10, 10.1f}), &q);
    ASSERT_TRUE(f.shared.quote.has_value());
    // Besides the model's own series this empties the shared quote, which lives outside the model
    // and would otherwise still show the security after the chart is gone.
    f.model.predealloc();
    EXPECT_TRUE(f.model.m_MinuteData.empty());
    EXPECT_TRUE(f.model.m_ZbData.empty());
    EXPECT_FALSE(f.shared.quote.has_value());
    f.model.predealloc();  // a second teardown finds nothing to do
    EXPECT_TRUE(f.model.m_MinuteData.empty());
}

class ZstModelStateView : public ::testing::Test {
protected:
    chartstest::FakeCore core;
    std::unique_ptr<EKivGetData> colours = chartstest::segmentColours();
    zsttest::FakeEngine engine;
    kiv::charts::ZstSharedQuote shared;

    // The view gets plain pointers to the members above and must be destroyed before them. That
    // holds because each case keeps it in a local variable, which goes before the fixture object
    // does.
    std::unique_ptr<EKivZstView> makeView() {
        kiv::charts::ZstConstruction args;
        args.width = 600;
        args.height = 400;
        args.zqdm = QStringLiteral("600000");
        args.setcode = 1;
        args.gglb = QStringLiteral("AGG");
        return std::make_unique<EKivZstView>(args, colours.get(), &core, &engine, &shared);
    }
};

TEST_F(ZstModelStateView, CrosshairIsMadeShortlyAfterConstructionAndOnlyOnce) {
    auto view = makeView();
    EXPECT_EQ(view->zstCross(), nullptr);
    // The crosshair is made after the constructor has returned, so the loop waits in short steps
    // that let events run. It gives up after two seconds, and the assertion then reports the
    // missing crosshair in place of a hang.
    QElapsedTimer clock;
    clock.start();
    while (!view->zstCross() && clock.elapsed() < 2000) QTest::qWait(5);
    ASSERT_NE(view->zstCross(), nullptr);
    // Watched by whether it still exists: a crosshair made anew may take
    // the address of the one it replaces.
    const QPointer<EKivCrossView> first = view->zstCross();
    view->GenZstCross();
    ASSERT_FALSE(first.isNull()) << "made only once";
    EXPECT_EQ(view->zstCross(), first.data());
    // A second crosshair added beside the first would leave the pointer unchanged, so the view's
    // children are counted too.
    int crosses = 0;
    for (QObject* child : view->children()) crosses += dynamic_cast<EKivCrossView*>(child) ? 1 : 0;
    EXPECT_EQ(crosses, 1);
    EXPECT_TRUE(first->m_bzstflag);
    EXPECT_EQ(first->m_crossdelegate, static_cast<crossdelegate*>(view.get()));
}

TEST_F(ZstModelStateView, HeaderNotificationIsTakenOnlyForTheSecurityShown) {
    auto view = makeView();
    EKivSinHqInfo q = zsttest::quote("688001", 1, 10);
    // The view was built for 600000, and this intake turns it to 688001. The first message below
    // is therefore for the security it used to show and must be ignored.
    view->showMinute(zsttest::minutes({10}), &q);
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    const QString name = QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE);
    centre.postNotification(name, {}, {{"ZQVIEWFLAG", "1"}, {"ZQCODE", "600000"}, {"ZQSETCODE", "1"}, {"KSSZT", "5"}});
    EXPECT_EQ(view->model().m_nksszt, 0);
    // Same market and view flag as the message before, so it is the code that decides whether the
    // value is taken.
    centre.postNotification(name, {}, {{"ZQVIEWFLAG", "1"}, {"ZQCODE", "688001"}, {"ZQSETCODE", "1"}, {"KSSZT", "7"}});
    EXPECT_EQ(view->model().m_nksszt, 7);
    // Counted while the view is alive. One observation fewer after the reset shows that the view
    // signs off when destroyed; a later message would otherwise reach an object that is gone.
    const int before = centre.observationCount();
    view.reset();
    EXPECT_EQ(centre.observationCount(), before - 1);
}

TEST_F(ZstModelStateView, PeriodBarCarriesTheTitlesAndTodaysIntakeSelectsTheFirst) {
    auto view = makeView();
    ASSERT_NE(view->periodBar(), nullptr);
    EXPECT_EQ(view->GetSegNum(), 9);
    EXPECT_EQ(view->periodBar()->GetSegNum(), 9);
    // Moves the bar away from its first entry, so the 0 expected below has to come from the
    // intake.
    view->periodBar()->SelSegment(3);
    EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
    view->showMinute(zsttest::minutes({10, 10.2f}), &q);
    EXPECT_EQ(view->periodBar()->ncurindex(), 0);
    const auto rect = view->GetZstZbRect(0);
    ASSERT_TRUE(rect.has_value());
    EXPECT_GT(rect->height(), 0);
}

// Notes the calls in one list, so the order is checked as well as the calls themselves, and an
// unwanted call shows up as an extra word.
class RecordingDelegate : public kiv::charts::ZstDelegate {
public:
    void SwitchPreZst() override { calls << "pre"; }
    void SwitchNextZst() override { calls << "next"; }
    void dealTheDirection2(bool left) override { calls << (left ? "left" : "right"); }
    void OnZstSingleClick() override { calls << "single"; }
    void OnKcbPhZst() override { calls << "kcb"; }
    QStringList calls;
};

TEST_F(ZstModelStateView, ButtonsAndImagesCarryTheirTextsTagsAndActions) {
    auto view = makeView();
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    ASSERT_NE(view->m_zqlabel, nullptr);
    EXPECT_EQ(view->m_zqlabel->text(), QStringLiteral("周期"));
    EXPECT_EQ(view->m_prelabel->text(), QStringLiteral("上一只"));
    EXPECT_EQ(view->m_nextlabel->text(), QStringLiteral("下一只"));
    ASSERT_NE(view->imageView(912), nullptr);
    EXPECT_FLOAT_EQ(view->imageView(912)->alpha(), 1);
    ASSERT_NE(view->imageView(1912), nullptr);
    // The second image exists from the start but is fully transparent, so finding it by its tag
    // doesn't mean that it can be seen. An unknown tag gives null.
    EXPECT_FLOAT_EQ(view->imageView(1912)->alpha(), 0);
    EXPECT_EQ(view->imageView(4242), nullptr);

    view->m_prelabel->OnAction();
    view->m_nextlabel->OnAction();
    view->imageView(912)->OnAction();
    // The after-hours chart is for a STAR security only, on the horizontal
    // or the vertical page.
    view->imageView(1912)->OnAction();
    // Lets the queued clicks arrive before the next flag is set. Otherwise a click could be judged
    // by flags that were changed after it was made.
    QCoreApplication::processEvents();
    view->model().m_bkcbflag = true;
    view->imageView(1912)->OnAction();
    QCoreApplication::processEvents();
    // With the STAR flag alone the click before was refused. The page flag is the second
    // condition, and the click after this is the one that gets through.
    view->model().m_bheriflag = true;
    view->imageView(1912)->OnAction();
    QCoreApplication::processEvents();  // clicks are delivered through the event loop
    view->OnKLeft();                    // only in the vertical layout
    view->model().m_bkivvertmode = true;
    view->OnKLeft();
    view->OnKRight();
    // What is absent counts too: the two refused clicks on the after-hours image and the first
    // OnKLeft leave no entry, so "kcb" and "left" appear once each.
    EXPECT_EQ(delegate.calls, (QStringList{"pre", "next", "single", "kcb", "left", "right"}));
}

}  // namespace
