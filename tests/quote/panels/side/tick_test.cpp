// The tick list: direction marks and their colours, rows and the more label.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "quote/panels/DataFulltickComponent.h"
#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/KivTextDraw.h"

using namespace paneltest;

namespace {

// Each test starts from one 300 by 240 list for code 600000 with a close of 10, so a price of 10
// is level, 11 is a rise, and a test changes only what it is about.
class QuotePanelTick : public ::testing::Test {
protected:
    QuotePanelTick() : list(QRect(0, 0, 300, 240), &core, 1) {
        list.bonlytickflag = true;
        list.mySetcode = 1;
        list.m_zqdm = QStringLiteral("600000");
        list.closep = 10;
    }

    // Declared before list, which takes its address on construction. Members are destroyed in
    // reverse, so the core outlives the list.
    FakePanelCore core;
    DataFulltickComponent list;
};

TEST_F(QuotePanelTick, BuyAndSellMarksTakeTheRiseAndFallColours) {
    list.showTick({Tick(34259, 10, 100, 0), Tick(34300, 10, 200, 1), Tick(34400, 10, 300, 2)});
    const QImage image = kivtest::renderWidget(list, QSize(300, 240));
    // Rows of max(20, 235 / 11) = 21.36 from y = 5; the prices equal the
    // close, so only the marks take the rise and fall colours.
    const double h = 235 / 11.0;
    // The full-width band of row k: row 1 runs from about 26.4 to 47.7. Each check then sees the
    // pixels of one row only.
    const auto row = [&](int k) { return QRectF(0, 5 + k * h, 300, h); };
    EXPECT_GT(CountNear(image, kUp, row(0)), 0);
    EXPECT_EQ(CountNear(image, kDown, row(0)), 0);
    EXPECT_GT(CountNear(image, kDown, row(1)), 0);
    EXPECT_EQ(CountNear(image, kUp, row(1)), 0);
    // Adding the two counts lets one comparison with zero rule out both colours.
    EXPECT_EQ(CountNear(image, kUp, row(2)) + CountNear(image, kDown, row(2)), 0) << "flag 2 has no mark";
    EXPECT_GT(CountNear(image, kLevel, row(2)), 0);
    EXPECT_GT(CountNear(image, kTime, row(0)), 0);
}

TEST_F(QuotePanelTick, NewestTicksFillTheListWhenTheyDoNotAllFit) {
    std::vector<TickInfo> ticks;
    // Only tick 29 is above the close, and flag 2 draws no mark, so rise-coloured pixels can come
    // only from the newest tick.
    for (int i = 0; i < 30; ++i) ticks.push_back(Tick(34200 + 60 * i, i == 29 ? 11.0f : 10.0f, 1, 2));
    list.showTick(ticks);
    const QImage image = kivtest::renderWidget(list, QSize(300, 240));
    const double h = 235 / 11.0;
    // Row k fits while 5 + k h + v + 2 exceeds the height by at most 6.
    const double v = sizeWithMyFont(QStringLiteral("1123"), kivFontOfSize(14, false), 0).height();
    // Counts the rows that fit by the same rule. If v were 20, row 10 would exceed by 5.6 and
    // still fit, row 11 by 27 and not, which gives 11 rows.
    int rows = 0;
    while (5 + rows * h + v + 2 - 235 <= 6) ++rows;
    ASSERT_GE(rows, 9);
    // With room for all 30 ticks nothing would be left out, and the checks below would prove
    // nothing.
    ASSERT_LT(rows, 30);
    // The newest (rising) tick is the last row drawn.
    EXPECT_GT(CountNear(image, kUp, QRectF(0, 5 + (rows - 1) * h, 300, h)), 0);
    // No rise colour higher up shows that the order is oldest to newest and that the rising tick
    // is drawn once.
    EXPECT_EQ(CountNear(image, kUp, QRectF(0, 0, 300, 5 + (rows - 1) * h)), 0);
}

TEST_F(QuotePanelTick, SmallListHasFifteenPointRowsAndTheMoreLabel) {
    // Built apart from the fixture's list because the last constructor argument differs: 0 here, 1
    // there.
    DataFulltickComponent small(QRect(0, 0, 300, 400), &core, 0);
    small.bonlytickflag = true;
    small.bsmallonlytickflag = true;
    small.mySetcode = 1;
    small.closep = 10;
    small.showTick({Tick(34259, 10, 1, 2), Tick(34300, 11, 1, 2)});
    const QImage image = kivtest::renderWidget(small, QSize(300, 400));
    EXPECT_TRUE(small.moreLabelShown());
    // 395 is the height less 5, so the label runs from 384 to 399, just inside the 400 of the
    // widget.
    EXPECT_EQ(small.moreLabelFrame(), QRectF(0, 395 - 15 + 4, 300, 15));
    EXPECT_GT(CountNear(image, kUp, QRectF(0, 20, 300, 15)), 0) << "second row at 5 + 15";
    EXPECT_GT(CountNear(image, kText, small.moreLabelFrame()), 0);
    small.m_bheriflag = true;
    // The image is thrown away, but the drawing is needed: the label's state is brought up to date
    // by drawing, not by setting the flag.
    kivtest::renderWidget(small, QSize(300, 400));
    EXPECT_FALSE(small.moreLabelShown());
    // A later drawing that shows the label again brings it back.
    small.m_bheriflag = false;
    const QImage again = kivtest::renderWidget(small, QSize(300, 400));
    EXPECT_TRUE(small.moreLabelShown());
    EXPECT_GT(CountNear(again, kText, small.moreLabelFrame()), 0);
}

TEST_F(QuotePanelTick, ContractTicksAreDescribed) {
    list.mySetcode = 28;
    list.m_zqdm = QStringLiteral("IF2406");
    TickInfo t = Tick(34259, 10, 10, 12000);
    // Tick takes only four values, so the change in holdings is set by hand before the description
    // is asked for.
    t.volinstock_dif = 4;
    EXPECT_EQ(list.GetQHTickDescription(t, 28), QStringLiteral("空开"));
    list.showTick({t});
    const QImage image = kivtest::renderWidget(list, QSize(300, 240));
    // The description takes the fall colour of the second side.
    EXPECT_GT(CountNear(image, kDown, QRectF(150, 5, 150, 235 / 11.0)), 0);
}

TEST_F(QuotePanelTick, AClickOpensTheFullTickWindowOnce) {
    // Writes one word for each call into a log owned by the test, so the order of the calls can be
    // compared as a whole.
    class Window : public EMFullTickWindow {
    public:
        explicit Window(std::vector<std::string>* log) : m_log(log) {}
        void InitWithGGInfos(const QVariantList&) override { m_log->push_back("init"); }
        void OnTime() override { m_log->push_back("time"); }
        void viewDidAppear(bool) override { m_log->push_back("appear"); }
        void viewDidDisappear(bool) override { m_log->push_back("disappear"); }
        void SetWindowFrame(const QRect&) override { m_log->push_back("frame"); }
        QWidget* view() override { return &m_view; }

    private:
        std::vector<std::string>* m_log;
        QWidget m_view;
    };
    std::vector<std::string> log;
    DataFulltickComponent::SetFullTickFactory([&](PanelCore*) { return std::make_unique<Window>(&log); });
    // The factory is static and holds a reference to log. Being declared after log, reset is
    // destroyed first and removes the factory, even when an ASSERT leaves the test early.
    struct Reset {
        ~Reset() { DataFulltickComponent::SetFullTickFactory({}); }
    } reset;
    list.m_zqname = QStringLiteral("浦发银行");
    kivtest::renderWidget(list, QSize(300, 240));
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, 10));
    // The open is deferred, so the event loop has to run until both entries are there. After 10
    // seconds the test gives up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 2; }, 10000));
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "frame"}));
    EXPECT_TRUE(list.m_bfulltickflag);
    KivWindowController* window = KivWindowController::sharedInstance();
    EXPECT_EQ(window->m_delegate(), &list);
    EXPECT_EQ(window->contentView(), list.fullTickWindow()->view());
    // Open: a click fetches again.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, 10));
    // No wait here: with the window already open, the click reaches it directly.
    EXPECT_EQ(log.back(), "time");
    // The controller is shared by the whole process. Closing it must come back to its delegate,
    // the list, which tells the window and drops the flag.
    window->CloseWindow();
    EXPECT_EQ(log.back(), "disappear");
    EXPECT_FALSE(list.m_bfulltickflag);
}

}  // namespace

namespace {

TEST_F(QuotePanelTick, WithoutAFullTickWindowAClickOpensNothing) {
    kivtest::renderWidget(list, QSize(300, 240));
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(10, 10));
    // The click raises the flag at once, before it is known whether a window can be made. The
    // deferred step lowers it again when there is none.
    EXPECT_TRUE(list.m_bfulltickflag);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.m_bfulltickflag; }, 5000)) << "the deferred open gives up";
    EXPECT_EQ(list.fullTickWindow(), nullptr);
    EXPECT_NE(KivWindowController::sharedInstance()->m_delegate(), &list);
}

}  // namespace
