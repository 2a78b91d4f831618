// The kept picture of the six-pane chart, brought up to date column by
// column after a pushed quote or a refresh answer, is the picture a whole
// redraw paints, pixel for pixel; a push that moves a scale, a new bar that
// scrolls the window and a resize are drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtChartLayer.h"
#include "charts/kline/FxtFramePaint.h"
#include "formula/formula_test_support.h"
#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

using namespace kiv::charts;

namespace {

class TailCore : public KIVCoreSDKDelegateios {
public:
    TailCore() { calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()); }
    CustomSetting* GetCustomSetting() override { return &custom; }
    CMainCalcInterface* GetTCalc() override { return &calc; }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
};

// A bounded random walk of daily bars.
std::vector<Analyse_Unit> tailWalk(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> step(-0.4f, 0.4f), wick(0.0f, 0.3f), volume(5e5f, 2e6f);
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    float close = 20;
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 20200101 + i;
        b.openp = close;
        close = std::clamp(close + step(random), 12.0f, 28.0f);
        b.closep = close;
        b.highp = std::max(b.openp, b.closep) + wick(random);
        b.lowp = std::min(b.openp, b.closep) - wick(random);
        b.volumn = volume(random);
        b.amount = b.volumn * b.closep;
    }
    return bars;
}

struct TailChart {
    // The window of the newest 200 bars, or `back` bars before them.
    explicit TailChart(int back = 0) : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        core.custom.setNftnum_fxt(5);
        view = std::make_unique<EKivFxtView>(QRect(0, 0, 1000, 560), 13, 12, 30, 12, 12, true, &data, false, &core,
                                             QStringLiteral("600000"), 1, false, false);
        FxtModel& m = view->model();
        m.m_bdynaMode = true;
        m.m_bzsmode = true;
        m.m_bkivvertmode = true;
        view->setFrame(QRect(0, 0, 1000, 560));
        const char* names[] = {"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL"};
        for (int pane = 0; pane < 6; ++pane) m.SetInitZb(QString::fromLatin1(names[pane]), pane);
        quote.setcode = 1;
        quote.gpcode = QStringLiteral("600000");
        quote.gpname = QStringLiteral("浦发银行");
        quote.nowP = 20;
        bars = tailWalk(600, 7);
        view->showAnalyse(bars, quote);
        m.m_DrawNum = 200;
        m.m_LeftNum = static_cast<int>(bars.size()) - 200 - back;
        m.calData();
        m.calIt();  // (the value scales of the window set here, as a scroll finds them)
        view->display();
        view->ensurePicture();
    }

    // The picture a whole redraw of the chart as it stands paints.
    QImage whole() const {
        QImage image(view->picture().size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter p(&image);
            paintFxtFrame(p, view->layout());
        }
        paintFxtChart(image, view->drawView());
        return image;
    }

    TailCore core;
    EKivGetData data;
    EKivSinHqInfo quote;
    std::vector<Analyse_Unit> bars;
    std::unique_ptr<EKivFxtView> view;
};

// The value scales of the price pane and the five lower panes.
std::vector<float> paneScales(const FxtModel& m) {
    return {m.m_MaxPrice, m.m_MinPrice, m.m_MaxVol,   m.m_MaxZb_mid, m.m_MinZb_mid,
            m.m_MaxZb,    m.m_MinZb,    m.m_MaxZb_f3, m.m_MinZb_f3,  m.m_MaxZb_f4,
            m.m_MinZb_f4, m.m_MaxZb_f5, m.m_MinZb_f5, m.m_MaxZb_top, m.m_MinZb_top};
}

struct TailStep {
    const char* what;
    enum Kind { kPush, kAnswer, kNewBar } kind;
    float close;  // as a share of the last bar's range, 0 its low, 1 its high
    bool tail;    // painted column by column unless a scale moved
};

