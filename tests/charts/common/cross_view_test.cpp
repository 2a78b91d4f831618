/*
 * Drives EKivCrossView on a backdrop widget: a test sets the view's public fields, calls
 * refreshShow to apply them, then reads back the labels' text, alpha and geometry. Line positions
 * and text colours are checked on rendered pixels instead. A fake delegate supplies the period and
 * the pane rectangles and records each request to open or close the history window. Expected box
 * sizes come from measuring the text at run time, so they do not depend on the installed font.
 */
#include <gtest/gtest.h>

#include <optional>

#include "charts/common/ColourSpans.h"
#include "charts/common/crossdelegate.h"
#include "charts/common/EKivCrossView.h"
#include "charts/support/ChartFixture.h"
#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"

using kiv::charts::ColourRun;

namespace {

// Plays the chart that owns the view. Tests change period and panes directly, and calls keeps the
// open and close requests in order, so a repeated or absent request shows up in a list comparison.
struct CrossViewChart : crossdelegate {
    std::int32_t period = 0;
    bool ftMax = false;
    std::vector<QRectF> panes;
    QStringList calls;
    void OnHisZst() override { calls.append(QStringLiteral("open")); }
    void OnHideHisZst() override { calls.append(QStringLiteral("close")); }
    std::int32_t GetPeriod() override { return period; }
    bool IsFtMaxFlag() override { return ftMax; }
    QWidget* GetAboveView() override { return nullptr; }
    // An index past the end gives an empty rectangle, not nullopt, so a chart without panes still
    // answers with a value.
    std::optional<QRectF> GetZstZbRect(int index) override {
        if (index < static_cast<int>(panes.size())) return panes[index];
        return QRectF();
    }
};

// The view keeps pointers to core and chart and is a child of backdrop. Tests hold it in a local
// unique_ptr, so it dies before these members do and has left the backdrop's children by the time
// the backdrop deletes them.
class ChartCross : public ::testing::Test {
protected:
    // Writes both settings before the view is built and on every call, so a view made later in the
    // same test does not inherit the flags of an earlier one. The 400 by 400 frame and the price
    // pane ending at 200 are the source of those numbers in the expectations below.
    std::unique_ptr<EKivCrossView> cross(bool edition = false, bool texts = false) {
        core.custom.setBtirbflag(edition ? 1 : 0);
        core.custom.setM_bfxtls_textflag(texts ? 1 : 0);
        auto view = std::make_unique<EKivCrossView>(QRect(0, 0, 400, 400), 50, nullptr, &core, false, &backdrop);
        view->m_crossdelegate = &chart;
        view->topRect = QRectF(0, 0, 400, 200);
        view->show();
        return view;
    }
    // The default of 12 pixels suits the price, volume and history texts; the time box is measured
    // at 9.
    static QSizeF textSize(const QString& text, int px = 12) {
        return sizeWithMyFont2(text, kivFontOfSize(px, false), NSLabel::kVersion);
    }
    QColor crossColour() const { return toQColor(*core.colours.GGK_CrossColor()); }

    chartstest::FakeCore core;
    CrossViewChart chart;
    QWidget backdrop;
};

}  // namespace

