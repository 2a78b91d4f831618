// The geometry of the single-security pages and the composite screens,
// worked out by hand from the screens' fixed sizes.
#include <gtest/gtest.h>

#include <QPalette>
#include <QWidget>

#include "quote/screens/ComposedScreens.h"
#include "quote/screens/CompositeLayouts.h"
#include "quote/screens/GgInfoLayout.h"

using namespace kiv::screens;

// The K-line takes half of 300. The gap of 10 comes out of the lower half, which starts at 160 and
// keeps 140.
TEST(GGPageLayout, HalvesWithTheGap) {
    const GGPageFrames frames = GGPageLayout(800, 300);
    EXPECT_EQ(frames.fxt, QRectF(0, 0, 800, 150));
    EXPECT_EQ(frames.zst, QRectF(0, 160, 800, 140));
}

// Half of 10 is 5, the gap moves the lower frame to 15, and 10 - 15 leaves -5.
TEST(GGPageLayout, ShortPageGivesTheTimeShareANegativeHeightShownEmpty) {
    const GGPageFrames frames = GGPageLayout(640, 10);
    EXPECT_EQ(frames.fxt, QRectF(0, 0, 640, 5));
    EXPECT_EQ(frames.zst, QRectF(0, 15, 640, -5));
    // An unusable height empties the width as well: 640 becomes 0, and only the position is kept.
    EXPECT_EQ(WidgetRect(frames.zst), QRect(0, 15, 0, 0));
    EXPECT_EQ(WidgetRect(frames.fxt), QRect(0, 0, 640, 5));
}

TEST(MultiStockPanelLayout, GridFollowsTheMainViewHeight) {
    struct Case {
        double height;
        int rows, cols, cells;
    };
    // The change is at 600, which already belongs to the larger grid. A height of 0 gets the small
    // grid, not an empty one.
    for (const Case& c : {Case{599, 2, 3, 6}, Case{600, 3, 4, 12}, Case{0, 2, 3, 6}, Case{1200, 3, 4, 12}}) {
        const DgtlGrid grid = DgtlGridFor(c.height);
        EXPECT_EQ(grid.rows, c.rows) << c.height;
        EXPECT_EQ(grid.cols, c.cols) << c.height;
        EXPECT_EQ(grid.count(), c.cells) << c.height;
    }
}

TEST(MultiStockPanelLayout, CellsFillRowsLeftToRight) {
    const DgtlGrid twelve = DgtlGridFor(600);
    EXPECT_EQ(DgtlCellFrame(twelve, 0, QSizeF(1200, 600)), QRectF(0, 0, 300, 200));
    // Index 5 with four columns is row 1, column 1, so the cell starts at 1 x 300 and 1 x 200.
    EXPECT_EQ(DgtlCellFrame(twelve, 5, QSizeF(1200, 600)), QRectF(300, 200, 300, 200));
    EXPECT_EQ(DgtlCellFrame(twelve, 11, QSizeF(1200, 600)), QRectF(900, 400, 300, 200));
    const DgtlGrid six = DgtlGridFor(599);
    // With three columns index 3 opens the second row. The cells are 900 / 3 wide and 400 / 2
    // high.
    EXPECT_EQ(DgtlCellFrame(six, 3, QSizeF(900, 400)), QRectF(0, 200, 300, 200));
    EXPECT_EQ(DgtlCellFrame(six, 5, QSizeF(900, 400)), QRectF(600, 200, 300, 200));
}

TEST(GgComboLayout, PagesHeightUnderTheCharts) {
    // W = H - 230; b = max(min(W - 440, W / 3), C x 7 + 60).
    EXPECT_FLOAT_EQ(GgComboPagesHeight(true, 900, 30), 270.0f);
    // W is 670, so the smaller of 230 and 223.33 is taken, and it beats 20 x 7 + 60 = 200. With C
    // at 30 the text term is 270 and wins.
    EXPECT_FLOAT_EQ(GgComboPagesHeight(true, 900, 20), static_cast<float>(670.0 / 3.0));
    EXPECT_NEAR(GgComboPagesHeight(true, 900, 20), 223.33, 0.005);
    // W is 270 here and W - 440 is -170, so the text term of 200 keeps the height from going
    // negative.
    EXPECT_FLOAT_EQ(GgComboPagesHeight(true, 500, 20), 200.0f);
    // Without pages there is no height at all; the minimum from the text term does not apply.
    EXPECT_FLOAT_EQ(GgComboPagesHeight(false, 900, 30), 0.0f);
}