// Moves the last bar's close to price: a quote push of the hands given, or a
// refresh answer of the last 150 bars, with a bar after them for kNewBar.
void ApplyStep(TailChart& chart, TailStep::Kind kind, float price, float hands) {
    EKivFxtView& view = *chart.view;
    const FxtModel& m = view.model();
    const Analyse_Unit last = m.m_AnalyseData.back();
    if (kind == TailStep::kPush) {
        EKivSinHqInfo q = chart.quote;
        q.nowP = price;
        q.maxP = std::max(last.highp, price);
        q.minP = last.lowp;
        q.volume = hands;
        q.amount = q.volume * price;
        view.refreshAnalyse(q, last.date, 10, 30);
        return;
    }
    std::vector<Analyse_Unit> answer(m.m_AnalyseData.end() - 150, m.m_AnalyseData.end());
    if (kind == TailStep::kNewBar) {
        Analyse_Unit next = answer.back();
        next.date += 1;
        next.openp = next.lowp = next.highp = next.closep = price;
        answer.push_back(next);
    } else {
        answer.back().closep = price;
    }
    view.showAnalyse(answer, chart.quote);
}

}  // namespace

TEST(KlinePictureTail, NewestColumnsOverTheKeptPictureEqualAWholeRedraw) {
    TailChart chart;
    EKivFxtView& view = *chart.view;
    const FxtModel& m = view.model();
    const TailStep steps[] = {
        {"a push within the bar's range", TailStep::kPush, 0.6f, true},
        {"another push", TailStep::kPush, 0.3f, true},
        {"a push at the bar's high", TailStep::kPush, 1.0f, true},
        {"a refresh answer that moves the last bar", TailStep::kAnswer, 0.45f, true},
        {"a push far above every price shown", TailStep::kPush, 40.0f, false},
        {"a push back within the range", TailStep::kPush, 0.5f, false},
        {"the next push", TailStep::kPush, 0.55f, true},
        {"a new bar that scrolls the window", TailStep::kNewBar, 0.5f, false},
        {"a push into the new bar", TailStep::kPush, 0.7f, true},
        {"and another", TailStep::kPush, 0.2f, true},
    };
    for (const TailStep& s : steps) {
        SCOPED_TRACE(s.what);
        const int tails = view.pictureTails();
        const int builds = view.pictureBuilds();
        const std::vector<float> before = paneScales(m);
        const Analyse_Unit last = m.m_AnalyseData.back();
        const float price = last.lowp + s.close * (last.highp - last.lowp);
        ApplyStep(chart, s.kind, price, last.volumn / 100 + 1);  // hands: a bar counts shares
        view.ensurePicture();
        EXPECT_EQ(view.pictureBuilds(), builds + 1);
        EXPECT_EQ(view.pictureTails(), tails + (s.tail && paneScales(m) == before ? 1 : 0));
        const QImage whole = chart.whole();
        ASSERT_EQ(view.picture().size(), whole.size());
        EXPECT_TRUE(view.picture() == whole);
    }
    // Most pushes keep the scales.
    EXPECT_GE(view.pictureTails(), 4);
}

