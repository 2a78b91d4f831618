// The chip panel: its controls for each layout, the mode buttons and band
// selector, the frame drawing and the three displays, with the shipped
// skin images and a colour store whose chip colours all differ. Results
// come back through the event loop as in the program.
#include <gtest/gtest.h>

#include <filesystem>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include "ChipFakes.h"
#include "charts/indicators/ChartViewTag.h"
#include "charts/indicators/ChipDisplay.h"
#include "charts/indicators/EChipView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/support/ChartFixture.h"
#include "ui/common/KivUtil.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::charts;
using namespace chiptest;
using Kind = ChipPrimitive::Kind;

namespace {

_EKIVCOLORREF rgb(int r, int g, int b) { return _EKIVCOLORREF{r, g, b, 1.0f}; }

// Chip colours that tell every use apart.
EKivGetData chipData() {
    EKivGetData data(QStringLiteral("/nonexistent/"));
    tagEKIVCLRCFG c{};
    c.CMFB_BackColor = rgb(0, 0, 0);
    c.CMFB_AxisColor = rgb(90, 90, 90);
    c.CMFB_TitleTxtColor = rgb(200, 200, 200);
    c.CMFB_TxtColor = rgb(201, 201, 201);
    c.CMFB_TxtColor2 = rgb(202, 202, 202);
    c.CMFB_InTxtColor = rgb(203, 203, 203);
    c.CMFB_OutTxtColor = rgb(204, 204, 204);
    c.CMFB_MiddleColor = rgb(255, 140, 0);
    c.CMFB_ZBColor1 = rgb(255, 0, 0);
    c.CMFB_ZBColor2 = rgb(0, 0, 255);
    c.CMFB_OutColor0 = rgb(0, 200, 0);
    c.CMFB_InColor0 = rgb(200, 0, 200);
    _EKIVCOLORREF* out[] = {&c.CMFB_OutColor1, &c.CMFB_OutColor2, &c.CMFB_OutColor3,
                            &c.CMFB_OutColor4, &c.CMFB_OutColor5, &c.CMFB_OutColor6};
    _EKIVCOLORREF* in[] = {&c.CMFB_InColor1, &c.CMFB_InColor2, &c.CMFB_InColor3,
                           &c.CMFB_InColor4, &c.CMFB_InColor5, &c.CMFB_InColor6};
    for (int i = 0; i < 6; ++i) {
        *out[i] = rgb(0, 10 + 20 * i, 10);
        *in[i] = rgb(10 + 20 * i, 0, 10);
    }
    data.setColorcfg(c);
    return data;
}

// The shipped skin's chip images in the test's home folder.
void shipSkinImages(const kivtest::TempHome& home) {
    const std::filesystem::path from = KIV_SOURCE_DIR "/home/skin/white/KivCore";
    const std::filesystem::path to = home.home() + "skin/white/KivCore";
    std::filesystem::create_directories(to);
    for (const char* name :
         {"ChipView1_Normal", "ChipView2_Normal", "ChipView3_Normal", "ChipView_Help", "chip_close", "chip_l_unsel"})
        std::filesystem::copy_file(from / (std::string(name) + ".png"), to / (std::string(name) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    KivUtil::SetSkinCfg({KivColorCfg{QStringLiteral("white"), QStringLiteral("white"), {}, 0}});
    KivUtil::SetSkinScheme(0);
}

struct PanelFixture {
    explicit PanelFixture(int heriflag = 1, bool tirb = false, QSize size = {180, 420}) {
        shipSkinImages(core.home);
        core.custom.setBtirbflag(tirb);
        view = std::make_unique<EChipView>(QRect(QPoint(), size), &data, &core, heriflag, nullptr, &executor);
        view->setM_pparent(&chart);
        view->setM_chipdelegate(&chart);
        view->setAlpha(1);
        view->setFrame(QRect(QPoint(), size));
    }
    // One calculation for the bar `slot`, its outcome delivered by the
    // event loop.
    void calculate(int slot = 9) {
        view->ShowChipInfo2(slot);
        ASSERT_TRUE(executor.runNext());
        QCoreApplication::processEvents();
        ASSERT_FALSE(view->model().busy());
    }
    std::vector<ChipPrimitive> of(Kind kind) const {
        std::vector<ChipPrimitive> found;
        for (const ChipPrimitive& p : view->picture())
            if (p.kind == kind) found.push_back(p);
        return found;
    }
    QStringList texts() const {
        QStringList t;
        for (const ChipPrimitive& p : of(Kind::Text)) t << p.text;
        return t;
    }
    const ChipPrimitive* text(const QString& s) const {
        static std::vector<ChipPrimitive> keep;
        keep = of(Kind::Text);
        for (const ChipPrimitive& p : keep)
            if (p.text == s) return &p;
        return nullptr;
    }

    chartstest::FakeCore core;
    EKivGetData data = chipData();
    FakeChart chart;
    ManualExecutor executor;
    std::unique_ptr<EChipView> view;
};

QRect frameOf(const EChipView& v, int tag) {
    const QWidget* w = v.subview(tag);
    return w ? w->geometry() : QRect(-1, -1, -1, -1);
}

}  // namespace

TEST(ChipPanel, ControlsOfEachLayout) {
    struct Case {
        const char* note;
        int heriflag;
        bool tirb;
        bool help, close;
    };
    const Case cases[] = {
        {"vertical layout: close, no help", 0, false, false, true},
        {"landscape: help, no close", 1, false, true, false},
        {"landscape of the TIRB edition: neither", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        PanelFixture f(c.heriflag, c.tirb);
        EXPECT_EQ(!frameOf(*f.view, EChipView::kHelpView).isEmpty(), c.help);
        EXPECT_EQ(!frameOf(*f.view, EChipView::kHelpBackView).isEmpty(), c.help);
        EXPECT_EQ(!frameOf(*f.view, EChipView::kCloseView).isEmpty(), c.close);
        EXPECT_EQ(!frameOf(*f.view, EChipView::kCloseBackView).isEmpty(), c.close);
        for (int tag : {EChipView::kChipView1, EChipView::kChipView2, EChipView::kChipView3})
            EXPECT_FALSE(frameOf(*f.view, tag).isEmpty()) << tag;
    }
}

TEST(ChipPanel, FourColumnsWithoutTheLandscapeLayout) {
    // 180 wide: columns of 45; the 16-point mode images centred in them,
    // 12 high (title 13 - 1); the back views 40 high.
    PanelFixture f(0);
    EXPECT_EQ(frameOf(*f.view, EChipView::kBackView2), QRect(45, 0, 45, 40));
    EXPECT_EQ(frameOf(*f.view, EChipView::kCloseBackView), QRect(135, 0, 45, 40));
    EXPECT_EQ(frameOf(*f.view, EChipView::kChipView1), QRect(15, 0, 16, 12));
    EXPECT_EQ(frameOf(*f.view, EChipView::kChipView3), QRect(105, 0, 16, 12));
    // The band selector in the fourth of six text rows: K = 200 + 13,
    // r = min(30, (420 - 213 - 4) / 6) = 30, Y = 420 - 90 + (30 - 20) / 2.
    EXPECT_EQ(f.view->chipseg()->geometry(), QRect(1, 335, 140, 20));
    EXPECT_EQ(frameOf(*f.view, EChipView::k90BackLabel), QRect(1, 325, 70, 40));
    EXPECT_EQ(frameOf(*f.view, EChipView::k70BackLabel), QRect(71, 325, 70, 40));
}

TEST(ChipPanel, ZeroHeightHidesEveryControlAndForcesAFullCalculation) {
    PanelFixture f;
    f.calculate();
    ASSERT_EQ(f.view->model().cacheKeys().m_nlastchipindex, 20240110);
    f.view->setFrame(QRect(0, 0, 180, 0));
    for (int tag : {EChipView::kBackView1, EChipView::kChipView1, EChipView::kChipView3, EChipView::kHelpView,
                    EChipView::kCloseView, EChipView::k90BackLabel, EChipView::k70BackLabel})
        EXPECT_TRUE(frameOf(*f.view, tag).isEmpty()) << tag;
    EXPECT_EQ(kiv::platform::alphaValue(f.view->chipseg()), 0);
    EXPECT_EQ(f.view->model().cacheKeys().m_nlastchipindex, -1);
    EXPECT_EQ(f.view->m_lastcode(), QStringLiteral(""));
    const auto before = f.view->model().shownResult()->m_chipmap_show;
    f.view->setFrame(QRect(0, 0, 180, 420));
    f.calculate();
    EXPECT_NE(f.view->model().shownResult()->m_chipmap_show, before) << "summed again";
}

TEST(ChipPanel, ModeButtonsAndTheBandSelector) {
    PanelFixture f;
    f.calculate();
    auto* image1 = viewWithTag<KivNSImageView>(f.view.get(), EChipView::kChipView1);
    auto* image2 = viewWithTag<KivNSImageView>(f.view.get(), EChipView::kChipView2);
    ASSERT_TRUE(image1 && image2);
    EXPECT_TRUE(image1->highlighted());
    EXPECT_EQ(kiv::platform::alphaValue(f.view->chipseg()), 1);
    f.view->OnChipView1();
    EXPECT_TRUE(f.executor.jobs.empty()) << "the mode on show asks for nothing";
    // A click on the second mode's back view, through the click model.
    QTest::mouseClick(f.view->subview(EChipView::kBackView2), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.view->model().m_nchiptype == 2; }, 5000));
    EXPECT_FALSE(image1->highlighted());
    EXPECT_TRUE(image2->highlighted());
    EXPECT_EQ(kiv::platform::alphaValue(f.view->chipseg()), 0) << "no bands in mode 2";
    ASSERT_TRUE(f.executor.runNext());
    QCoreApplication::processEvents();
    f.view->OnChipView1();
    EXPECT_EQ(kiv::platform::alphaValue(f.view->chipseg()), 1);
    // The band: the selector's callback switches it; a tap beside it only
    // moves the selector's mark.
    f.view->OnSel70();
    EXPECT_EQ(f.view->chipseg()->ncurindex(), 1);
    EXPECT_EQ(f.view->m_nsegindex(), 0);
    f.view->OnClick(EChipView::kSegmentTag, 1);
    EXPECT_EQ(f.view->m_nsegindex(), 1);
    // The enlarged vertical chart keeps the selector hidden.
    f.chart.ftmax = f.chart.vertical = true;
    f.view->OnClick(EChipView::kSegmentTag, 0);
    EXPECT_EQ(kiv::platform::alphaValue(f.view->chipseg()), 0);
}

TEST(ChipPanel, HelpAndClose) {
    PanelFixture f;
    f.view->OnChipViewHelp();
    f.view->OnChipViewClose();
    EXPECT_EQ(f.chart.helps, 1);
    EXPECT_EQ(f.chart.closes, 1);
    PanelFixture tirb(1, true);
    tirb.view->OnChipViewHelp();
    EXPECT_EQ(tirb.chart.helps, 0) << "the TIRB edition has no help";
}

TEST(ChipPanel, FrameTitleAndPriceAxis) {
    PanelFixture f;
    const std::vector<ChipPrimitive> lines = f.of(Kind::Line);
    ASSERT_FALSE(lines.empty());
    // The lower edge of the price area: pane 200 + title 13.
    EXPECT_EQ(lines.front().points[0], QPointF(0, 213));
    EXPECT_EQ(lines.front().points[1], QPointF(179, 213));
    const ChipPrimitive* title = f.text(QStringLiteral("筹码分布"));
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->rect.x(), 0.5);
    // Grid line 4's text "10.00", offset 100 in the pane, right-aligned.
    const ChipPrimitive* axis = f.text(QStringLiteral("10.00"));
    ASSERT_TRUE(axis);
    EXPECT_DOUBLE_EQ(axis->rect.right(), 177);
    EXPECT_DOUBLE_EQ(axis->rect.y(), 113);
    PanelFixture vertical(0);
    EXPECT_FALSE(vertical.text(QStringLiteral("筹码分布")));
}