TEST(GgComboLayout, ChartsVariantRestoredAndZoomed) {
    // Across, 300 + 950 + 350 make up the 1600; down, 630 + 270 make up the 900. The pages also
    // run under the pane, hence their width of 1300.
    const GgComboFrames restored = GgComboLayout(QSizeF(1600, 900), 270, GgCentre::Charts, false);
    EXPECT_EQ(restored.lists, QRectF(0, 0, 300, 900));
    EXPECT_EQ(restored.pane, QRectF(1250, 0, 350, 630));
    EXPECT_EQ(restored.centre, QRectF(300, 0, 950, 630));
    EXPECT_EQ(restored.pages, QRectF(300, 630, 1300, 270));

    const GgComboFrames zoomed = GgComboLayout(QSizeF(1600, 900), 270, GgCentre::Charts, true);
    EXPECT_EQ(zoomed.lists, QRectF(0, 0, 300, 900));
    // Zoomed, the centre takes over the pane's 350 and grows from 950 to 1300, with its height
    // unchanged.
    EXPECT_EQ(zoomed.centre, QRectF(300, 0, 1300, 630));
    // The pages follow the centre's left and bottom edges.
    EXPECT_EQ(zoomed.pages, QRectF(300, 630, 1300, 270));
}

TEST(GgComboLayout, TabsVariantReachesTheBottom) {
    // With no pages below, both the pane and the centre take the full 900.
    const GgComboFrames restored = GgComboLayout(QSizeF(1600, 900), 0, GgCentre::Tabs, false);
    EXPECT_EQ(restored.pane, QRectF(1250, 0, 350, 900));
    EXPECT_EQ(restored.centre, QRectF(300, 0, 950, 900));
    EXPECT_TRUE(restored.pages.isNull());
    const GgComboFrames zoomed = GgComboLayout(QSizeF(1600, 900), 0, GgCentre::Tabs, true);
    EXPECT_EQ(zoomed.centre, QRectF(300, 0, 1300, 900));
}

TEST(GgComboLayout, NoCentreWithoutEitherItem) {
    // Zooming makes no difference here: with no centre to widen, the pane keeps its place.
    for (bool zoomed : {false, true}) {
        const GgComboFrames frames = GgComboLayout(QSizeF(1600, 900), 0, GgCentre::None, zoomed);
        EXPECT_TRUE(frames.centre.isNull());
        EXPECT_TRUE(frames.pages.isNull());
        EXPECT_EQ(frames.pane, QRectF(1250, 0, 350, 900));
    }
}

TEST(GgInfoPaneLayout, TabHeightsForAMainViewOf1000) {
    // The blocks above the tabs take 440 in variant 1, and the tabs get the rest: 1000 - 440 =
    // 560.
    EXPECT_FLOAT_EQ(GgInfoTabHeight(1, 1000), 560.0f);
    EXPECT_FLOAT_EQ(GgInfoTabHeight(1, 1000) + GgInfoAboveTabs(1), 1000.0f);
    EXPECT_FLOAT_EQ(GgInfoTabHeight(0, 1000), 502.0f);
    // 790 above the tabs would leave only 210, so the minimum of 502 holds and the column is 292
    // taller than the main view.
    EXPECT_FLOAT_EQ(GgInfoTabHeight(0, 1000) + GgInfoAboveTabs(0), 1292.0f);
    // The thresholds: below 942 (variant 1) and 1292 (variant 0) the tabs
    // keep 502.
    EXPECT_FLOAT_EQ(GgInfoTabHeight(1, 941), 502.0f);
    // Exactly at the threshold both rules agree, since 942 - 440 = 502. One more point and the
    // tabs start to grow.
    EXPECT_FLOAT_EQ(GgInfoTabHeight(1, 942), 502.0f);
    EXPECT_FLOAT_EQ(GgInfoTabHeight(1, 943), 503.0f);
    EXPECT_FLOAT_EQ(GgInfoTabHeight(0, 1291), 502.0f);
    EXPECT_FLOAT_EQ(GgInfoTabHeight(0, 1400), 610.0f);
}