// The fingerprints of the records are taken again only where a
// calculation rewrote them: taken from the kept inputs they must equal
// those taken afresh after every kind of change, and tell the moved slots.
TEST(KlinePictureTail, KeptRecordPrintsFollowEveryRecalculation) {
    TailChart chart;
    EKivFxtView& view = *chart.view;
    const FxtModel& m = view.model();
    FxtPictureInputs kept = FxtPictureInputs::of(view.layout(), view.drawView());
    const struct {
        const char* what;
        TailStep::Kind kind;
        float close;
        int calculations;  // pushes before the inputs are taken
        bool newestOnly;   // only the newest slots' prints move
    } steps[] = {
        {"a push", TailStep::kPush, 0.6f, 1, true},
        {"the same quote again", TailStep::kPush, 0.6f, 1, false},
        {"two pushes between pictures", TailStep::kPush, 0.2f, 2, true},
        {"a refresh answer", TailStep::kAnswer, 0.45f, 1, false},
        {"a new bar", TailStep::kNewBar, 0.5f, 1, false},
        {"a push far above the scale", TailStep::kPush, 40.0f, 1, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i < s.calculations; ++i) {
            const Analyse_Unit last = m.m_AnalyseData.back();
            const float price = last.lowp + (s.close + 0.01f * static_cast<float>(i)) * (last.highp - last.lowp);
            ApplyStep(chart, s.kind, price, last.volumn / 100 + 1 + static_cast<float>(i));
        }
        const FxtPictureInputs fresh = FxtPictureInputs::of(view.layout(), view.drawView());
        const FxtPictureInputs lent = FxtPictureInputs::of(view.layout(), view.drawView(), &kept);
        ASSERT_EQ(lent.panePrints.size(), fresh.panePrints.size());
        for (std::size_t p = 0; p < fresh.panePrints.size(); ++p)
            EXPECT_EQ(lent.panePrints[p].prints, fresh.panePrints[p].prints) << "pane " << p;
        EXPECT_EQ(lent.prints, fresh.prints);
        if (s.newestOnly) {
            EXPECT_NE(lent.prints, kept.prints);
            EXPECT_TRUE(std::equal(lent.prints.begin(), lent.prints.end() - kFxtTailSlots, kept.prints.begin()));
        }
        kept = lent;
    }
}

TEST(KlinePictureTail, AResizeAndASchemeChangeDrawTheWholePicture) {
    TailChart chart;
    EKivFxtView& view = *chart.view;
    const Analyse_Unit last = view.model().m_AnalyseData.back();
    EKivSinHqInfo q = chart.quote;
    q.nowP = (last.highp + last.lowp) / 2;
    q.maxP = last.highp;
    q.minP = last.lowp;
    q.volume = last.volumn / 100;

    view.setFrame(QRect(0, 0, 900, 560));
    view.refreshAnalyse(q, last.date, 10, 30);
    view.ensurePicture();
    EXPECT_EQ(view.pictureTails(), 0);
    EXPECT_TRUE(view.picture() == chart.whole());

    view.ReinitWithBackColor();
    view.display();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.displayPending(); }, 10000));
    view.ensurePicture();
    EXPECT_EQ(view.pictureTails(), 0);
    EXPECT_TRUE(view.picture() == chart.whole());
}

// A chart hidden with its page keeps neither its picture nor its scratch
// columns; shown again it paints the whole picture, as a redraw does.
TEST(KlinePictureTail, AHiddenChartLetsItsPictureGo) {
    TailChart chart;
    EKivFxtView& view = *chart.view;
    view.show();
    view.ensurePicture();
    const QImage shown = view.picture().copy();
    ASSERT_FALSE(shown.isNull());

    view.hide();
    EXPECT_TRUE(view.picture().isNull()) << "a hidden chart kept its picture";

    view.show();
    const int tails = view.pictureTails();
    view.ensurePicture();
    EXPECT_EQ(view.pictureTails(), tails) << "the columns were painted over a picture let go";
    EXPECT_TRUE(view.picture() == chart.whole());
    EXPECT_TRUE(view.picture() == shown);
}

TEST(KlinePictureTail, ALineDrawnInDashesDrawsTheWholePicture) {
    TailChart chart;
    EKivFxtView& view = *chart.view;
    FxtModel& m = view.model();
    // The dashes of a line run on from its first bar: a column of its own
    // would start them afresh. The pane's range stays 0 to 100.
    formulatest::Record record = formulatest::MakeRecord("DASHED", "A:50,DOTLINE;TOP:100;BOTTOM:0;");
    ASSERT_EQ(chart.core.calc.AddFormula(record.get()), 1);
    m.SetInitZb(QStringLiteral("DASHED"), 5);
    view.display();
    view.ensurePicture();
    for (const float share : {0.6f, 0.3f, 0.5f}) {
        const int tails = view.pictureTails();
        const Analyse_Unit last = m.m_AnalyseData.back();
        EKivSinHqInfo q = chart.quote;
        q.nowP = last.lowp + share * (last.highp - last.lowp);
        q.maxP = last.highp;
        q.minP = last.lowp;
        q.volume = last.volumn / 100 + 1;
        view.refreshAnalyse(q, last.date, 10, 30);
        view.ensurePicture();
        EXPECT_EQ(view.pictureTails(), tails);
        EXPECT_TRUE(view.picture() == chart.whole());
    }
}

