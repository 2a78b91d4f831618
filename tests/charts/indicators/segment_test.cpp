/*
 * Checks a bar that makes one check button per title and lays them end to end, as a row or a
 * column, inside a scroll view. The fixture builds the bars over one shared set of colours; most
 * tests then set a segment width or a flag and call setFrame, which places the buttons by it. A
 * click passes from the button through the bar to the owner with the bar's tag and the button's
 * index. Selecting from code moves the check mark and may scroll, but leaves the owner out.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "charts/indicators/ChartViewTag.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/support/ChartFixture.h"

namespace {

// Records what a click reports. The first number of a pair is the bar's tag and the second the
// button's index, so button 2 of a bar tagged 42 gives {42, 2}.
struct Owner : CheckViewDelegate {
    std::vector<std::pair<int, int>> seen;
    void OnClick(int index, int reqid) override { seen.emplace_back(index, reqid); }
};

// The first n of ten titles, so n above 10 still gives ten. Their lengths differ, which makes the
// title-sized buttons differ too.
QStringList titles(int n) {
    static const QStringList all{"1分", "5分", "15分", "30分", "60分", "日线", "周线", "月线", "季线", "年线"};
    return all.mid(0, n);
}

class ChartSegment : public ::testing::Test {
protected:
    // Every bar made here has the tag 42 and borrows the fixture's colours, which outlive the bars
    // local to a test. Until SetSegWidth is called, the buttons are sized by their titles.
    std::unique_ptr<EFxtSegment> bar(const QRect& frame, const QStringList& items, bool vertical, int index = 0,
                                     bool upvert = false) {
        return std::make_unique<EFxtSegment>(frame, false, items, colours.get(), index, 42, vertical, upvert, nullptr);
    }
    std::unique_ptr<EKivGetData> colours = chartstest::segmentColours();
};

std::vector<QRect> frames(const EFxtSegment& s) {
    std::vector<QRect> out;
    for (const EFxtCheckView* b : s.segviewarr()) out.push_back(b->geometry());
    return out;
}

}  // namespace

TEST_F(ChartSegment, ButtonFramesAndDocumentSize) {
    struct Case {
        const char* name;
        int count;
        bool vertical;
        int fixed;  // 0: sized by the titles
        bool fillLast;
        QSize barSize;
    };
    const Case cases[] = {
        {"fixed row", 3, false, 50, false, {400, 30}},
        {"fixed row, last fills", 3, false, 50, true, {400, 30}},
        {"fixed row longer than the bar", 6, false, 100, false, {300, 30}},
        {"fixed column", 3, true, 40, false, {80, 200}},
        {"fixed column, last fills", 3, true, 40, true, {80, 200}},
        {"fixed column longer than the bar", 8, true, 40, false, {80, 200}},
        {"titled row", 5, false, 0, false, {600, 30}},
        {"titled row, last fills", 4, false, 0, true, {600, 30}},
        {"titled column", 4, true, 0, false, {80, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = bar(QRect(0, 0, c.barSize.width(), c.barSize.height()), titles(c.count), c.vertical);
        // The fixed size runs along the bar: a width in a row, a height in a column.
        if (c.fixed) s->SetSegWidth(c.fixed);
        s->setBfillresetflag(c.fillLast);
        // The bar is moved to (5, 5) while the expected frames still start at 0, as buttons are
        // placed within the document and not within the bar's parent.
        s->setFrame(QRect(QPoint(5, 5), c.barSize));
        const int barLength = c.vertical ? c.barSize.height() : c.barSize.width();
        int p = 0;
        const std::vector<QRect> got = frames(*s);
        for (int i = 0; i < c.count; ++i) {
            const EFxtCheckView& button = *s->segviewarr()[i];
            int length = c.fixed ? c.fixed : (c.vertical ? button.GetLabelTextHeight() : button.GetTotalSize());
            // The last button takes what is left: three of 50 in a bar of 400 end with one of 400
            // - 100 = 300.
            if (c.fillLast && i == c.count - 1) length = barLength - p;
            const QRect expected =
                c.vertical ? QRect(0, p, c.barSize.width(), length) : QRect(p, 0, length, c.barSize.height());
            EXPECT_EQ(got[i], expected) << "button " << i;
            p += length;
        }
        // The document is never shorter than the bar. Three buttons of 50 still give 400, while
        // six of 100 in a bar of 300 give 600 and so leave something to scroll.
        const QSize document = s->documentView()->size();
        EXPECT_EQ(document, c.vertical ? QSize(c.barSize.width(), std::max(c.barSize.height(), p))
                                       : QSize(std::max(c.barSize.width(), p), c.barSize.height()));
    }
}

TEST_F(ChartSegment, InitialWidthsBeforeTheFirstLayout) {
    auto one = bar(QRect(0, 0, 300, 30), titles(1), false);
    // A single title gets a third of the bar, 300 / 3, not all of it. Four titles share it evenly,
    // 410 / 4 = 102 with the fraction dropped, and all sit at 0 until the first setFrame.
    EXPECT_EQ(one->segviewarr()[0]->geometry(), QRect(0, 0, 100, 30));
    auto four = bar(QRect(0, 0, 410, 30), titles(4), false);
    for (const QRect& f : frames(*four)) EXPECT_EQ(f, QRect(0, 0, 102, 30));
}

TEST_F(ChartSegment, BorderLinesByScheme) {
    auto black = chartstest::segmentColours(1);
    // Built directly because bar() would pass the fixture's colours, and the edges tested here
    // belong to the scheme passed in.
    EFxtSegment framed(QRect(0, 0, 200, 30), false, titles(2), black.get(), 0, 1, false, false, nullptr);
    framed.setFrame(QRect(0, 0, 200, 30));
    using kiv::charts::viewWithTag;
    EXPECT_EQ(viewWithTag(&framed, EFxtSegment::kLeftEdge)->geometry(), QRect(0, 0, 1, 30));
    // One pixel thick and inside the bar: y is 30 - 1 for the bottom edge, and x is 200 - 1 for
    // the right one.
    EXPECT_EQ(viewWithTag(&framed, EFxtSegment::kBottomEdge)->geometry(), QRect(0, 29, 200, 1));
    EXPECT_EQ(viewWithTag(&framed, EFxtSegment::kRightEdge)->geometry(), QRect(199, 0, 1, 30));
    EXPECT_EQ(viewWithTag(&framed, EFxtSegment::kBottomLine), nullptr);
    // The mode is handed on to each button, and in mode 2 the bar has no edge lines left once it
    // is laid out.
    framed.SetCheckMode(2);
    framed.setFrame(QRect(0, 0, 300, 30));
    for (int tag : {718, 719, 720, 721}) EXPECT_EQ(viewWithTag(&framed, tag), nullptr) << tag;
    for (const EFxtCheckView* b : framed.segviewarr()) EXPECT_EQ(b->checkMode(), 2);

    // The last argument picks the side of a column's line: true puts it at the bottom, false at
    // the top. A row gets neither.
    auto below = bar(QRect(0, 0, 80, 200), titles(3), true, 0, true);
    below->setFrame(QRect(0, 0, 80, 200));
    EXPECT_EQ(viewWithTag(below.get(), EFxtSegment::kBottomLine)->geometry(), QRect(0, 199, 80, 1));
    EXPECT_EQ(viewWithTag(below.get(), EFxtSegment::kTopLine), nullptr);
    auto above = bar(QRect(0, 0, 80, 200), titles(3), true, 0, false);
    EXPECT_NE(viewWithTag(above.get(), EFxtSegment::kTopLine), nullptr);
    auto row = bar(QRect(0, 0, 80, 30), titles(3), false);
    for (int tag : {718, 722, 723}) EXPECT_EQ(viewWithTag(row.get(), tag), nullptr) << tag;
}

TEST_F(ChartSegment, SelectionAndScrolling) {
    Owner owner;
    auto s = bar(QRect(0, 0, 300, 30), titles(6), false, 1);
    s->setM_delegate(&owner);
    s->SetSegWidth(100);
    s->setFrame(QRect(0, 0, 300, 30));
    s->show();

    // Index 1 is already selected, so SelSegment does not ask for a scroll, whereas SelSegment3
    // asks even for the current index.
    s->SelSegment(1);
    EXPECT_EQ(s->scrollRequests(), 0);
    s->SelSegment3(1);
    EXPECT_EQ(s->scrollRequests(), 1);
    s->SelSegment(5);
    EXPECT_EQ(s->ncurindex(), 5);
    for (const EFxtCheckView* b : s->segviewarr()) EXPECT_EQ(b->getCheck(), b->m_nindex() == 5 ? 1 : 0);
    // Button 5 spans 500 to 600, and a bar of 300 shows it fully only at the end of its range, 600
    // - 300.
    EXPECT_EQ(s->scrollview()->horizontalScrollBar()->value(), 300);
    EXPECT_TRUE(owner.seen.empty());

    // With the flag off the selection still moves, but the view stays at 300 and the count keeps
    // its two requests, one from SelSegment3 and one from SelSegment(5).
    s->setBscrollflag(false);
    s->SelSegment(0);
    EXPECT_EQ(s->scrollview()->horizontalScrollBar()->value(), 300);
    EXPECT_EQ(s->scrollRequests(), 2);
}

TEST_F(ChartSegment, ResetTitleRebuildsTheButtons) {
    auto s = bar(QRect(0, 0, 300, 30), titles(3), false, 2);
    s->SetSegWidth(60);
    // Index 9 lies outside the five titles and falls back to 0, as -1 does below. The width of 60
    // outlasts the reset, and the new buttons are placed without a setFrame: the fifth starts at 4
    // * 60 = 240.
    s->ResetTitle(titles(5), 9);
    EXPECT_EQ(s->ncurindex(), 0);
    ASSERT_EQ(s->segviewarr().size(), 5u);
    EXPECT_EQ(s->segviewarr()[0]->getCheck(), 1);
    EXPECT_EQ(s->segviewarr()[4]->geometry(), QRect(240, 0, 60, 30));
    EXPECT_EQ(s->documentView()->size(), QSize(300, 30));
    s->ResetTitle(titles(2), -1);
    EXPECT_EQ(s->ncurindex(), 0);
    s->ResetTitle(titles(2), 1);
    EXPECT_EQ(s->segviewarr()[1]->getCheck(), 1);
    EXPECT_EQ(s->GetSegNum(), 2);
}

TEST_F(ChartSegment, ClickTellsTheOwnerTheTagAndIndex) {
    Owner owner;
    chartstest::RecordingWizard app;
    auto s = bar(QRect(0, 0, 400, 30), titles(4), false);
    s->setM_delegate(&owner);
    s->setAppDelegate(&app);
    s->SetSegWidth(100);
    s->setFrame(QRect(0, 0, 400, 30));
    s->show();
    for (int i : {2, 0, 3}) QTest::mouseClick(s->segviewarr()[i], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(owner.seen, (std::vector<std::pair<int, int>>{{42, 2}, {42, 0}, {42, 3}}));
    EXPECT_EQ(s->ncurindex(), 3);
    for (const EFxtCheckView* b : s->segviewarr()) EXPECT_EQ(b->getCheck(), b->m_nindex() == 3 ? 1 : 0);

    // A click handler may replace the titles; the button clicked lives on
    // until the event is over.
    struct Replacing : CheckViewDelegate {
        EFxtSegment* bar = nullptr;
        void OnClick(int, int) override { bar->ResetTitle(titles(10), 0); }
    } replacing;
    replacing.bar = s.get();
    s->setM_delegate(&replacing);
    // The handler's choice wins: button 1 was clicked, but the bar stays at the 0 given to
    // ResetTitle instead of moving on to the clicked index.
    QTest::mouseClick(s->segviewarr()[1], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(s->GetSegNum(), 10);
    EXPECT_EQ(s->ncurindex(), 0);

    // W is passed on to the application delegate and Z is not, so a single entry is recorded.
    QTest::keyClick(s.get(), Qt::Key_W);
    QTest::keyClick(s.get(), Qt::Key_Z);
    EXPECT_EQ(app.opened, QStringList{"W"});
}

TEST_F(ChartSegment, SchemeColours) {
    auto row = bar(QRect(0, 0, 200, 30), titles(2), false);
    EXPECT_EQ(row->scrollview()->viewport()->palette().color(QPalette::Window),
              chartstest::qcolor(colours->colorcfg().HQ_FXTZQSEG_BACKCOLOR));
    auto column = bar(QRect(0, 0, 80, 200), titles(2), true);
    EXPECT_EQ(column->documentView()->palette().color(QPalette::Window),
              chartstest::qcolor(colours->colorcfg().HQ_FXTZQSEG_BACKCOLOR2));
    column->setBackgroundColors(Qt::cyan);
    for (const EFxtCheckView* b : column->segviewarr()) EXPECT_EQ(b->backgroundColour(), QColor(Qt::cyan));
    // A scheme change replaces colours set by hand. Button 0 is the selected one, so it is
    // compared with the selected colour.
    column->changeScheme();
    EXPECT_EQ(column->segviewarr()[0]->backgroundColour(),
              chartstest::qcolor(colours->colorcfg().HQ_FXTZQSEG_BACKCOLOR_SEL2));
}