TEST(ChipPanel, ModeOneColoursRowsByTheClose) {
    PanelFixture f;
    f.calculate();
    // Rows (lines after the frame's one) of 10.00 and 10.10 are at or below
    // the close 10.10, those of 10.20 and 10.30 above it.
    const ChipModel& m = f.view->model();
    int below = 0, above = 0;
    for (const ChipPrimitive& p : f.of(Kind::Line)) {
        const double y = p.points[0].y();
        if (y == 213) continue;
        if (p.colour == QColor(255, 0, 0)) {
            ++below;
            EXPECT_GE(y, m.getYPos(10.10f) - 0.01);
        } else if (p.colour == QColor(0, 0, 255)) {
            ++above;
            EXPECT_LT(y, m.getYPos(10.10f));
        }
    }
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 2);
    // Widths: 10.10 holds the largest bucket (500) and spans W - 1; 10.00
    // holds a fifth of it.
    const auto rowAt = [&](float price) -> const ChipPrimitive* {
        static std::vector<ChipPrimitive> lines;
        lines = f.of(Kind::Line);
        for (const ChipPrimitive& p : lines)
            if (std::abs(p.points[0].y() - m.getYPos(price)) < 0.01) return &p;
        return nullptr;
    };
    ASSERT_TRUE(rowAt(10.10f));
    EXPECT_NEAR(rowAt(10.10f)->points[1].x(), 179, 1e-6);
    EXPECT_NEAR(rowAt(10.00f)->points[1].x(), 179 * 0.2, 1e-6);

    // On screen: the pixels of the two rows carry their colours.
    const QImage shot = f.view->grab().toImage();
    const auto tint = [&](float price) {
        const int y = static_cast<int>(std::floor(m.getYPos(price)));
        QColor c = shot.pixelColor(10, y);
        if (c == QColor(0, 0, 0)) c = shot.pixelColor(10, y + 1);
        return c;
    };
    EXPECT_GT(tint(10.00f).red(), tint(10.00f).blue());
    EXPECT_GT(tint(10.20f).blue(), tint(10.20f).red());
}

