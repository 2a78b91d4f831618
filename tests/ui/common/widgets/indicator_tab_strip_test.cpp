// The tab strip's segments and indicator, its clicks and notifications,
// and what it draws.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"

namespace {

// Builds tab strips and checks their geometry, title fitting, notifications and pixels. The tests
// rely on one layout rule: the width is divided by the number of titles plus one half, so four
// titles on 300 points get 300 / 4.5, about 66.67 each. Tests set properties, lay the strip out
// with setFrame or a render, then read the geometry or the image. Three outputs of a selection are
// told apart: the delegate, indexChangeBlock and the actionSent signal. Strips created with a
// window are owned by it, and having that parent is also what lets actionSent fire.
const QStringList kFour = {QString::fromUtf8("自选"), QString::fromUtf8("沪深"), QString::fromUtf8("港股"),
                           QString::fromUtf8("期货")};

// Keeps the index of each OnTouchit call in order, so a test can check both which clicks reached
// the delegate and which did not.
class Touches : public IndicatorTabStripDelegate {
public:
    QList<int> indexes;
    void OnTouchit(int index) override { indexes.append(index); }
};

TEST(IndicatorTabStrip, SegmentsShareTheWidthWithHalfASegmentFree) {
    struct Case {
        int width;
        int titles;
        float maxWidth;
        // A maximum of zero or less sets no limit, and a positive one counts when it is below the
        // computed width: 50 cuts 66.67 down to 50, while 80 leaves it alone. One title on 90
        // points gives 90 / 1.5 = 60.
        double segment;
    } cases[] = {
        {300, 4, -1, 300 / 4.5}, {300, 4, 0, 300 / 4.5}, {300, 4, 50, 50}, {300, 4, 80, 300 / 4.5}, {90, 1, -1, 60},
    };
    for (const Case& c : cases) {
        IndicatorTabStrip strip(kFour.mid(0, c.titles));
        strip.m_fmaxwidth = c.maxWidth;
        strip.setFrame(QRect(0, 0, c.width, 30));
        EXPECT_NEAR(strip.segmentWidth(), c.segment, 1e-9) << c.width << " " << c.titles << " " << c.maxWidth;
        EXPECT_EQ(strip.height(), 30);
        EXPECT_EQ(strip.upLine()->geometry(), QRect(0, 0, c.width, 1));
        // The lower line takes the last row, so its top is the height less one: 30 - 1 = 29.
        EXPECT_EQ(strip.underLine()->geometry(), QRect(0, 29, c.width, 1));
    }
}

TEST(IndicatorTabStrip, TheBarSitsAtTheBottomInShowModeOneAndAtTheTopOtherwise) {
    for (const int mode : {0, 1}) {
        IndicatorTabStrip strip(kFour, mode);
        strip.setFrame(QRect(0, 0, 300, 32));
        strip.setSelectedIndex(2);
        const QRectF bar = strip.frameForSelectionIndicator();
        // The bar is 5 points high, so in mode 1 it starts at 32 - 5 = 27 and ends at the strip's
        // bottom edge.
        EXPECT_EQ(bar.y(), mode == 1 ? 27 : 0) << mode;
        EXPECT_EQ(bar.height(), 5);
        EXPECT_NEAR(bar.x(), 2 * 300 / 4.5, 1e-9);
        EXPECT_NEAR(bar.width(), 300 / 4.5, 1e-9);
    }
}

TEST(IndicatorTabStrip, ATitleWideIndicatorIsCentredInItsSegment) {
    // Two CJK characters of 20 pixels are 40 points wide.
    const QFont font = kivFontOfSize(20, false);
    const QStringList titles = {QString::fromUtf8("自选"), QString::fromUtf8("港股")};
    // The numbers below depend on this measured width, so a font that measures otherwise stops the
    // test here instead of failing later with a puzzling position.
    ASSERT_NEAR(sizeWithMyFont(titles[1], font, 0).width(), 40, 0.01);
    IndicatorTabStrip strip(titles);
    strip.setFont(font);
    strip.selectionIndicatorMode = 0;
    strip.setFrame(QRect(0, 0, 165, 32));
    // Two titles share 165 points as 165 / 2.5 = 66.
    ASSERT_NEAR(strip.segmentWidth(), 66, 1e-9);
    strip.setSelectedIndex(1);
    // The second segment starts at 66 and the 40-point title leaves 26 free, half on each side: 66
    // + 13 = 79.
    EXPECT_NEAR(strip.frameForSelectionIndicator().x(), 79, 1e-9);
    EXPECT_NEAR(strip.frameForSelectionIndicator().width(), 40, 1e-9);
    // The margin is taken off both ends: the left edge moves from 79 to 82 and the width falls
    // from 40 to 40 - 2 * 3 = 34.
    strip.indicatorMargin = 3;
    EXPECT_NEAR(strip.frameForSelectionIndicator().x(), 82, 1e-9);
    EXPECT_NEAR(strip.frameForSelectionIndicator().width(), 34, 1e-9);
}

// The quote page's fifteen market tabs on strips from wide to narrow: a
// title that fits keeps the strip's font; one that does not is drawn
// smaller, and cut with an ellipsis below the smallest size, never wider
// than its segment, so neighbours never run into each other.
TEST(IndicatorTabStrip, TitlesShrinkOrAreCutToTheirSegmentsNeverIntoTheNeighbours) {
    const QStringList markets =
        QString::fromUtf8(
            "沪深A股,上证A股,深证A股,创业板,科创板,指数,基金,债券,股转,港股,行业板块,概念板块,新股申购,最近浏览,市场观察")
            .split(QLatin1Char(','));
    const QFont font = kivFontOfSize(14, false);
    struct Case {
        int width;
        bool allFit;  // every title in the strip's own font
        // Fifteen titles divide the width by 15.5, giving segments of about 90, 49 and 15 points.
        // A title of four CJK characters at size 14 needs about 56, so it fits the first, has to
        // shrink for the second, and cannot be shown whole in the third.
        bool anyCut;
    } cases[] = {{1400, true, false}, {760, false, false}, {240, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        IndicatorTabStrip strip(markets);
        strip.setFont(font);
        strip.setFrame(QRect(0, 0, c.width, 30));
        bool allFit = true;
        bool anyCut = false;
        for (qint64 k = 0; k < markets.size(); ++k) {
            const IndicatorTabStrip::FittedTitle title = strip.fittedTitle(k);
            // A fitted title leaves 2 points of its segment free, which keeps a gap between
            // neighbours; the 0.01 absorbs rounding in the text measurement.
            EXPECT_LE(sizeWithMyFont(title.text, title.font, 0).width(), strip.segmentWidth() - 2 + 0.01)
                << markets[k].toStdString();
            // QFont reports -1 as the point size of a font set in pixels, so the pixel size is
            // read in that case.
            const double size = title.font.pointSizeF() > 0 ? title.font.pointSizeF() : title.font.pixelSize();
            EXPECT_GE(size, IndicatorTabStrip::kSmallestTitleSize);
            if (title.font != font) allFit = false;
            if (title.text != markets[k]) {
                anyCut = true;
                // U+2026 is the single ellipsis character, so a title cut with three full stops
                // would fail.
                EXPECT_TRUE(title.text.endsWith(QChar(0x2026))) << title.text.toStdString();
            }
        }
        EXPECT_EQ(allFit, c.allFit);
        EXPECT_EQ(anyCut, c.anyCut);
    }
}

TEST(IndicatorTabStrip, ClicksOnTheFreeHalfOrTheSelectedSegmentGoToTheDelegate) {
    QWidget window;
    Touches touches;
    IndicatorTabStrip* strip = new IndicatorTabStrip(kFour, 1, &touches, &window);
    strip->setFrame(QRect(0, 0, 300, 32));
    QSignalSpy actions(strip, &IndicatorTabStrip::actionSent);
    QList<qint64> changes;
    strip->indexChangeBlock = [&](qint64 index) { changes.append(index); };
    const double w = strip->segmentWidth();

    // 4.2 segments is about x = 280, past the four titles but still on the strip, so the delegate
    // gets 4, an index that has no title. The next click falls in segment 0, which is already
    // selected.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(4.2 * w), 10));
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(0.5 * w), 10));
    EXPECT_EQ(touches.indexes, (QList<int>{4, 0}));
    EXPECT_EQ(strip->selectedIndex(), 0);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(actions.count(), 0);

