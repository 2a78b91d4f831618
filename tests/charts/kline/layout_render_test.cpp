/*
 * Paints charts into images and checks the pixels, first from a bare layout and then from whole
 * chart views. The layout tests draw a fixture chart's frame into an image and look for scheme
 * colours at places worked out from the model's rectangles. The view tests build a chart on a
 * local core and scheme, feed it bars, set its frame, and then compare the label board, its
 * widgets and the grabbed image. Board entries and label widgets are matched by the same index.
 * The last test draws the chart lines alone and counts ink above and below a caption band.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "charts/common/EKivCrossView.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtChartLayer.h"
#include "charts/kline/FxtFramePaint.h"
#include "formula/calc_series.h"
#include "formula/main_calc_interface.h"
#include "LayoutFixture.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::charts;
using kivtest::LayoutChart;
using kivtest::LayoutModes;

namespace {

// Draws the frame on black, so a pixel the painting leaves out stays black and cannot pass for a
// background. The size has to match the layout's own; the compact chart passes 600 for its height.
QImage frameImage(const FxtLayout& layout, int width = 800, int height = 500) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintFxtFrame(painter, layout);
    return image;
}

// Pixels of a colour along a row between two x positions.
int count(const QImage& image, int y, int x0, int x1, const QColor& colour) {
    // The range is half open: x1 itself is not counted, so a full row gives x1 - x0.
    int n = 0;
    for (int x = x0; x < x1; ++x) n += image.pixelColor(x, y) == colour;
    return n;
}

// The row near y that carries most of the colour.
int rowOf(const QImage& image, double y, int x0, int x1, const QColor& colour) {
    // Edges lie at fractional heights, so three rows are tried: for y 120.6 these are 119, 120 and
    // 121. The strict comparison keeps the upper row on a tie, and -1 comes back when none of them
    // holds the colour.
    int best = -1, most = 0;
    for (int r = static_cast<int>(y) - 1; r <= static_cast<int>(y) + 1; ++r) {
        const int n = count(image, r, x0, x1, colour);
        if (n > most) most = n, best = r;
    }
    return best;
}

}  // namespace

TEST(KlineLayoutRender, BackgroundFramesGridAndMatchZone) {
    LayoutChart chart;
    const FxtLabelColours& c = chart.layout.colours;
    const FxtModel& m = chart.model;
    const FxtRect& k = m.kLineRect;
    const QImage image = frameImage(chart.layout);
    // The scheme colours are optional values; dereferencing them needs a scheme in which they are
    // set.
    const QColor line = *c.HQ_FXTHERICOLOR;
    EXPECT_EQ(image.pixelColor(400, 3), *c.HQ_BACKCOLOR);
    EXPECT_EQ(image.pixelColor(790, 490), *c.HQ_BACKCOLOR);
    // The main pane's top and bottom edges, 3 points further left than the
    // pane (the right-hand frame is drawn), and its left edge.
    const int x0 = static_cast<int>(k.x), x1 = static_cast<int>(k.x + k.width);
    EXPECT_GE(rowOf(image, k.y, x0, x1, line), 0);
    EXPECT_GT(count(image, rowOf(image, k.y, x0, x1, line), x0, x1, line), k.width - 4);
    // The counted range is three columns wider than the pane. With a pane 700 wide it holds 703
    // pixels, and more than 700 must match, which a line starting at the pane's own left edge
    // could not reach.
    EXPECT_GT(count(image, rowOf(image, k.bottom(), x0, x1, line), x0 - 3, x1, line), k.width);
    // The grid: dashes and gaps of one pixel on levels 2, 4 and 6.
    for (int level : {2, 4, 6}) {
        SCOPED_TRACE(level);
        const double y = k.y + level * m.m_fPerUnitHeight;
        // Five points are left out at both ends so that the pane's vertical edges do not count as
        // grid pixels.
        const int row = rowOf(image, y, x0 + 5, x1 - 5, line);
        ASSERT_GE(row, 0);
        // Compares 100 pairs of neighbouring pixels. One pixel on and one off changes at every
        // pair and gives 100; a solid line or an empty row gives 0. The limit of 95 leaves room
        // for a few irregular pairs.
        int alternations = 0;
        for (int x = x0 + 5; x < x0 + 105; ++x)
            alternations += (image.pixelColor(x, row) == line) != (image.pixelColor(x + 1, row) == line);
        EXPECT_GE(alternations, 95);
    }
    // No grid on level 1, 3 or 5.
    for (int level : {1, 3, 5}) {
        // Adding 0.5 before the cast rounds to the nearest row. There is no line to search for
        // here, so a single row is checked directly.
        const int row = static_cast<int>(k.y + level * m.m_fPerUnitHeight + 0.5);
        EXPECT_EQ(count(image, row, x0 + 5, x1 - 5, line), 0) << level;
    }

    // A main pane of height 1 gets no grid; a pane of height 0 no frame.
    chart.model.kLineRect.height = 1;
    // The heights are changed in the model without a new layout, so m_fPerUnitHeight keeps its
    // value and the rows checked below are those where the grid stood before. The references k and
    // m see the new heights.
    chart.model.volRect.height = 0;
    const QImage flat = frameImage(chart.layout);
    for (int level : {2, 4, 6}) {
        const int row = static_cast<int>(k.y + level * m.m_fPerUnitHeight);
        EXPECT_EQ(count(flat, row, x0 + 5, x1 - 5, line), 0) << level;
    }
    EXPECT_EQ(count(flat, static_cast<int>(m.volRect.y), x0 + 5, x1 - 5, line), 0);

    // The match zone in its colour.
    LayoutChart zone;
    // The zone runs from x 100 to 200, so x 150 lies inside and x 250 outside. It is checked 40
    // points below the top of both the main and the bottom pane, because it has to cross them
    // both.
    zone.layout.m_bmachflag = true;
    zone.layout.m_fstartx = 100;
    zone.layout.m_fendx = 200;
    const QImage marked = frameImage(zone.layout);
    EXPECT_EQ(marked.pixelColor(150, static_cast<int>(zone.model.kLineRect.y + 40)), *c.XSKX_K1_AreaColor);
    EXPECT_EQ(marked.pixelColor(150, static_cast<int>(zone.model.zbRect.y + 40)), *c.XSKX_K1_AreaColor);
    EXPECT_NE(marked.pixelColor(250, static_cast<int>(zone.model.kLineRect.y + 40)), *c.XSKX_K1_AreaColor);
}

TEST(KlineLayoutRender, CompactFrameIsClosedOnItsOwnBackground) {
    LayoutChart chart({.height = 600, .vertical = true, .dyna = true, .nftnum = 2});
    const FxtLabelColours& c = chart.layout.colours;
    const FxtRect& k = chart.model.kLineRect;
    const QImage image = frameImage(chart.layout, 800, 600);
    // Two backgrounds meet in this layout: a point 30 below the main pane's top has the compact
    // one, while the last row of the 600-point image keeps the general one.
    EXPECT_EQ(image.pixelColor(400, static_cast<int>(k.y + 30)), *c.HQ_BACKCOLOR_FULLFXT);
    EXPECT_EQ(image.pixelColor(400, 599), *c.HQ_BACKCOLOR);
    // Closed: the right edge is drawn.
    const int right = static_cast<int>(k.x + k.width);
    const int y = static_cast<int>(k.y + 10);
    EXPECT_TRUE(image.pixelColor(right, y) == *c.HQ_FXTHERICOLOR ||
                image.pixelColor(right - 1, y) == *c.HQ_FXTHERICOLOR);
}

namespace {

// A core holding its own settings, colours and formula engine, so that a view can be built without
// the application. The getters hand out pointers to members, so the core has to outlive the views
// that use it. The folder is declared before calc and is therefore removed after calc is
// destroyed.
class RenderCore : public KIVCoreSDKDelegateios {
public:
    RenderCore() {
        calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData());
        // The border and crosshair colours are vivid and differ from each other, so a matching
        // pixel in a grab can be put down to one of them.
        colours.setGGHQ4_BtnFrameColor2(KivRgba::fromRgb255(255, 0, 255));
        colours.setGGK_CrossColor(KivRgba::fromRgb255(0, 200, 255));
        colours.setGGHQ4_LabTxtColor(KivRgba::fromRgb255(20, 20, 20));
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    ColourInfo* GetColorInfo() override { return &colours; }
    CMainCalcInterface* GetTCalc() override { return &calc; }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
    ColourInfo colours;
};

// Makes steadily rising bars whose low, open, close and high stay in that order. Bar 0 opens at
// 10, closes at 10.03 and ranges from 9.9 to 10.13; bar 59 opens at 12.95.
std::vector<Analyse_Unit> bars(int count) {
    std::vector<Analyse_Unit> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = out[static_cast<std::size_t>(i)];
        b.date = 20240102 + i;
        b.openp = 10 + 0.05f * i;
        b.closep = b.openp + 0.03f;
        b.highp = b.closep + 0.1f;
        b.lowp = b.openp - 0.1f;
        b.volumn = 1e6f + 1000 * i;
    }
    return out;
}

EKivSinHqInfo layoutRenderStock() {
    EKivSinHqInfo q;
    q.setcode = 1;
    q.xsflag = 2;
    q.dataPreMac = 2;
    return q;
}

// A chart in the compact vertical layout with framed titles, fed with bars.
struct VerticalView {
    // The scheme is read in the initialiser list because data is a plain member that the view
    // later points to. The frame setting and the pane count go into the core before the view is
    // built on it.
    VerticalView() : data(schemeIn(home)) {
        core.custom.setM_bZstFxtBtn_Frame(1);
        core.custom.setNftnum_fxt(3);
        view = std::make_unique<EKivFxtView>(QRect(0, 0, 800, 600), 13, 12, 30, 12, 12, true, &data, false, &core,
                                             QStringLiteral("600000"), 1, false, false);
        // Lets show() make the widgets visible to Qt, with their geometry and show events, without
        // putting a window on the screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        FxtModel& m = view->model();
        // Both mode flags are set before the bars arrive and before the last setFrame, so that the
        // final layout is worked out with them.
        m.m_bdynaMode = true;
        m.m_bkivvertmode = true;
        view->show();
        view->showAnalyse(bars(60), layoutRenderStock());
        view->setFrame(QRect(0, 0, 800, 600));
    }
    // The shipped white scheme, read from a home folder of its own.
    static EKivGetData schemeIn(kivtest::TempHome& home) {
        // The copy must be finished before the scheme is loaded, since the loader reads from this
        // home folder.
        std::filesystem::copy(KIV_SOURCE_DIR "/home/skin", home.home() + "skin",
                              std::filesystem::copy_options::recursive);
        return EKivGetData::initWithScheme(QStringLiteral("white"));
    }

    // The order of these members matters. Members are built from the top down, so home exists when
    // data is read from it, and destroyed from the bottom up, so the view goes before the data and
    // core it points to.
    kivtest::TempHome home;
    RenderCore core;
    EKivGetData data;
    std::unique_ptr<EKivFxtView> view;
};

}  // namespace

TEST(KlineLayoutRender, FramedTitleBorderAndCrosshairAboveTheAxisLabels) {
    VerticalView v;
    EKivFxtView& view = *v.view;
    const QColor border(255, 0, 255);
    // The framed bottom title shows its border on its top and left edges.
    QWidget* prezb = view.childNamed(QStringLiteral("prezb"));
    ASSERT_NE(prezb, nullptr);
    // With a width above 10 the middle of the top edge lies well away from the left edge, so the
    // two border checks below test different sides.
    ASSERT_GT(prezb->width(), 10);
    QImage image = view.grab().toImage();
    // The grab shows the whole view, so the title's corner has to be turned into view coordinates
    // first.
    const QPoint at = prezb->mapTo(&view, QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(at.x() + prezb->width() / 2, at.y()), border);
    EXPECT_EQ(image.pixelColor(at.x(), at.y() + prezb->height() / 2), border);

    // A text pixel of the price label on grid level 2, found on the label
    // drawn alone.
    const FxtLayout& layout = view.layout();
    QWidget* label = view.labelWidgets().widget(layout.axisArray[2]);
    ASSERT_NE(label, nullptr);
    const QImage alone = label->grab().toImage();
    // The background is sampled near the top right corner, where no glyph is expected; a pixel
    // that differs from it counts as text.
    const QColor back = alone.pixelColor(alone.width() - 2, 1);
    QPoint text(-1, -1);
    for (int x = 0; x < alone.width() && text.x() < 0; ++x)
        for (int y = 0; y < alone.height(); ++y)
            if (alone.pixelColor(x, y) != back) {
                // The break leaves only the inner loop. The outer one ends because text.x() is no
                // longer negative.
                text = label->mapTo(&view, QPoint(x, y));
                break;
            }
    ASSERT_GE(text.x(), 0) << "the label shows no text";
    // The pixel must not have the crosshair's colour beforehand, otherwise the final check would
    // pass without a crosshair.
    EXPECT_NE(image.pixelColor(text), QColor(0, 200, 255));

    // The crosshair's vertical line through that pixel stands above it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.fxtCross() != nullptr; }));
    // The wait above runs the event loop until the view has its crosshair, so the pointer is
    // fetched after it.
    EKivCrossView* cross = view.fxtCross();
    cross->showFlag = true;
    // The position counts from the crosshair view's own left edge. With the text pixel at 750 and
    // that view at 10, xPos becomes 741.
    cross->xPos = static_cast<float>(text.x() - cross->x() + 1);
    cross->yPos = 5;
    cross->refreshShow();
    // The widget and the layout hold separate flags. The layout's flag makes BringSubViews put
    // fxtCross last on the board, and applyLayout then carries that order over to the widgets.
    view.layout().cross.showFlag = true;
    view.layout().BringSubViews();
    view.applyLayout();
    EXPECT_EQ(view.layout().board().childNames().last(), QStringLiteral("fxtCross"));
    image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(text), QColor(0, 200, 255));
}

// A chart built under a hidden host makes no label widgets until the host
// is shown; then it holds the widgets a chart built in view holds, in the
// same state and stacking order.
TEST(KlineLayoutRender, ChartUnderAHiddenHostMakesItsWidgetsWhenShown) {
    kivtest::TempHome home;
    RenderCore core;
    EKivGetData data = EKivGetData::initWithScheme(QStringLiteral("white"));
    // Both charts go through the same calls with the same arguments, so the parent is the one
    // thing that differs. The hosts are declared before their charts; the charts are therefore
    // deleted first and the hosts do not delete them again.
    const auto build = [&](QWidget* parent) {
        auto chart = std::make_unique<EKivFxtView>(QRect(0, 0, 800, 600), 13, 12, 30, 12, 12, true, &data, false, &core,
                                                   QStringLiteral("600000"), 1, false, false, parent);
        chart->layoutButton();
        chart->showAnalyse(bars(60), layoutRenderStock());
        chart->setFrame(QRect(0, 0, 800, 600));
        return chart;
    };
    QWidget shown;
    shown.setAttribute(Qt::WA_DontShowOnScreen);
    shown.resize(800, 600);
    std::unique_ptr<EKivFxtView> reference = build(&shown);
    shown.show();
    QWidget hidden;
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    hidden.resize(800, 600);
    hidden.hide();
    std::unique_ptr<EKivFxtView> chart = build(&hidden);
    // Without this check two charts that both made no widgets would pass the comparisons below.
    ASSERT_GT(reference->labelWidgets().created(), 0);
    EXPECT_EQ(chart->labelWidgets().created(), 0);
    EXPECT_EQ(chart->childNamed(QStringLiteral("ggtiplabel")), nullptr);

    // Showing the host delivers the show events to its children within the call, so the counts can
    // be compared at once without waiting.
    hidden.show();
    ASSERT_EQ(chart->labelWidgets().created(), reference->labelWidgets().created());
    const FxtLabelBoard& board = chart->layout().board();
    ASSERT_EQ(board.size(), reference->layout().board().size());
    for (int i = 0; i < board.size(); ++i) {
        SCOPED_TRACE(board.at(i).name.toStdString());
        QWidget* made = chart->labelWidgets().widget(i);
        QWidget* expected = reference->labelWidgets().widget(i);
        // A board entry may have no widget, but then it must lack one in both charts.
        ASSERT_EQ(made == nullptr, expected == nullptr);
        if (!made) continue;
        EXPECT_STREQ(made->metaObject()->className(), expected->metaObject()->className());
        EXPECT_EQ(made->geometry(), expected->geometry());
        EXPECT_EQ(made->isVisible(), expected->isVisible());
        EXPECT_EQ(kiv::platform::alphaValue(made), kiv::platform::alphaValue(expected));
        if (auto* label = qobject_cast<NSLabel*>(made))
            EXPECT_EQ(label->text(), qobject_cast<NSLabel*>(expected)->text());
    }
    // Qt keeps child widgets in stacking order in children(), and raising one moves it to the end.
    // The tag is added to the name to tell apart widgets that share a name or have none.
    const auto order = [](const QWidget* parent) {
        QStringList names;
        for (const QObject* child : parent->children())
            if (child->isWidgetType())
                names << child->objectName() + QLatin1Char('/') + child->property("tag").toString();
        return names;
    };
    EXPECT_EQ(order(chart.get()), order(reference.get()));
    EXPECT_EQ(chart->grab().toImage(), reference->grab().toImage());
}

TEST(KlineLayoutRender, ResizingToTheSameFrameChangesNothing) {
    VerticalView v;
    EKivFxtView& view = *v.view;
    const int created = view.labelWidgets().created();
    // This is a copy; a reference would follow the board through the resizes and the comparison
    // would prove nothing.
    const FxtLabelBoard before = view.layout().board();
    const std::vector<QRect> geometry = [&] {
        std::vector<QRect> out;
        for (int i = 0; i < before.size(); ++i)
            if (QWidget* w = view.labelWidgets().widget(i)) out.push_back(w->geometry());
        return out;
    }();
    // Repeated ten times so that a small shift per layout, or a widget added by each one, would
    // add up and show.
    for (int i = 0; i < 10; ++i) view.setFrame(QRect(0, 0, 800, 600));
    const FxtLabelBoard& after = view.layout().board();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after.at(i), before.at(i)) << after.at(i).name.toStdString();
    EXPECT_EQ(after.childNames(), before.childNames());
    EXPECT_EQ(view.labelWidgets().created(), created);
    std::vector<QRect> now;
    for (int i = 0; i < after.size(); ++i)
        if (QWidget* w = view.labelWidgets().widget(i)) now.push_back(w->geometry());
    EXPECT_EQ(now, geometry);
}

TEST(KlineLayoutRender, ClicksPassThroughLabelsThatTakeNone) {
    VerticalView v;
    EKivFxtView& view = *v.view;
    const FxtLayout& layout = view.layout();
    // An axis label takes no clicks: the crosshair tracking goes on under it.
    EXPECT_TRUE(view.labelWidgets().widget(layout.axisArray[2])->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A shown pane title takes them; a transparent one does not.
    EXPECT_FALSE(view.childNamed(QStringLiteral("prezb"))->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(view.childNamed(QStringLiteral("m_chiplabel"))->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The edition's indicator-settings button asks the owner to edit the
    // main pane's formula; its image starts transparent, so the clickable
    // label under it takes the click.
    struct Owner : FxtViewOwner {
        // Records each request in a list, so the test sees both the formula asked for and how
        // often it was asked.
        void OnModifyZb(int formula) override { edited << formula; }
        QList<int> edited;
    } owner;
    kivtest::TempHome home;
    RenderCore core;
    // The edition flag is set before the view is built, and the button labels exist after
    // layoutButton; the lookup of tag 1031 below depends on both.
    core.custom.setBtirbflag(1);
    EKivGetData data = EKivGetData::initWithScheme(QStringLiteral("white"));
    EKivFxtView edition(QRect(0, 0, 800, 500), 13, 12, 30, 12, 12, true, &data, false, &core, QString(), 1, false,
                        false);
    edition.setOwner(&owner);
    edition.layoutButton();
    QWidget* cell = edition.labelWidgets().widget(edition.layout().board().viewWithTag(1031));
    ASSERT_NE(cell, nullptr);
    edition.show();
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
    // The request may reach the owner through the event loop, so the test waits up to ten seconds
    // and goes on as soon as it arrives.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !owner.edited.isEmpty(); }, 10000));
    // Comparing with a list of one also fails when a single click asks twice.
    EXPECT_EQ(owner.edited, QList<int>{edition.model().m_ntopzbindex});
}

// A lower pane's lines are scaled into the part below its caption band: the
// highest value meets the band's lower edge and nothing is drawn in the band,
// where the caption row stands.
TEST(KlineLayoutRender, LowerPaneLinesStayBelowTheirCaptionBand) {
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two-pane" : "standard");
        LayoutChart chart({.twomode = two});
        FxtModel& m = chart.model;
        constexpr int kBars = 40;
        m.m_AnalyseData.assign(kBars, Analyse_Unit{});
        m.dataFlag = true;
        m.m_LeftNum = 0;
        m.m_DrawNum = kBars;
        m.dPer = 15;
        m.m_dWidth = 9;
        // The volume formula, swinging between the ends of its range; its
        // first line is the bars' own volume.
        std::vector<zb_Unit>& data = two ? m.m_ZbData : m.m_ZbDataMid;
        // The mode picks a matching set: m_ZbData, the m_MaxZb and m_MinZb limits and zbRect in
        // two-pane mode, otherwise m_ZbDataMid, the _mid limits and volRect. Mixing them would
        // scale one pane's values by another's range.
        data.assign(kBars, zb_Unit{});
        m.m_MaxVol = 100;
        // Even bars stand at 0 and odd ones at 100, the two ends of the range, so the line has to
        // touch the top of its plot area again and again.
        for (int i = 0; i < kBars; ++i) {
            m.m_AnalyseData[static_cast<std::size_t>(i)].volumn = i % 2 ? 100.0f : 0.0f;
            zb_Unit& u = data[static_cast<std::size_t>(i)];
            u.SetFloatValue(1, i % 2 ? 100.0f : 0.0f);
            // Outputs 2 and 3 carry no value, which leaves the first output as the line under
            // test.
            u.SetFloatValue(2, kNoValue);
            u.SetFloatValue(3, kNoValue);
        }
        (two ? m.m_MaxZb : m.m_MaxZb_mid) = 100;
        (two ? m.m_MinZb : m.m_MinZb_mid) = 0;
        const FxtRect pane = two ? m.zbRect : m.volRect;
        // A pane no taller than its caption band would have no room for lines, and the checks
        // below would mean nothing.
        ASSERT_GT(pane.height, m.titleHeight);

        QImage image(800, 500, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&image);
            paintFxtChart(painter, m, fxtChartColours(nullptr));
        }
        const auto inkedRows = [&](int top, int bottom) {
            // Counts every pixel that is not pure white, both end rows included, so faint
            // antialiased ink counts as well.
            int inked = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = static_cast<int>(pane.x); x < static_cast<int>(pane.x + pane.width); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
            return inked;
        };
        // With a pane at y 300.5 and a title height of 20, plotTop is 320.5. Rows 301 to 318 must
        // then be blank, rows 319 to 321 must hold ink where the highest value lies, and ink must
        // follow from row 322 down. The rows next to the border belong to the middle check, as a
        // line has thickness.
        const double plotTop = pane.y + m.titleHeight;
        EXPECT_EQ(inkedRows(static_cast<int>(std::ceil(pane.y)), static_cast<int>(plotTop) - 2), 0);
        EXPECT_GT(inkedRows(static_cast<int>(plotTop) - 1, static_cast<int>(plotTop) + 1), 0);
        EXPECT_GT(inkedRows(static_cast<int>(plotTop) + 2, static_cast<int>(pane.bottom()) - 1), 0);
    }
}
