/*
 * Checks the segment button EFxtCheckView: its colours, underline, chip image, sizing, title
 * fitting, clicks and keys. The fixture builds buttons over one shared colour store, and the tests
 * read their expected colours from that same store, so they check which entry is picked and not
 * its value. Clicks and changed requests travel through a delegate that records them, while typed
 * keys go to a recording wizard. Setting a frame fits the title and places the label, so tests of
 * geometry call setFrame before they measure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QFontMetricsF>
#include <QTest>

#include "charts/indicators/CheckViewDelegate.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/support/ChartFixture.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"

using chartstest::qcolor;

namespace {

// Keeps the reports in order of arrival, so a test can check their number as well as the index and
// request id of each. The tests declare it before the button that points to it, so it is destroyed
// after that button.
struct Clicks : CheckViewDelegate {
    std::vector<std::pair<int, int>> seen;
    void OnClick(int index, int reqid) override { seen.emplace_back(index, reqid); }
};

class ChartSegmentButton : public ::testing::Test {
protected:
    // The request id is fixed at 7, which the click and update tests rely on. The button receives
    // a raw pointer to the colour store, so it must not outlive the fixture.
    std::unique_ptr<EFxtCheckView> button(const QString& title, int selected, bool vertical, int mode, int index = 0,
                                          const QRect& frame = QRect(0, 0, 80, 24)) {
        return std::make_unique<EFxtCheckView>(frame, title, selected, index, 7, colours.get(), vertical, nullptr,
                                               mode);
    }
    std::unique_ptr<EKivGetData> colours = chartstest::segmentColours();
};

}  // namespace

TEST_F(ChartSegmentButton, LookOfEachModeAndState) {
    const tagEKIVCLRCFG& c = colours->colorcfg();
    struct Case {
        bool vertical;
        int mode;
        int selected;
        _EKIVCOLORREF text, back;
    };
    // In mode 2 a selected button uses as its text colour what mode 0 uses as selected background,
    // and its own background stays the unselected one. Mode 1 also changes only the text.
    const Case cases[] = {
        {false, 0, 1, c.HQ_FXTZQSEG_SELTXTCOLOR, c.HQ_FXTZQSEG_BACKCOLOR_SEL},
        {false, 0, 0, c.HQ_FXTZQSEG_TXTCOLOR, c.HQ_FXTZQSEG_BACKCOLOR},
        {false, 2, 1, c.HQ_FXTZQSEG_BACKCOLOR_SEL, c.HQ_FXTZQSEG_BACKCOLOR},
        {false, 2, 0, c.HQ_FXTZQSEG_TXTCOLOR, c.HQ_FXTZQSEG_BACKCOLOR},
        {false, 1, 1, c.CMFB_TxtColor3_Sel, c.CMFB_BackColor},
        {false, 1, 0, c.CMFB_TxtColor, c.CMFB_BackColor},
        // A vertical bar's colours win over any mode.
        {true, 2, 1, c.HQ_FXTZQSEG_SELTXTCOLOR2, c.HQ_FXTZQSEG_BACKCOLOR_SEL2},
        {true, 1, 0, c.HQ_FXTZQSEG_TXTCOLOR2, c.HQ_FXTZQSEG_BACKCOLOR2},
    };
    for (const Case& k : cases) {
        auto b = button(QStringLiteral("日线"), k.selected, k.vertical, k.mode);
        EXPECT_EQ(b->checkLabel()->textColor1().value(), qcolor(k.text)) << k.vertical << " " << k.mode;
        EXPECT_EQ(b->backgroundColour(), qcolor(k.back)) << k.vertical << " " << k.mode;
        EXPECT_EQ(b->getCheck(), k.selected);
    }
}

TEST_F(ChartSegmentButton, UnderlineFollowsTheSelectionInModeTwo) {
    auto b = button(QStringLiteral("分时"), 0, false, 0);
    b->setFrame(QRect(0, 0, 80, 24));
    b->SetCheckMode(2);
    ASSERT_NE(b->underline(), nullptr);
    // Without a selection the underline exists but is fully transparent, so its visibility is read
    // from the alpha and not from the pointer.
    EXPECT_EQ(b->underline()->palette().color(QPalette::Window).alpha(), 0);
    EXPECT_EQ(b->setCheck(1), 1);
    EXPECT_EQ(b->underline()->palette().color(QPalette::Window), qcolor(colours->colorcfg().HQ_FXTZQSEG_BACKCOLOR_SEL));
    const QRect line = b->underline()->geometry();
    EXPECT_EQ(line.height(), 1);
    // The line takes the label's last pixel row: in a label 18 high it sits at y 17.
    EXPECT_EQ(line.y(), b->checkLabel()->height() - 1);
    EXPECT_LE(line.width(), b->checkLabel()->width());
    // Equal margins make twice x plus the width equal the label's width. The tolerance covers an
    // odd remainder: a line of 25 in 80 starts at 27 and gives 79.
    EXPECT_NEAR(line.x() * 2 + line.width(), b->checkLabel()->width(), 1);
}

TEST_F(ChartSegmentButton, ChipTabsOnlyForTheFirstTwoIndexes) {
    for (int index : {0, 1, 2}) {
        auto b = button(QStringLiteral("筹码"), 0, false, 0, index);
        b->SetCheckMode(1);
        EXPECT_EQ(b->checkImageView() != nullptr, index < 2) << index;
        b->setCheck(1);
        // Holds for index 2 as well, where there is no image view, so the flag must not depend on
        // one.
        EXPECT_TRUE(b->imageHighlighted());
    }
}

TEST_F(ChartSegmentButton, SizesMeasureTheTitleAtTwelvePixels) {
    const QFontMetricsF metrics(kivFontOfSize(12, false));
    for (const QString& title : {QStringLiteral("5分"), QStringLiteral("日线"), QStringLiteral("季线年线月线")}) {
        auto b = button(title, 0, false, 0);
        b->SetFontSize(20);  // sizes ignore the button's own font
        EXPECT_NEAR(b->GetTotalSize(), metrics.horizontalAdvance(title) + 15, 1.0) << title.toStdString();
        // Together the two bounds admit four whole values: a font height of 17.4 truncates to 17
        // and allows 31 to 34.
        EXPECT_GE(b->GetLabelTextHeight(), static_cast<int>(metrics.height()) + 14);
        EXPECT_LE(b->GetLabelTextHeight(), static_cast<int>(metrics.height()) + 17);
    }
}

TEST_F(ChartSegmentButton, TitleShrinksToFitButNotBelowEight) {
    auto roomy = button(QStringLiteral("日线"), 0, false, 0, 0, QRect(0, 0, 100, 24));
    roomy->setFrame(QRect(0, 0, 100, 24));
    EXPECT_EQ(roomy->checkLabel()->font()->pixelSize(), 12);

    auto tight = button(QStringLiteral("日线日线日线"), 0, false, 0, 0, QRect(0, 0, 60, 24));
    tight->setFrame(QRect(0, 0, 60, 24));
    const int fitted = tight->checkLabel()->font()->pixelSize();
    EXPECT_LT(fitted, 12);
    EXPECT_GT(fitted, 8);
    // The fitted title must leave 2 of the 60 pixels free. Six full-width characters take roughly
    // 54 pixels at size 9 and 60 at size 10, so the size lands between the limits checked above.
    EXPECT_LE(sizeWithMyFont2(tight->GetTitle(), kivFontOfSize(fitted, false), 0).width(), 58);

    // Ten characters need about 80 pixels even at size 8, so the title overflows and the size
    // stops at the lower limit.
    auto hopeless = button(QStringLiteral("日线日线日线日线日线"), 0, false, 0, 0, QRect(0, 0, 20, 24));
    hopeless->setFrame(QRect(0, 0, 20, 24));
    EXPECT_EQ(hopeless->checkLabel()->font()->pixelSize(), 8);

    // An empty title has no width to fit, so the size set by the caller survives even in a button
    // 10 wide.
    auto empty = button(QString(), 0, false, 0, 0, QRect(0, 0, 20, 24));
    empty->SetFontSize(15);
    empty->setFrame(QRect(0, 0, 10, 24));
    EXPECT_EQ(empty->checkLabel()->font()->pixelSize(), 15);
}

// A title shrunk in a narrow button and grown back in a wide one stands
// whole in its label, whichever width the button had before.
TEST_F(ChartSegmentButton, TheLabelIsAsTallAsTheFittedTitle) {
    for (const int before : {20, 40, 100}) {
        SCOPED_TRACE(before);
        auto b = button(QStringLiteral("日K"), 0, false, 0, 0, QRect(0, 0, before, 40));
        b->SetFontSize(14);
        b->setFrame(QRect(0, 0, before, 40));
        // Fitting has to start again from the set size 14. Starting from the size fitted to the
        // earlier width would leave the title small after a narrow frame.
        b->setFrame(QRect(0, 0, 56, 40));
        const NSLabel* label = b->checkLabel();
        ASSERT_EQ(label->font()->pixelSize(), 14);
        const double g = sizeWithMyFont2(QStringLiteral("日K"), kivFontOfSize(14, false), 0).height();
        EXPECT_EQ(label->height(), static_cast<int>(std::ceil(g)));
        // The position uses the unrounded text height: for 16.4 the label is 17 high and starts at
        // 11, from 11.8 truncated.
        EXPECT_EQ(label->y(), static_cast<int>((40 - g) / 2));
        EXPECT_GE(label->textRect().top(), 0);
        EXPECT_LE(label->textRect().bottom(), label->height());
    }
}

TEST_F(ChartSegmentButton, ClickReportsIndexAndRequestId) {
    Clicks clicks;
    auto b = button(QStringLiteral("周线"), 0, false, 0, 3);
    b->setDelegate(&clicks);
    b->show();
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(clicks.seen.size(), 1u);
    EXPECT_EQ(clicks.seen[0], std::make_pair(3, 7));
    EXPECT_EQ(b->getCheck(), 1);
    // The look changes only when the bar applies it.
    EXPECT_EQ(b->checkLabel()->textColor1().value(), qcolor(colours->colorcfg().HQ_FXTZQSEG_TXTCOLOR));
    // A selected button still reports; a right click does not.
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(b.get(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.seen.size(), 2u);
}

TEST_F(ChartSegmentButton, UpdateInfoWithANewRequestOnly) {
    Clicks clicks;
    auto b = button(QStringLiteral("MACD"), 0, false, 0, 1);
    b->setDelegate(&clicks);
    // The request id is still 7, so the whole call is ignored, the new title included.
    b->UpdateInfo(7, QStringLiteral("KDJ"));
    EXPECT_TRUE(clicks.seen.empty());
    EXPECT_EQ(b->GetTitle(), QStringLiteral("MACD"));
    // A different id takes over the title and also reports to the delegate without a click,
    // carrying the new id.
    b->UpdateInfo(9, QStringLiteral("KDJ"));
    ASSERT_EQ(clicks.seen.size(), 1u);
    EXPECT_EQ(clicks.seen[0], std::make_pair(1, 9));
    EXPECT_EQ(b->GetTitle(), QStringLiteral("KDJ"));
}

TEST_F(ChartSegmentButton, TypedLettersReachTheWizard) {
    chartstest::RecordingWizard app;
    auto b = button(QStringLiteral("日线"), 0, false, 0);
    b->setAppDelegate(&app);
    b->show();
    QTest::keyClick(b.get(), Qt::Key_G, Qt::ShiftModifier);
    QTest::keyClick(b.get(), Qt::Key_Z);
    QTest::keyClick(b.get(), Qt::Key_6);
    // The exact list also proves that the Z key opened nothing.
    EXPECT_EQ(app.opened, (QStringList{"G", "6"}));
}

TEST_F(ChartSegmentButton, VerticalLookKeepsTheModeExtrasAsTheyWere) {
    auto b = button(QStringLiteral("趋势"), 0, true, 0);
    b->setFrame(QRect(0, 0, 80, 30));
    b->SetCheckMode(2);
    ASSERT_NE(b->underline(), nullptr);
    b->setCheck(1);
    EXPECT_EQ(b->checkLabel()->textColor1().value(), qcolor(colours->colorcfg().HQ_FXTZQSEG_SELTXTCOLOR2));
    // Unlike in the horizontal layout, selecting in mode 2 leaves the underline transparent here;
    // only the text colour follows.
    EXPECT_EQ(b->underline()->palette().color(QPalette::Window).alpha(), 0);
    // The title sits centred in the button, as tall as a line of it.
    const QRect label = b->checkLabel()->geometry();
    EXPECT_EQ(label.width(), 80);
    EXPECT_NEAR(label.y() * 2 + label.height(), 30, 1);
    // GetLabelTop gives the top of the text, not of the label: half the label's spare height is
    // added before truncating.
    EXPECT_EQ(
        b->GetLabelTop(),
        static_cast<int>(
            label.y() +
            (label.height() - sizeWithMyFont2(QStringLiteral("趋势"), kivFontOfSize(12, false), 0).height()) / 2));
}