// Covers the price, change and time boxes. The change box is expected only in the edition rows of
// type 4 or 6 with the time-share flag set; the edition K-line row has none.
TEST_F(ChartCross, ValueBoxesFromThePointer) {
    struct Case {
        const char* name;
        int typeFlag;
        bool zst, edition;
        float xPos, yPos, titleHeight;
        int decimals;
        float price, close;
        const char* priceText;
        std::optional<float> priceY;  // none: yPos - th / 2 - 1
        const char* changeText;       // null: no change box
    };
    // The change is measured against the close: 10.5 over 10 gives +5.00% and 9.5 over 10 gives
    // -5.00%, while a close of 0 gives 0.00% instead of a division. Decimals are held between 0
    // and 6, so 40 prints 12.345600 and -3 prints 12.
    const Case cases[] = {
        {"time-share clamps below the title", 1, true, false, 100, 2, 15, 2, 12.5f, 0, "12.50", 16.0f, nullptr},
        {"time-share inside the pane", 1, true, false, 100, 120, 15, 2, 12.5f, 0, "12.50", std::nullopt, nullptr},
        {"three decimals round", 2, false, false, 100, 100, 0, 3, 12.3456f, 0, "12.346", std::nullopt, nullptr},
        {"decimals above six are cut", 2, false, false, 100, 100, 0, 40, 12.3456f, 0, "12.345600", std::nullopt,
         nullptr},
        {"negative decimals read as none", 2, false, false, 100, 100, 0, -3, 12.3456f, 0, "12", std::nullopt, nullptr},
        {"K-line pointer below the price pane", 2, false, false, 100, 500, 0, 2, 9, 0, "9.00", -1.0f, nullptr},
        {"edition rise", 4, true, true, 100, 100, 15, 2, 10.5f, 10, "10.50", std::nullopt, "+5.00%"},
        {"edition fall", 4, true, true, 100, 100, 15, 2, 9.5f, 10, "9.50", std::nullopt, "-5.00%"},
        {"edition without a close", 4, true, true, 100, 100, 15, 2, 9.5f, 0, "9.50", std::nullopt, "0.00%"},
        {"vertical layout draws as the edition", 6, true, true, 100, 100, 15, 2, 10.5f, 10, "10.50", std::nullopt,
         "+5.00%"},
        {"edition K-line has no change box", 2, false, true, 100, 100, 15, 2, 10.5f, 10, "10.50", std::nullopt,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view for each row keeps labels made for one case from showing up in the next.
        auto view = cross(c.edition);
        view->typeFlag = c.typeFlag;
        view->m_bzstflag = c.zst;
        view->xPos = c.xPos;
        view->yPos = c.yPos;
        view->titleHeight = c.titleHeight;
        view->nxsflag = c.decimals;
        view->m_fyprice = c.price;
        view->m_fclosep = c.close;
        view->m_strtime = QStringLiteral("10:30");
        view->showFlag = true;
        view->refreshShow();

        NSLabel* price = view->label(EKivCrossView::kPrice);
        EXPECT_EQ(price->text(), QString::fromLatin1(c.priceText));
        EXPECT_EQ(price->alpha(), 1.0f);
        const QSizeF size = textSize(price->text());
        float y = static_cast<float>(c.yPos - size.height() / 2 - 1);
        // A negative priceY marks the row whose pointer is below the price pane: the box then
        // rests one point above the pane's bottom at 200. Otherwise the number is the expected top
        // itself, as in the first row, where a title of 15 holds the box at 16 although the
        // pointer is at 2.
        if (c.priceY) y = *c.priceY >= 0 ? *c.priceY : static_cast<float>(200 - size.height() - 1);
        EXPECT_NEAR(price->geometry().y(), y, 0.5);
        EXPECT_EQ(price->geometry().x(), 0);
        EXPECT_NEAR(price->geometry().width(), size.width() + 5, 1);

        NSLabel* change = view->label(EKivCrossView::kChange);
        if (!c.changeText) {
            // The label may be absent or merely transparent; both count as no change box.
            if (change) {
                EXPECT_EQ(change->alpha(), 0.0f);
            }
            continue;
        }
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->text(), QString::fromLatin1(c.changeText));
        EXPECT_EQ(change->alpha(), 1.0f);
        // QRect::right() is the last column inside the box, so one is added to get the edge, which
        // must meet the view's right side at 400.
        EXPECT_NEAR(change->geometry().right() + 1, 400, 1);
        NSLabel* time = view->label(EKivCrossView::kTime);
        EXPECT_EQ(time->text(), QStringLiteral("10:30"));
        EXPECT_EQ(time->alpha(), 1.0f);
    }
}

