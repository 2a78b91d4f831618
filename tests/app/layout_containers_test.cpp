// The split and scroll containers: orientation and share limits of the
// split, rows of the scroll column, and children the factory cannot build.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include "ScreenTreeFixture.h"

namespace {

using kivtest::message;
using kivtest::screenLog;
using kivtest::security;

// Builds a layout whose single item, SPLIT, holds two children: A of type FXT and B of type ZXG.
// The three arguments go unescaped into RunParam attributes, so they must hold no quote, ampersand
// or angle bracket. An empty argument leaves the attribute in place with no setting in it, which
// is how the cases express an absent Vertical or an absent scale.
std::string split(const std::string& vertical, const std::string& first, const std::string& second) {
    return kivtest::layoutWith("<Item ID=\"SPLIT\" Template=\"ViewLayout\" Title=\"S\" RunParam=\"" + vertical +
                               "\">\n  <Item ID=\"A\" Type=\"FXT\" Title=\"a\" RunParam=\"" + first +
                               "\"/>\n  <Item ID=\"B\" Type=\"ZXG\" Title=\"b\" RunParam=\"" + second +
                               "\"/>\n</Item>");
}

// One row of the table below: the run parameters that go in and the geometry expected back.
// orientation and limitsOnWidth are separate fields because one does not follow from the other:
// "Vertical:YES" puts the panes side by side yet limits their heights.
struct SplitCase {
    const char* what;
    const char* vertical;
    const char* firstParams;
    const char* secondParams;
    Qt::Orientation orientation;  // Horizontal: panes side by side
    bool limitsOnWidth;
    // For a maximum, -1 and 0 are different expectations: -1 stands for QWIDGETSIZE_MAX, an
    // unbounded pane, while 0 is a real cap that leaves the pane no extent. For a minimum both
    // come to 0.
    int firstLeast, firstMost, secondLeast, secondMost;  // of a 1000 x 600 container; -1 for none
};

// GoogleTest finds this overload through the type's namespace and prints the sentence in what for
// a failing case, instead of the bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.what; }

class ViewLayoutSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ViewLayoutSplit, OrientationAndShareLimits) {
    const SplitCase& c = GetParam();
    kivtest::ScreenTree tree(split(c.vertical, c.firstParams, c.secondParams));
    auto screen = tree.build("SPLIT", QSize(1000, 600));
    auto* container = dynamic_cast<KivViewLayoutViewController*>(screen.get());
    ASSERT_NE(container, nullptr);
    QSplitter* splitter = container->splitView();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), c.orientation);
    // Limits across the split bound the split view itself.
    const bool limitsAlong = (c.orientation == Qt::Horizontal) == c.limitsOnWidth;
    // Example: side by side with limits on the widths gives true == true, so the limits act along
    // the split and the splitter must fill the container. "Vertical:YES" gives true == false: its
    // 540 cap bears on the splitter's own height, so the width alone is compared.
    if (limitsAlong) {
        EXPECT_EQ(splitter->geometry(), QRect(0, 0, 1000, 600));
    } else {
        EXPECT_EQ(splitter->geometry().width(), 1000);
    }
    EXPECT_EQ(splitter->handleWidth(), 1);

    const auto children = container->viewControllers();
    ASSERT_EQ(children.size(), 2u);
    // The expectations are put in child order, so that index i means the same pane in least, most
    // and children.
    const int least[] = {c.firstLeast, c.secondLeast};
    const int most[] = {c.firstMost, c.secondMost};
    for (int i = 0; i < 2; ++i) {
        QWidget* pane = children[static_cast<std::size_t>(i)]->view();
        const int min = c.limitsOnWidth ? pane->minimumWidth() : pane->minimumHeight();
        const int max = c.limitsOnWidth ? pane->maximumWidth() : pane->maximumHeight();
        EXPECT_EQ(min, least[i] < 0 ? 0 : least[i]) << "pane " << i;
        EXPECT_EQ(max, most[i] < 0 ? QWIDGETSIZE_MAX : most[i]) << "pane " << i;
        // The other axis is free.
        EXPECT_EQ(c.limitsOnWidth ? pane->minimumHeight() : pane->minimumWidth(), 0) << "pane " << i;
        // Each pane lies within its limits along the split.
        const int along = c.orientation == Qt::Horizontal ? pane->width() : pane->height();
        // With limits across the split, along would be a width while min and max are heights, and
        // comparing them would say nothing. That is why "Vertical:YES" skips this check.
        if (limitsAlong) {
            EXPECT_GE(along, min) << "pane " << i;
            EXPECT_LE(along, max) << "pane " << i;
        }
    }
    EXPECT_EQ(children[0]->vcdelegate(), container);
    EXPECT_EQ(children[1]->parentvc(), container);
}