    // x = 166 falls in segment 2, which is not selected yet. This click changes the selection and
    // notifies through the block and the signal, and the delegate's list stays at two entries.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(2.5 * w), 10));
    EXPECT_EQ(strip->selectedIndex(), 2);
    EXPECT_EQ(changes, QList<qint64>{2});
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(touches.indexes.size(), 2);
}

TEST(IndicatorTabStrip, WithoutAParentASelectionCallsTheBlockButSendsNoAction) {
    IndicatorTabStrip strip(kFour);
    strip.setFrame(QRect(0, 0, 300, 32));
    QSignalSpy actions(&strip, &IndicatorTabStrip::actionSent);
    QList<qint64> changes;
    strip.indexChangeBlock = [&](qint64 index) { changes.append(index); };
    strip.setSelectedIndex(3);
    // Setting the index from code does not skip an unchanged value, unlike a click on the selected
    // segment, so the block runs a second time.
    strip.setSelectedIndex(3);
    EXPECT_EQ(changes, (QList<qint64>{3, 3})) << "also a change to the same index";
    EXPECT_EQ(actions.count(), 0);
}

TEST(IndicatorTabStrip, AnAnimatedChangeNotifiesWhenTheMoveHasEnded) {
    QWidget window;
    IndicatorTabStrip* strip = new IndicatorTabStrip(kFour, 1, nullptr, &window);
    strip->setFrame(QRect(0, 0, 300, 32));
    strip->haveClickAnimated = true;
    QSignalSpy actions(strip, &IndicatorTabStrip::actionSent);
    QList<qint64> changes;
    strip->indexChangeBlock = [&](qint64 index) { changes.append(index); };
    QElapsedTimer clock;
    // The clock starts before the click, so the elapsed time covers the whole move.
    clock.start();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(3.5 * strip->segmentWidth()), 10));
    // The index changes at once while the block and the signal wait for the end of the move. Code
    // that reads selectedIndex during the animation already sees the target.
    EXPECT_EQ(strip->selectedIndex(), 3);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(actions.count(), 0);
    EXPECT_LT(strip->indicatorFrame().x(), 3 * strip->segmentWidth()) << "still moving";
    // The wait runs the event loop, which the animation needs to advance, and gives up after two
    // seconds.
    ASSERT_TRUE(actions.wait(2000));
    // The 10 ms allowance covers a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), IndicatorTabStrip::kAnimationMs - 10);
    EXPECT_EQ(changes, QList<qint64>{3});
    // Once the move is over, the moving frame has to equal the computed one exactly, with no
    // remainder of the last step.
    EXPECT_EQ(strip->indicatorFrame(), strip->frameForSelectionIndicator());
}