TEST_F(ChartCross, HiddenCrossHidesEveryBoxAndGoesBehind) {
    auto view = cross(true);
    // Created after the view, so it starts above it. Without a second child the view would be
    // first and last at once, and the stacking checks would prove nothing.
    QWidget sibling(&backdrop);
    view->typeFlag = 4;
    view->m_bzstflag = true;
    view->showFlag = true;
    view->refreshShow();
    // Qt keeps sibling widgets in stacking order, so last means in front and first means behind.
    EXPECT_EQ(backdrop.children().last(), view.get());
    EXPECT_FALSE(view->lineRegion().isEmpty());
    view->showFlag = false;
    view->refreshShow();
    for (int tag : {EKivCrossView::kPrice, EKivCrossView::kChange, EKivCrossView::kTime}) {
        EXPECT_EQ(view->label(tag)->alpha(), 0.0f) << tag;
        // The boxes lose their geometry as well as their alpha, so a hidden cross leaves no label
        // area over the chart.
        EXPECT_EQ(view->label(tag)->geometry(), QRect()) << tag;
    }
    EXPECT_EQ(view->label(EKivCrossView::kVolume)->alpha(), 0.0f);
    EXPECT_EQ(backdrop.children().first(), view.get());
    EXPECT_TRUE(view->lineRegion().isEmpty());
}

TEST_F(ChartCross, VolumeTextSidesOfTheCursor) {
    auto view = cross();
    view->typeFlag = 1;
    view->m_bzstflag = true;
    view->showFlag = true;
    view->titleHeight = 15;
    view->SetVol(QStringLiteral("123456手"));
    for (const float x : {100.0f, 380.0f}) {
        view->xPos = x;
        view->refreshShow();
        NSLabel* volume = view->label(EKivCrossView::kVolume);
        // The text goes to the right of the cursor while it fits with 10 to spare. At 100 it does;
        // at 380 the sum passes 400 for any visible text, so it flips to the other side.
        const bool left = 400 > x + textSize(volume->text()).width() + 10;
        EXPECT_EQ(volume->alignment(), left ? 0 : 1);
        // Both boxes are 200 wide and 3 away from the cursor: from 103 rightwards for 100, and
        // from 177 up to 377 for 380.
        EXPECT_EQ(volume->geometry(), left ? QRect(103, 5 + 225 + 15 + 2, 200, 30)
                                           : QRect(static_cast<int>(x) - 203, 5 + 225 + 15 + 2, 200, 30));
        EXPECT_EQ(volume->alpha(), 1.0f);
    }
    // Right-aligned, the text ends three points left of the cursor.
    EXPECT_EQ(view->label(EKivCrossView::kVolume)->geometry().right() + 1, 377);
}

TEST_F(ChartCross, DayHistoryLink) {
    auto view = cross();
    // With period 4 the link only opens, and a second click asks to open again; the toggling
    // belongs to period 1004, tested next.
    chart.period = 4;
    view->typeFlag = 2;
    view->showFlag = true;
    view->xPos = 100;
    view->refreshShow();
    NSLabel* link = view->label(EKivCrossView::kHistoryLink);
    EXPECT_EQ(link->geometry(), QRect(89, 172, 20, 20));
    EXPECT_EQ(link->alpha(), 1.0f);
    view->OnHisZst();
    view->OnHisZst();
    EXPECT_EQ(chart.calls, (QStringList{"open", "open"}));
    // No dated label is created here; DatedHistoryTexts gets one with the edition on and nhisdate
    // set.
    EXPECT_EQ(view->label(EKivCrossView::kHistoryDateLink), nullptr);
}