// Scales are shares of the limited side of the 1000 x 600 container: 0.3 and 0.7 give 300 and 700
// on the width but 180 and 420 on the height, 0.25 gives 150 and 0.9 gives 540. Out-of-range
// scales become 0.5, hence 300 of 600 for both 1.5 and -0.2. In the last case "x" as a maximum
// yields a cap of 0, not a missing limit, so the second pane must have no width.
INSTANTIATE_TEST_SUITE_P(
    ViewLayout, ViewLayoutSplit,
    ::testing::Values(SplitCase{"Vertical 1 with 0.3 to 0.7: side by side, limits on the widths", "Vertical:1",
                                "ViewMinScale:0.3;ViewMaxScale:0.7", "ViewMinScale:0.3;ViewMaxScale:0.7",
                                Qt::Horizontal, true, 300, 700, 300, 700},
                      SplitCase{"Vertical absent: one above the other, limits on the heights", "",
                                "ViewMinScale:0.3;ViewMaxScale:0.7", "ViewMinScale:0.3;ViewMaxScale:0.7", Qt::Vertical,
                                false, 180, 420, 180, 420},
                      SplitCase{"a scale of 1.5 or -0.2 acts as 0.5", "", "ViewMaxScale:1.5", "ViewMinScale:-0.2",
                                Qt::Vertical, false, -1, 300, 300, -1},
                      SplitCase{"Vertical YES: side by side, limits on the heights", "Vertical:YES", "ViewMinScale:0.3",
                                "ViewMaxScale:0.9", Qt::Horizontal, false, 180, -1, -1, 540},
                      SplitCase{"Vertical 0: one above the other", "Vertical:0", "ViewMinScale:0.25", "", Qt::Vertical,
                                false, 150, -1, -1, -1},
                      SplitCase{"a scale that is no number reads as 0", "Vertical:1", "ViewMinScale:abc",
                                "ViewMaxScale:x", Qt::Horizontal, true, 0, -1, -1, 0}));

// Tries zero, one and three children. The rule rejects the item as a whole: three children do not
// give a split of the first two, and the container itself still exists, with a null splitView that
// callers have to expect.
TEST(ViewLayout, OnlyExactlyTwoChildrenAreBuilt) {
    for (const char* children :
         {"", "<Item ID=\"A\" Type=\"FXT\" Title=\"a\"/>",
          "<Item ID=\"A\" Type=\"FXT\"/><Item ID=\"B\" Type=\"ZXG\"/><Item ID=\"C\" Type=\"ZST\"/>"}) {
        kivtest::ScreenTree tree(
            kivtest::layoutWith(std::string("<Item ID=\"SPLIT\" Template=\"ViewLayout\">") + children + "</Item>"));
        auto screen = tree.build("SPLIT");
        auto* container = dynamic_cast<KivViewLayoutViewController*>(screen.get());
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->splitView(), nullptr) << children;
        EXPECT_TRUE(container->viewControllers().empty()) << children;
        // An empty list here means that no child screen was even constructed, which the empty
        // viewControllers alone would not show.
        EXPECT_TRUE(screenLog().filter("made").isEmpty()) << children;
    }
}

// The rule of two counts the items in the layout, not the screens that result: two items are
// present, so the split is made, and the unknown type then drops out. The remaining pane gets the
// full 300 of height, so no room is kept for the lost one.
TEST(ViewLayout, ChildTheFactoryCannotBuildIsLeftOut) {
    kivtest::ScreenTree tree(kivtest::layoutWith(
        R"(<Item ID="SPLIT" Template="ViewLayout"><Item ID="A" Type="NOSUCH"/><Item ID="B" Type="ZXG"/></Item>)"));
    auto screen = tree.build("SPLIT", QSize(400, 300));
    auto* container = dynamic_cast<KivViewLayoutViewController*>(screen.get());
    ASSERT_EQ(container->viewControllers().size(), 1u);
    EXPECT_EQ(container->splitView()->count(), 1);
    EXPECT_EQ(container->viewControllers()[0]->view()->height(), 300);
}

// COLUMN mixes a given height, a missing one and one that follows another setting in the same
// RunParam. GAPS has a zero height, an unknown type that still asks for 120, and a height that is
// no number. NOCHILD has no rows.
const std::string kColumn = kivtest::layoutWith(R"(
<Item ID="COLUMN" Template="VScroll" Title="盘口">
  <Item ID="R1" Type="MMP" Title="五档" RunParam="Height:300"/>
  <Item ID="R2" Type="TICK" Title="成交明细"/>
  <Item ID="R3" Type="ZXG" Title="自选股" RunParam="Other:1;Height:200"/>
</Item>
<Item ID="GAPS" Template="VScroll">
  <Item ID="G1" Type="MMP" RunParam="Height:0"/>
  <Item ID="G2" Type="NOSUCH" RunParam="Height:120"/>
  <Item ID="G3" Type="TICK" RunParam="Height:abc"/>
</Item>
<Item ID="NOCHILD" Template="VScroll"/>
)");