namespace {

// Shows the window of bars from left on.
void Scroll(EKivFxtView& view, int left) {
    view.model().m_LeftNum = left;
    view.model().calIt();
    view.display();
    view.ensurePicture();
}

}  // namespace

// A scroll draws the whole picture, but the fingerprints and value extremes
// of the records still on screen are kept and lent to the new window: what
// comes of them must equal what a chart takes that comes to the window from
// one sharing no bar with it, which has nothing to lend.
TEST(KlinePictureTail, AScrollLendsOnlyWhatHoldsForTheNewWindow) {
    TailChart chart;
    EKivFxtView& view = *chart.view;
    FxtModel& m = view.model();
    TailChart other;
    const struct {
        const char* what;
        int left;
    } steps[] = {
        {"one bar left", 399},          {"and back", 400},     {"thirty bars left", 370},   {"half a window more", 270},
        {"far left, nothing kept", 10}, {"one bar right", 11}, {"back to the newest", 400},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const FxtPictureInputs kept = FxtPictureInputs::of(view.layout(), view.drawView());
        const int tails = view.pictureTails();
        Scroll(view, s.left);
        EXPECT_EQ(view.pictureTails(), tails);

        // The window is 200 bars wide.
        Scroll(*other.view, s.left >= 200 ? 0 : 400);
        Scroll(*other.view, s.left);
        EXPECT_EQ(paneScales(m), paneScales(other.view->model()));
        ASSERT_EQ(view.picture().size(), other.view->picture().size());
        EXPECT_TRUE(view.picture() == other.view->picture());
        EXPECT_TRUE(view.picture() == chart.whole());

        const FxtPictureInputs lent = FxtPictureInputs::of(view.layout(), view.drawView(), &kept);
        const FxtPictureInputs afresh = FxtPictureInputs::of(view.layout(), view.drawView());
        ASSERT_EQ(lent.panePrints.size(), afresh.panePrints.size());
        for (std::size_t p = 0; p < afresh.panePrints.size(); ++p)
            EXPECT_EQ(lent.panePrints[p].prints, afresh.panePrints[p].prints) << "pane " << p;
        EXPECT_EQ(lent.prints, afresh.prints);
    }
    // A push after the scroll paints only the newest columns, and right.
    const Analyse_Unit last = m.m_AnalyseData.back();
    const std::vector<float> before = paneScales(m);
    const int tails = view.pictureTails();
    ApplyStep(chart, TailStep::kPush, last.lowp + 0.6f * (last.highp - last.lowp), last.volumn / 100 + 1);
    view.ensurePicture();
    if (paneScales(m) == before) {
        EXPECT_EQ(view.pictureTails(), tails + 1);
    }
    EXPECT_TRUE(view.picture() == chart.whole());
}

// The date labels under the price pane are laid out once per text and
// place: a chart scrolled to a window shows the dates a chart drawn there
// first shows.
TEST(KlinePictureTail, DateLabelsFollowAScrolledWindow) {
    for (int back : {30, 1, 100}) {
        SCOPED_TRACE(back);
        TailChart scrolled;
        FxtModel& m = scrolled.view->model();
        m.m_LeftNum -= back;
        m.calIt();
        scrolled.view->display();
        scrolled.view->ensurePicture();
        const TailChart fresh(back);
        EXPECT_TRUE(scrolled.view->picture() == fresh.view->picture());
    }
}