// For period 1004 the view remembers whether the history window is open, and the link's text shows
// what the next click does.
TEST_F(ChartCross, VerticalDayHistoryOpensAndCloses) {
    auto view = cross();
    chart.period = 1004;
    view->typeFlag = 2;
    view->showFlag = true;
    view->xPos = 100;
    view->refreshShow();
    NSLabel* link = view->label(EKivCrossView::kHistoryLink);
    EXPECT_EQ(link->geometry(), QRect(89, 202, 20, 20));
    view->OnHisZst();
    EXPECT_EQ(link->text(), QStringLiteral("关"));
    view->OnHisZst();
    EXPECT_EQ(link->text(), QStringLiteral("历"));
    view->OnHisZst();
    // CloseHisZst closes the window opened by the third click, which makes the fourth call in the
    // list.
    view->CloseHisZst();
    EXPECT_EQ(chart.calls, (QStringList{"open", "close", "open", "close"}));
    EXPECT_FALSE(view->m_bhiszstflag());
    // Hiding the cross closes an open history window.
    view->OnHisZst();
    view->showFlag = false;
    view->refreshShow();
    EXPECT_EQ(chart.calls.last(), QStringLiteral("close"));
    EXPECT_EQ(link->text(), QStringLiteral("历"));
    // The time-share owner never opens one.
    view->showFlag = true;
    view->m_bzstflag = true;
    view->OnHisZst();
    // Four calls came from the clicks and CloseHisZst, one from reopening and one from hiding, so
    // a total of 6 shows that the last click sent nothing.
    EXPECT_EQ(chart.calls.size(), 6);
}

TEST_F(ChartCross, DatedHistoryTexts) {
    core.colours.setHQXZZBEX_SzBtnTxtColor(KivRgba{1, 0, 0, 1});
    auto view = cross(true);
    view->nhisdate = 20240105;
    chart.period = 1004;
    const QColor button = toQColor(*core.colours.HQXZZBEX_SzBtnTxtColor());
    const QString hex = QString::asprintf("%02X%02X%02X", button.red(), button.green(), button.blue());
    // GetLiStr carries colour markup for drawing, while GetLiStr3 is the same text without tags.
    // Widths have to be measured on the plain form, or the tags would count as visible characters.
    EXPECT_EQ(view->GetLiStr(), QStringLiteral("2024/01/05>><font color=#%1>历</font>").arg(hex));
    EXPECT_EQ(view->GetLiStr3(), QStringLiteral("2024/01/05>>历"));
    chart.period = 1005;
    EXPECT_EQ(view->GetLiStr3(), QStringLiteral("一2024/01/05一"));
    // Back to 1004 before the refresh, since 1005 would put the other form of the text into the
    // label.
    chart.period = 1004;
    view->typeFlag = 2;
    view->showFlag = true;
    view->xPos = 100;
    view->midRect = QRectF(0, 220, 400, 80);
    view->refreshShow();
    NSLabel* dated = view->label(EKivCrossView::kHistoryDateLink);
    ASSERT_NE(dated, nullptr);
    EXPECT_EQ(dated->text(), view->GetLiStr());
    EXPECT_EQ(dated->alpha(), 1.0f);
    // The middle pane ends at 300; less 0.5 and plus 1 that is 300.5, which lround takes to 301.
    EXPECT_EQ(dated->geometry().y(), static_cast<int>(std::lround(299.5 + 1)));
    EXPECT_NEAR(dated->geometry().width(), textSize(view->GetLiStr3()).width() + 10, 1);

    // The span is drawn in its own colour, the date in the label's.
    const QColor plain = dated->textColor1().value();
    // The searches below accept a difference of 30, so the two colours must lie further apart than
    // that or one search could pick up the other's pixels.
    ASSERT_FALSE(kivtest::colorNear(plain, button, 40));
    const QImage image = kivtest::renderWidget(backdrop, QSize(400, 400));
    // Label geometry is relative to the view, but the image is of the backdrop, so the rectangle
    // is moved by the view's position.
    const QRectF where = dated->geometry().translated(view->pos());
    const QRectF spans = kivtest::boundsOfColor(image, button, 30, where);
    const QRectF date = kivtest::boundsOfColor(image, plain, 30, where);
    ASSERT_FALSE(spans.isEmpty());
    ASSERT_FALSE(date.isEmpty());
    EXPECT_GT(spans.left(), date.right() - 1);
}