TEST(ChipPanel, ModeOneTextRows) {
    PanelFixture f;
    f.calculate();
    const QStringList t = f.texts();
    // 600 of 1000 at or below the close; no crosshair: the close again.
    EXPECT_TRUE(t.contains(QStringLiteral("获利比例:    ")));
    EXPECT_EQ(t.count(QStringLiteral("60.0%")), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("10.10处获利盘: ")));
    // The average cost is where half the chips lie below: 10.10.
    EXPECT_TRUE(t.contains(QStringLiteral("2024/01/10平均成本: ")));
    EXPECT_TRUE(t.contains(QStringLiteral("10.10")));
    // 5% is reached at 10.00; from above 10.30 already holds 20%.
    EXPECT_TRUE(t.contains(QStringLiteral("价格区间:    10.00-10.30")));
    // (10.30 - 10.00) x 100 / max(11, 12).
    EXPECT_TRUE(t.contains(QStringLiteral("集中度: 2.5%")));
    // The profit bar: 60% of the row in the first colour.
    const std::vector<ChipPrimitive> bars = f.of(Kind::FillRect);
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars[1].colour, QColor(255, 0, 0));
    EXPECT_EQ(bars[2].colour, QColor(0, 0, 255));
    EXPECT_NEAR(bars[1].rect.width() / (bars[1].rect.width() + bars[2].rect.width()), 0.6, 1e-6);
    // Outside the landscape layout the average cost carries no date.
    PanelFixture vertical(0);
    vertical.calculate();
    EXPECT_TRUE(vertical.texts().contains(QStringLiteral("平均成本: ")));
}