TEST(IndicatorTabStrip, TheBackgroundColoursOnlyLinesThatHaveNoColour) {
    IndicatorTabStrip strip(kFour);
    EXPECT_FALSE(strip.upLineColor().isValid());
    strip.setUnderLineColor(Qt::red);
    // The upper line has no colour yet and takes dark blue, while the red lower line keeps its
    // own.
    strip.setBackgroundColor(Qt::darkBlue);
    EXPECT_EQ(strip.upLineColor(), QColor(Qt::darkBlue));
    EXPECT_EQ(strip.underLineColor(), QColor(Qt::red));
    // The colour taken from the first background now counts as the line's own, so a second
    // background no longer reaches it.
    strip.setBackgroundColor(Qt::green);
    EXPECT_EQ(strip.upLineColor(), QColor(Qt::darkBlue));
}

TEST(IndicatorTabStrip, DrawsColumnsTitlesLinesAndTheBar) {
    const QColor back(20, 20, 20), selected(60, 0, 0), bar(0, 160, 255), up(200, 200, 0), under(0, 200, 0);
    QWidget window;
    IndicatorTabStrip* strip = new IndicatorTabStrip(kFour, 1, nullptr, &window);
    strip->setBackgroundColor(back);
    strip->setSelectLableBackgroundColor(selected);
    strip->setSelectionIndicatorColor(bar);
    // Set after the background, these replace the colour the lines have just taken from it.
    strip->setUpLineColor(up);
    strip->setUnderLineColor(under);
    strip->setTextColor(QColor(230, 230, 230));
    strip->setFont(kivFontOfSize(14, false));
    strip->setSelectedIndex(1);
    const QImage image = kivtest::renderWidget(*strip, QSize(300, 32));
    const double w = 300 / 4.5;
    const QRectF barRect = kivtest::boundsOfColor(image, bar);
    EXPECT_NEAR(barRect.left(), w, 1);
    EXPECT_NEAR(barRect.right(), 2 * w, 1);
    // The bar fills rows 27 to 31, but the lower line is drawn over row 31, so the bar's colour
    // ends at 31 instead of 32.
    EXPECT_EQ(barRect.top(), 27);
    EXPECT_EQ(barRect.bottom(), 31) << "the bottom line covers the last row";
    EXPECT_EQ(kivtest::boundsOfColor(image, up), QRectF(0, 0, 300, 1));
    EXPECT_EQ(kivtest::boundsOfColor(image, under), QRectF(0, 31, 300, 1));
    // Three points inside the column's corner lies below the upper line and clear of the centred
    // title, so the column's background shows there.
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(w + 3, 3)), selected);
    EXPECT_EQ(kivtest::pixelAt(image, QPointF(3, 3)), back);
    // Each title's ink is centred in its column.
    for (int k : {0, 2, 3}) {
        // The search covers rows 1 to 26, between the upper line and the bar. Bright pixels with
        // little saturation are the grey text, which leaves out the coloured parts.
        const QRectF ink = kivtest::boundsWhere(
            image, [](const QColor& c) { return c.lightness() > 150 && c.saturation() < 30; }, QRectF(k * w, 1, w, 26));
        ASSERT_FALSE(ink.isEmpty()) << k;
        EXPECT_NEAR(ink.center().x(), (k + 0.5) * w, 2) << k;
    }
}