TEST_F(ChartCross, TimeBoxStaysInsideTheView) {
    auto view = cross(true);
    view->typeFlag = 4;
    view->m_bzstflag = true;
    view->showFlag = true;
    view->titleHeight = 15;
    view->m_strtime = QStringLiteral("14:58");
    chart.panes = {QRectF(0, 15, 400, 200), QRectF(0, 220, 400, 100)};
    const double w = textSize(view->m_strtime, 9).width() + 5;
    for (const float x : {3.0f, 200.0f, 398.0f}) {
        view->xPos = x;
        view->refreshShow();
        const QRect box = view->label(EKivCrossView::kTime)->geometry();
        // The box is centred on the cursor, starts no further left than 5, and moves wholly left
        // of the cursor if it would cross 400. With a width of 30, for example, cursors at 3, 200
        // and 398 give left edges of 5, 185 and 368.
        const double s = std::max(5.0, x - w / 2);
        const double expected = 400 < w + s ? x - w : s;
        EXPECT_NEAR(box.x(), expected, 0.5) << x;
        // The last pane ends at 320, so the row is 319.5 + 1 = 320.5, rounded to 321.
        EXPECT_EQ(box.y(), static_cast<int>(std::lround(319.5 + 1)));
        EXPECT_LE(box.right(), 400) << x;
    }
}

// Separates layout from filling: setFrame may move and hide boxes but must not take new values
// from the fields.
TEST_F(ChartCross, ResizeLaysOutWithoutRefilling) {
    auto view = cross(true);
    chart.period = 4;
    view->typeFlag = 4;
    view->m_bzstflag = false;
    view->showFlag = true;
    view->xPos = 100;
    view->btmRect = QRectF(0, 300, 400, 80);
    view->m_fyprice = 8.5f;
    view->nxsflag = 2;
    view->refreshShow();
    // Changed without a refresh, so that a resize which refilled the label would show 9.75 instead
    // of 8.50.
    view->m_fyprice = 9.75f;
    view->setFrame(QRect(0, 0, 380, 400));
    EXPECT_FLOAT_EQ(view->viewWidth, 380);
    // The day link moves above the bottom pane; the texts stay.
    EXPECT_EQ(view->label(EKivCrossView::kHistoryLink)->geometry(), QRect(89, 282, 20, 20));
    EXPECT_EQ(view->label(EKivCrossView::kPrice)->text(), QStringLiteral("8.50"));
    // Type 4 without the time-share flag shows neither box, even with the edition on.
    for (int tag : {EKivCrossView::kChange, EKivCrossView::kTime}) {
        EXPECT_EQ(view->label(tag)->alpha(), 0.0f);
        EXPECT_EQ(view->label(tag)->geometry(), QRect());
    }
    // The layout path reads showFlag too: no refreshShow follows, yet the boxes must vanish.
    view->showFlag = false;
    view->setFrame(QRect(0, 0, 360, 400));
    EXPECT_EQ(view->label(EKivCrossView::kPrice)->geometry(), QRect());
    EXPECT_EQ(view->label(EKivCrossView::kHistoryLink)->alpha(), 0.0f);
}