TEST(ChipPanel, BandWithoutUpperBoundShowsZero) {
    PanelFixture f;
    f.calculate();
    auto shown = std::make_shared<ChipResult>(*f.view->model().shownResult());
    shown->m_f70_maxprice_show = kNoValue;
    f.view->model().OnCalcResult(ChipOutcome{shown, f.view->model().cacheKeys(), 0});
    f.view->OnClick(EChipView::kSegmentTag, 1);
    const QStringList t = f.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("价格区间:    0.00-0.00")));
    EXPECT_TRUE(t.contains(QStringLiteral("集中度: 0.0%")));
}

TEST(ChipPanel, NarrowPanelStepsTheRangeDownToSizeEight) {
    PanelFixture f(1, false, {60, 420});
    f.calculate();
    const ChipPrimitive* range = f.text(QStringLiteral("价格区间:    10.00-10.30"));
    ASSERT_TRUE(range);
    EXPECT_EQ(range->fontSize, 8);
    PanelFixture wide;
    wide.calculate();
    EXPECT_EQ(wide.text(QStringLiteral("价格区间:    10.00-10.30"))->fontSize, 11);
}

TEST(ChipPanel, EmptyResultAndZeroMaximumDrawNoRows) {
    struct Case {
        const char* note;
        std::vector<Bar> bars;
        float low, high;
        bool zeroTexts;
    };
    // Without chips the text rows show their zero figures.
    const Case cases[] = {
        {"no chips", {{}, {}}, 9, 11, true},
        {"every chip above the visible range", {{{10.00f, 100}}}, 8, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        for (int mode : {1, 2, 3}) {
            SCOPED_TRACE(mode);
            PanelFixture f;
            f.chart.chips = makeChips(c.bars);
            f.chart.low = c.low;
            f.chart.high = c.high;
            f.view->model().m_nchiptype = mode;
            f.calculate();
            EXPECT_EQ(f.of(Kind::Line).size(), 1u) << "only the frame's line";
            EXPECT_TRUE(f.of(Kind::Shape).empty());
            EXPECT_FALSE(f.view->grab().isNull());
            if (mode == 1 && c.zeroTexts) {
                EXPECT_TRUE(f.texts().contains(QStringLiteral("0.0%")));
                EXPECT_TRUE(f.texts().contains(QStringLiteral("0.00")));
            }
        }
    }
}

TEST(ChipPanel, AgeDisplaysAndTheirShares) {
    // 120 bars of 10 chips each: 115 of 120 bars are older than the last 5.
    std::vector<Bar> bars;
    for (int i = 0; i < 120; ++i) bars.push_back({{9.00f + 0.01f * static_cast<float>(i), 10}});
    PanelFixture older;
    older.chart.chips = makeChips(bars);
    older.view->model().m_nchiptype = 2;
    older.calculate();
    QStringList t = older.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("5周期前成本 95.8%")));
    EXPECT_TRUE(t.contains(QStringLiteral("100周期前成本 16.7%")));
    // Shapes of N = 5 ... 100 over the rows, in that order and colours.
    const std::vector<ChipPrimitive> shapes = older.of(Kind::Shape);
    ASSERT_EQ(shapes.size(), 6u);
    EXPECT_EQ(shapes[0].colour, QColor(0, 10, 10));
    EXPECT_EQ(shapes[5].colour, QColor(0, 110, 10));
    EXPECT_EQ(shapes[0].outline, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(shapes[0].points.front().x(), 0.5);
    EXPECT_DOUBLE_EQ(shapes[0].points.back().x(), 0.5);

    PanelFixture recent;
    recent.chart.chips = makeChips(bars);
    recent.view->model().m_nchiptype = 3;
    recent.calculate();
    t = recent.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("5周期内成本 4.2%")));
    EXPECT_TRUE(t.contains(QStringLiteral("100周期内成本 83.3%")));
    const std::vector<ChipPrimitive> inShapes = recent.of(Kind::Shape);
    ASSERT_EQ(inShapes.size(), 6u);
    EXPECT_EQ(inShapes[0].colour, QColor(110, 0, 10)) << "N = 100 first";
    EXPECT_EQ(inShapes[5].colour, QColor(10, 0, 10));
}