TEST(IndicatorTabStrip, ShowModeTwoLaysALabelOverTheSelectedSegment) {
    IndicatorTabStrip strip(kFour, 2);
    // The label exists from construction in mode 2 and already carries the first title, but stays
    // transparent until the strip has a frame.
    ASSERT_NE(strip.selectedLable(), nullptr);
    EXPECT_EQ(strip.selectedLable()->text(), kFour[0]);
    EXPECT_EQ(strip.selectedLable()->alpha(), 0) << "hidden until laid out";
    strip.setFrame(QRect(0, 0, 300, 32));
    strip.setSelectedIndex(2);
    EXPECT_EQ(strip.selectedLable()->text(), kFour[2]);
    EXPECT_EQ(strip.selectedLable()->alpha(), 1);
    // Segment 2 spans about 133.33 to 200, which rounds to a label at x = 133 that is 67 wide.
    EXPECT_EQ(strip.selectedLable()->geometry(), QRectF(2 * 300 / 4.5, 0, 300 / 4.5, 32).toRect());
    // The index is stored without a range check, so selectedIndex may name no title; the label
    // then keeps its last valid text.
    strip.setSelectedIndex(9);
    EXPECT_EQ(strip.selectedLable()->text(), kFour[2]) << "an index outside the titles keeps the old text";
    EXPECT_EQ(strip.selectedIndex(), 9);
    IndicatorTabStrip plain(kFour, 1);
    EXPECT_EQ(plain.selectedLable(), nullptr);
}

// A skin change sets the colours and font again on a strip already laid
// out: it then draws exactly as a strip given them from the start.
TEST(IndicatorTabStrip, NewColoursAndFontReachTheSelectedLabelOfALaidOutStrip) {
    struct Look {
        QColor back, text, selectedBack, selectedText, line;
        int fontSize;
    };
    const Look before{QColor(30, 30, 36),    QColor(170, 170, 178), QColor(58, 92, 160),
                      QColor(255, 255, 255), QColor(255, 140, 0),   13};
    const Look after{QColor(244, 245, 247), QColor(80, 80, 80),  QColor(46, 110, 220),
                     QColor(250, 250, 0),   QColor(230, 100, 0), 15};
    const auto apply = [](IndicatorTabStrip& strip, const Look& look) {
        // The lines get their colours before the background, which would otherwise fill in a line
        // that has none.
        strip.setUpLineColor(look.line);
        strip.setUnderLineColor(look.line);
        strip.setBackgroundColor(look.back);
        strip.setTextColor(look.text);
        strip.setSelectLableBackgroundColor(look.selectedBack);
        strip.setSelectLableTextColor(look.selectedText);
        strip.setFont(kivFontOfSize(look.fontSize, false));
    };
    // Index 0 is the one a new strip starts with, and 2 needs the label to have moved.
    for (const qint64 selected : {0, 2}) {
        QWidget freshWindow;
        auto* fresh = new IndicatorTabStrip(kFour, 2, nullptr, &freshWindow);
        apply(*fresh, after);
        fresh->setSelectedIndex(selected);
        const QImage expected = kivtest::renderWidget(*fresh, QSize(300, 22));

        QWidget switchedWindow;
        auto* switched = new IndicatorTabStrip(kFour, 2, nullptr, &switchedWindow);
        apply(*switched, before);
        switched->setSelectedIndex(selected);
        // This render lays the strip out and draws it in the old look, so the second apply has to
        // update a label that already exists.
        const QImage old = kivtest::renderWidget(*switched, QSize(300, 22));
        apply(*switched, after);
        const QImage image = kivtest::renderWidget(*switched, QSize(300, 22));

        // If both looks drew the same, the final comparison would pass even when the new look
        // never arrived.
        ASSERT_FALSE(old == expected) << "the two looks draw alike";
        EXPECT_EQ(switched->selectedLable()->backgroundColor1(), after.selectedBack) << selected;
        EXPECT_EQ(switched->selectedLable()->textColor1(), after.selectedText) << selected;
        EXPECT_EQ(kivtest::countWhere(image, [&](const QColor& c) { return c == before.selectedBack; }), 0) << selected;
        EXPECT_TRUE(image == expected) << "drawn unlike a fresh strip, selected " << selected;
    }
}

TEST(IndicatorTabStrip, WithAnEmptyFrameItSizesItselfToTheWidestTitle) {
    IndicatorTabStrip strip(kFour);
    strip.setFont(kivFontOfSize(20, false));
    // Each title is 40 wide and gets 10 points of padding; four segments of 50 make 200, at a
    // height of 32.
    EXPECT_EQ(strip.sizeHint(), QSize(4 * (40 + 10), 32));
}

}  // namespace