// A run without a colour is drawn in the label's own. Hex digits may be in either case, but a tag
// with too few digits or without its closing tag stays as literal text, and an empty string gives
// no runs at all.
TEST_F(ChartCross, ColourSpansOfHistoryTexts) {
    struct Case {
        const char* text;
        std::vector<ColourRun> runs;
    };
    const Case cases[] = {
        {"历", {{"历", std::nullopt}}},
        {"2024/01/05>><font color=#FF0000>历</font>", {{"2024/01/05>>", std::nullopt}, {"历", QColor(255, 0, 0)}}},
        {"<font color=#00ff80>一</font>2024/01/05<font color=#00FF80>一</font>",
         {{"一", QColor(0, 255, 128)}, {"2024/01/05", std::nullopt}, {"一", QColor(0, 255, 128)}}},
        {"<font color=#12>x</font>", {{"<font color=#12>x</font>", std::nullopt}}},
        {"a<font color=#FF0000>b", {{"a<font color=#FF0000>b", std::nullopt}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kiv::charts::colourRuns(QString::fromUtf8(c.text)), c.runs) << c.text;
    }
    EXPECT_EQ(kiv::charts::plainText(QStringLiteral("<font color=#FF0000>历</font>史")), QStringLiteral("历史"));
}

TEST_F(ChartCross, PaneBottoms) {
    auto view = cross();
    view->titleHeight = 15;
    // Without panes the result falls back to the title height plus 4.5.
    EXPECT_FLOAT_EQ(view->GetZbBottom(), 15 + 4.5f);
    chart.panes = {QRectF(0, 20, 400, 200), QRectF(0, 230, 400, 60), QRectF(0, 300, 400, 100)};
    EXPECT_FLOAT_EQ(view->GetZbBottom(), 399.5f);
    view->m_crossdelegate = nullptr;
    // The panes are still filled in the chart, but with no delegate to ask, the fallback of 19.5
    // returns.
    EXPECT_FLOAT_EQ(view->GetZbBottom(), 19.5f);

    view->topRect = QRectF(0, 10, 400, 200);
    // The lowest filled pane decides: first the top pane, ending at 10 + 200 = 210, then the
    // bottom one, ending at 400.
    EXPECT_FLOAT_EQ(view->GetFxtZbBottom(), 210 - 0.5f - 10);
    view->btmRect = QRectF(0, 300, 400, 100);
    view->midRect = QRectF(0, 220, 400, 70);
    EXPECT_FLOAT_EQ(view->GetFxtZbBottom(), 400 - 0.5f - 10);
}

TEST_F(ChartCross, LinesOfTheKLineAndTheEditionTimeShare) {
    // A plain white ground keeps the chart area free of colours that could be mistaken for the
    // cross.
    backdrop.setAutoFillBackground(true);
    backdrop.setPalette(QPalette(Qt::white));
    struct Case {
        int typeFlag;
        float xPos;
        int lineX;                 // the vertical line's column
        std::optional<int> lineY;  // the horizontal line's row
    };
    // The K-line cross stands 3 right of xPos and has no horizontal line; type 4 draws at xPos
    // itself and adds a row at yPos.
    for (const Case c : {Case{2, 150, 153, std::nullopt}, Case{4, 150, 150, 120}}) {
        SCOPED_TRACE(c.typeFlag);
        auto view = cross();
        view->typeFlag = c.typeFlag;
        view->m_bzstflag = c.typeFlag == 4;
        view->titleHeight = 15;
        view->midRect = QRectF(0, 220, 400, 80);
        view->btmRect = QRectF(0, 310, 400, 80);
        view->xPos = c.xPos;
        view->yPos = 120;
        view->showFlag = true;
        view->refreshShow();
        const QImage image = kivtest::renderWidget(backdrop, QSize(400, 400));
        const QRectF band(0, 100, 400, 10);  // clear of the horizontal line
        const QRectF vertical = kivtest::boundsOfColor(image, crossColour(), 40, band);
        ASSERT_FALSE(vertical.isEmpty());
        EXPECT_LE(std::abs(vertical.center().x() - c.lineX), 1.0);
        EXPECT_LE(vertical.width(), 2.0);
        EXPECT_FALSE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(c.lineX + 3, 105)), crossColour(), 40));
        if (c.lineY) {
            // This area starts at 250, well away from the vertical line, so cross colour found in
            // it can only belong to the horizontal one.
            const QRectF row = kivtest::boundsOfColor(image, crossColour(), 40, QRectF(250, 100, 100, 40));
            EXPECT_LE(std::abs(row.center().y() - *c.lineY), 1.0);
            EXPECT_LE(row.height(), 2.0);
        } else {
            EXPECT_TRUE(kivtest::boundsOfColor(image, crossColour(), 40, QRectF(250, 100, 100, 40)).isEmpty());
        }
        // A move repaints the strips of the lines, not the whole chart.
        const QRegion strips = view->lineRegion();
        EXPECT_TRUE(strips.contains(QPoint(c.lineX, 105)));
        EXPECT_FALSE(strips.contains(QPoint(c.lineX + 50, 105)));
        int area = 0;
        for (const QRect& r : strips) area += r.width() * r.height();
        // The rectangles of a QRegion do not overlap, so their sum is the true area. The limit is
        // 16000 of the view's 160000 points.
        EXPECT_LT(area, 400 * 400 / 10);
    }
}