TEST(GgInfoPaneLayout, ColumnOfBlocks) {
    // Each block starts where the last one ends: 230, then 230 + 210 = 440, then 440 + 350 = 790,
    // then 790 + 502 = 1292. Book and tick list share one row, 180 + 170.
    const GgInfoFrames stock = GgInfoLayout(350, 0, false, 502);
    EXPECT_EQ(stock.baseInfo, QRectF(0, 0, 350, 230));
    EXPECT_EQ(stock.book, QRectF(0, 230, 180, 210));
    EXPECT_EQ(stock.tick, QRectF(180, 230, 170, 210));
    EXPECT_EQ(stock.chart, QRectF(0, 440, 350, 350));
    EXPECT_EQ(stock.tabs, QRectF(0, 790, 350, 502));
    EXPECT_FLOAT_EQ(stock.docHeight, 1292.0f);

    // Here the tick list has the whole width of 350, there is no chart, and the tabs move up to
    // 440.
    const GgInfoFrames index = GgInfoLayout(350, 1, true, 560);
    EXPECT_EQ(index.tick, QRectF(0, 230, 350, 210));
    EXPECT_TRUE(index.chart.isNull());
    EXPECT_EQ(index.tabs, QRectF(0, 440, 350, 560));
    EXPECT_FLOAT_EQ(index.docHeight, 1000.0f);
}

// The arguments are the web page's height, the document's, the tabs' present height and the main
// view's. Document less tabs gives the blocks above: 1292 - 502 and 1612 - 822 are both 790. No
// value means that the tabs stay as they are.
TEST(GgInfoPaneLayout, ResizeWebHeights) {
    // Variant 0 on a main view of 1000: tabs 502, document 1292.
    // 100 asks for 480 + 22 = 502: unchanged.
    EXPECT_FALSE(GgInfoResizedTabHeight(100, 1292, 502, 1000).has_value());
    // 800 asks for 822; the blocks above (790) plus 822 pass 1000.
    EXPECT_EQ(GgInfoResizedTabHeight(800, 1292, 502, 1000), 822.0f);
    // The same height again changes nothing.
    EXPECT_FALSE(GgInfoResizedTabHeight(800, 1612, 822, 1000).has_value());
    // On a main view of 1400, 502 under 790 leaves room: the tabs fill the
    // main view (1400 - 790).
    EXPECT_EQ(GgInfoResizedTabHeight(100, 1612, 822, 1400), 610.0f);
    // Exactly filling the main view counts as not passing it.
    EXPECT_EQ(GgInfoResizedTabHeight(588, 1292, 502, 1400), 610.0f);
    // 589 + 22 = 611, and 790 + 611 passes 1400 by one, so the tabs keep what the page asks for.
    EXPECT_EQ(GgInfoResizedTabHeight(589, 1292, 502, 1400), 611.0f);
}

TEST(QuoteCompositesLayout, PaneKeeps350AtEveryWidth) {
    // Two widths show that only the left part gives way: 930 at 1280 and 1250 at 1600, with no gap
    // before the pane.
    for (double width : {1280.0, 1600.0}) {
        const SideComboFrames frames = SideComboLayout(QSizeF(width, 800));
        EXPECT_EQ(frames.pane, QRectF(width - 350, 0, 350, 800));
        EXPECT_EQ(frames.left, QRectF(0, 0, width - 350, 800));
    }
}

TEST(QuoteCompositesLayout, InformationTabsReach40BelowThePage) {
    EXPECT_EQ(ZxComboTabsFrame(QSizeF(1000, 700)), QRectF(0, 0, 1000, 740));
}

// A skin background the view inherits already is left inherited; one it
// lacks is set on the view.
TEST(SkinBackground, IsSetOnlyWhereTheViewDoesNotInheritIt) {
    // A first widget is painted only to learn the skin's colour, so the test does not depend on
    // its value.
    QWidget probe;
    PaintSkinBackground(&probe, "SCGrid", "BackColor");
    const QColor skin = probe.palette().color(QPalette::Window);
    // Sure to differ from the skin: red, or green if the skin is red itself.
    const QColor other = skin == Qt::red ? QColor(Qt::green) : QColor(Qt::red);
    for (const QColor& inherited : {skin, other}) {
        QWidget parent;
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, inherited);
        // Set before the child is made and painted, so the child already inherits this colour when
        // the function compares.
        parent.setPalette(palette);
        auto* view = new QWidget(&parent);
        PaintSkinBackground(view, "SCGrid", "BackColor");
        EXPECT_EQ(view->palette().color(QPalette::Window), skin);
        EXPECT_TRUE(view->autoFillBackground());
        // Qt sets this attribute when a widget is given a palette of its own. The colour alone
        // could not tell an inherited background from one that was set.
        EXPECT_EQ(view->testAttribute(Qt::WA_SetPalette), inherited != skin);
    }
}