TEST(ChipPanel, RecentDisplayOfAShortWindowShowsZero) {
    PanelFixture f;
    f.view->model().m_nchiptype = 3;
    f.calculate();
    // Three bars: the last five cover every chip, which reads 0.0%.
    EXPECT_TRUE(f.texts().contains(QStringLiteral("5周期内成本 0.0%")));
    EXPECT_TRUE(f.texts().contains(QStringLiteral("100周期内成本 0.0%")));
}

TEST(ChipPanel, EnlargedVerticalChartDrawsRowsButNoTextRows) {
    PanelFixture f;
    f.calculate();
    f.chart.ftmax = f.chart.vertical = true;
    EXPECT_FALSE(f.texts().contains(QStringLiteral("获利比例:    ")));
    EXPECT_EQ(f.of(Kind::Line).size(), 6u) << "the frame's line, four rows and the average cost";
}

TEST(ChipPanel, ThinningKeepsTheLargestAndTheAverageRows) {
    // 201 buckets of 9.00 ... 11.00, the visible range 9 to 12 over 198
    // points: a unit spans 0.66 points, two units 1.32, so the step is two
    // units and 101 rows stand, 9.00 first. The largest bucket (9.01) and
    // the average cost (9.75, where 125 of the 250 chips lie below) fall
    // between them and are drawn all the same.
    std::vector<Bar> bars(1);
    for (int i = 0; i <= 200; ++i) bars[0].push_back({9.00f + 0.01f * static_cast<float>(i), i == 1 ? 50.0 : 1.0});
    PanelFixture f;
    f.chart.chips = makeChips(bars);
    f.chart.high = 12;
    f.calculate();
    ChipDrawContext c;
    c.model = &f.view->model();
    EXPECT_FLOAT_EQ(ChipDisplay(c).thinningStep(), 0.02f);
    const ChipModel& m = f.view->model();
    EXPECT_FLOAT_EQ(m.shown()->m_middle_price_show, 9.75f);
    int rows = 0;
    bool largest = false, middle = false;
    for (const ChipPrimitive& p : f.of(Kind::Line)) {
        if (p.points[0].y() == 213) continue;
        if (p.colour == QColor(255, 140, 0)) middle = std::abs(p.points[0].y() - m.getYPos(9.75f)) < 0.01;
        else if (std::abs(p.points[0].y() - m.getYPos(9.01f)) < 0.01) largest = true;
        else ++rows;
    }
    EXPECT_EQ(rows, 101);
    EXPECT_TRUE(largest);
    EXPECT_TRUE(middle);
}

TEST(ChipPanel, ThinningOfATinyScaleEnds) {
    PanelFixture f;
    f.chart.chips = makeChips({{{0.01f, 10}, {9e8f, 10}}});
    f.chart.low = 0;
    f.chart.high = 1e9f;
    f.calculate();
    ChipDrawContext c;
    c.model = &f.view->model();
    EXPECT_FLOAT_EQ(ChipDisplay(c).thinningStep(), ChipDisplay::kMaxThinSteps * 0.01f);
    EXPECT_FALSE(f.of(Kind::Line).empty());
}