// Geometry is relative to the parent widget, so these rectangles do not change with the scroll
// position. They are copies: after a resize the function has to be called again.
QList<QRect> rowsOf(KivScrollViewController& column) {
    QList<QRect> rows;
    for (KivMacBaseViewController* child : column.viewControllers()) rows.append(child->view()->geometry());
    return rows;
}

// R2 names no height and gets 500, so the rows start at 0, 300 and 800 and the document is 300 +
// 500 + 200 = 1000 high.
TEST(ScrollViewController, RowsStackWithTheirHeights) {
    kivtest::ScreenTree tree(kColumn);
    auto screen = tree.build("COLUMN", QSize(400, 600));
    auto* column = dynamic_cast<KivScrollViewController*>(screen.get());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->scrollView()->geometry(), QRect(0, 0, 400, 600));
    EXPECT_EQ(column->scrollView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(column->documentView()->height(), 1000);
    // 1000 of rows in a view of 600 needs a vertical scroll bar, whose width depends on the style.
    // The document's width is therefore read and bounded, then used as the expected width of the
    // rows.
    const int width = column->documentView()->width();
    EXPECT_GT(width, 300);
    EXPECT_LE(width, 400);
    EXPECT_EQ(rowsOf(*column),
              (QList<QRect>{QRect(0, 0, width, 300), QRect(0, 300, width, 500), QRect(0, 800, width, 200)}));
    for (KivMacBaseViewController* child : column->viewControllers()) {
        EXPECT_EQ(child->vcdelegate(), column);
        EXPECT_EQ(child->view()->parentWidget(), column->documentView());
    }

    // Taller than the rows: no scrolling, the column takes the whole width.
    column->view()->resize(500, 1200);
    EXPECT_EQ(column->documentView()->width(), 500);
    EXPECT_EQ(column->documentView()->height(), 1000);
    EXPECT_EQ(rowsOf(*column)[2], QRect(0, 800, 500, 200));
}

// G2 asks for 120 but cannot be built. Had its row been reserved, the second remaining row would
// start at 620 and the document would be 1120 high; it starts at 500 and the total is 1000.
TEST(ScrollViewController, ZeroOrUnreadableHeightIs500AndMissingScreensTakeNoRow) {
    kivtest::ScreenTree tree(kColumn);
    auto screen = tree.build("GAPS", QSize(400, 600));
    auto* column = dynamic_cast<KivScrollViewController*>(screen.get());
    const QList<QRect> rows = rowsOf(*column);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].top(), 0);
    EXPECT_EQ(rows[0].height(), 500);
    EXPECT_EQ(rows[1].top(), 500);
    EXPECT_EQ(rows[1].height(), 500);
    EXPECT_EQ(column->documentView()->height(), 1000);
}

// The default of 500 belongs to a row, not to the column: with no rows the document's height is 0.
TEST(ScrollViewController, ItemWithoutChildrenIsAnEmptyColumn) {
    kivtest::ScreenTree tree(kColumn);
    auto screen = tree.build("NOCHILD", QSize(400, 600));
    auto* column = dynamic_cast<KivScrollViewController*>(screen.get());
    EXPECT_TRUE(column->viewControllers().empty());
    EXPECT_EQ(column->documentView()->height(), 0);
}

TEST(ScrollViewController, GgviewReachesEveryChild) {
    kivtest::ScreenTree tree(kColumn);
    auto screen = tree.build("COLUMN");
    // Building a screen can write to the same log, so it is emptied first and the comparison below
    // sees the message's entries alone.
    screenLog().clear();
    screen->OnPushVC(message("GGVIEW", {{"PARAM0", security("600036", 1)}}));
    // The list comparison also fixes the order: the column first, then its children from top to
    // bottom. R1 and R2 log the stock code, while R3 logs the message as passed down.
    EXPECT_EQ(screenLog(), (QStringList{"COLUMN GGVIEW -", "R1 gg 600036", "R2 gg 600036", "R3 GGVIEW down"}));
    EXPECT_EQ(screen->curcode(), "600036");
    EXPECT_EQ(screen->cursetcode(), 1u);

    // Other types, "ResizeWeb" among them, are delivered to every child.
    screenLog().clear();
    screen->OnPushVC(message("ResizeWeb"));
    EXPECT_EQ(screenLog(),
              (QStringList{"COLUMN ResizeWeb -", "R1 ResizeWeb down", "R2 ResizeWeb down", "R3 ResizeWeb down"}));
}

}  // namespace
