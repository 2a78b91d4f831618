// The label's placement (margins, alignments, the top flag, wrapping with
// bbiglabel), checked on offscreen renders with the pinned font.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"

namespace {

// Renders labels offscreen and compares the place a label computes for its text with the pixels it
// draws. codeLabel builds a label with known text, font and colours, and render sizes it, asks for
// the text's place and measures the ink in the image. The expected values come from the same
// font's metrics, so they follow the font. A second group shows a paint-counting label in a window
// and checks which changes cause a repaint. The last test compares whole images, to show that
// reusing a label never leaves an outdated layout behind.
const QColor kBack(10, 20, 40);
const QColor kInk(255, 255, 255);

// White has lightness 255 and the dark background 25, so the threshold counts glyph cores and the
// brighter half of their smoothed edges.
bool isInk(const QColor& c) { return c.lightness() > 120; }

// Holds the place the label computed next to the ink found in the image, so a test can notice when
// the two disagree.
struct Rendered {
    QRectF place;
    QRectF ink;
    QImage image;
};

Rendered render(NSLabel& label, QSize size) {
    // The text's place depends on the label's size, so the resize has to come before textRect.
    label.resize(size);
    Rendered r;
    r.place = label.textRect();
    r.image = kivtest::renderWidget(label, size);
    r.ink = kivtest::boundsWhere(r.image, isInk);
    return r;
}

// The label has no parent, so the caller's pointer owns it. Its initial 100 by 20 frame is
// replaced by whatever size render is given.
std::unique_ptr<NSLabel> codeLabel(qint64 alignment) {
    auto label = std::make_unique<NSLabel>(QRect(0, 0, 100, 20));
    label->setText(QStringLiteral("600519"));
    label->setFont(kivFontOfSize(12, false));
    label->setTextColor(kInk);
    label->setBackgroundColor(kBack);
    label->setAlignment(alignment);
    return label;
}

TEST(NSLabel, ASixDigitCodeIsPlacedByItsAlignment) {
    // These are the metrics of the font codeLabel sets; changing the size in one place and not the
    // other would break the expected positions.
    const double tw = QFontMetricsF(kivFontOfSize(12, false)).horizontalAdvance(QStringLiteral("600519"));
    const double th = QFontMetricsF(kivFontOfSize(12, false)).lineSpacing();
    struct Case {
        qint64 alignment;
        double x;
        const char* note;
    } cases[] = {
        {0, 1, "1 point from the left"},
        {1, 100 - tw - 1, "ending 1 point from the right"},
        {2, (100 - tw) / 2, "centred"},
        {7, (100 - tw) / 2, "any other value centres"},
    };
    for (const Case& c : cases) {
        auto label = codeLabel(c.alignment);
        const Rendered r = render(*label, QSize(100, 20));
        EXPECT_NEAR(r.place.x(), c.x, 0.01) << c.note;
        EXPECT_NEAR(r.place.y(), (20 - th) / 2, 0.01) << c.note << ": vertically centred";
        ASSERT_FALSE(r.ink.isEmpty()) << c.note;
        // The glyphs' ink lies within the text's advance, a pixel of
        // bearing aside.
        EXPECT_GE(r.ink.left(), c.x - 0.5) << c.note;
        EXPECT_LE(r.ink.right(), c.x + tw + 0.5) << c.note;
        EXPECT_GT(r.ink.width(), tw - 3) << c.note;
        // Digits do not fill the line's full height evenly, so the middle of the ink may lie up to
        // 3 points from the label's middle.
        EXPECT_NEAR((r.ink.top() + r.ink.bottom()) / 2, 10, 3) << c.note;
        EXPECT_EQ(kivtest::pixelAt(r.image, QPointF(0.5, 0.5)), kBack) << c.note;
    }
}

TEST(NSLabel, TheTopFlagPutsTheTextFivePointsBelowTheTopAtAnyHeight) {
    // Centred text would move down as the label grows; with the flag its top stays at 5 for each
    // of these heights.
    for (const int height : {20, 40, 90}) {
        auto label = codeLabel(0);
        label->setBtopflag(true);
        const Rendered r = render(*label, QSize(100, height));
        EXPECT_EQ(r.place.y(), 5) << height;
        EXPECT_GE(r.ink.top(), 5) << height;
        EXPECT_LT(r.ink.bottom(), 5 + QFontMetricsF(kivFontOfSize(12, false)).lineSpacing() + 0.5) << height;
    }
}

TEST(NSLabel, BothAlignmentSettersSetBothValues) {
    NSLabel label;
    label.setTextAlignment(1);
    // Each setter is read back through the other's getter too, so two separately stored values
    // that drift apart would fail.
    EXPECT_EQ(label.alignment(), 1);
    EXPECT_EQ(label.textAlignment(), 1);
    label.setAlignment(2);
    EXPECT_EQ(label.textAlignment(), 2);
}

TEST(NSLabel, AnEmptyTextDrawsOnlyTheBackground) {
    auto label = codeLabel(2);
    label->setText(QString());
    const Rendered r = render(*label, QSize(100, 20));
    EXPECT_TRUE(r.ink.isEmpty());
    // All 2000 pixels have to match the background exactly, which would also catch a faint stray
    // mark that the ink threshold misses.
    EXPECT_EQ(kivtest::countWhere(r.image, [](const QColor& c) { return c == kBack; }), 100 * 20);
}

TEST(NSLabel, AnAbsentTextColourDrawsRed) {
    auto label = codeLabel(0);
    // An empty optional is not the same as an invisible text: the label still draws, in red. The
    // loose limits below allow for smoothed glyph edges.
    label->setTextColor(std::nullopt);
    const Rendered r = render(*label, QSize(100, 20));
    const QRectF red =
        kivtest::boundsWhere(r.image, [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; });
    EXPECT_FALSE(red.isEmpty());
}

TEST(NSLabel, ABigLabelWrapsAtItsOwnWidth) {
    const QString text = QString::fromUtf8("上证指数 深证成指 创业板指 科创50");
    const QFont font = kivFontOfSize(12, false);
    // The text has to be wider than the label but narrower than the shared measuring box.
    // Otherwise it would fit without wrapping, or wrap even without the big-label setting.
    ASSERT_GT(QFontMetricsF(font).horizontalAdvance(text), 100);
    ASSERT_LT(QFontMetricsF(font).horizontalAdvance(text), kKivMeasureWidth);
    auto label = codeLabel(0);
    label->setText(text);
    label->setBtopflag(true);
    label->setLineBreakMode(KivLineBreak::WordWrapping);
    const double line = QFontMetricsF(font).lineSpacing();

    // Word wrapping alone does not wrap here, because the text is measured in the wide box and
    // fits on one line there.
    const Rendered oneLine = render(*label, QSize(100, 60));
    EXPECT_NEAR(oneLine.place.height(), line, 0.5) << "measured in the 310-point box";

    // Now the label's own 100 points limit the line, so the same text needs at least two lines.
    label->setBbiglabel(true);
    const Rendered wrapped = render(*label, QSize(100, 60));
    EXPECT_GE(wrapped.place.height(), 2 * line - 0.5);
    EXPECT_LE(wrapped.ink.right(), 100);
    // The top flag starts the text at 5, so ink below 5 plus one line height has to belong to a
    // second line.
    EXPECT_GT(wrapped.ink.bottom(), 5 + line) << "the second line is drawn";
}

// A label that counts its paints, shown offscreen.
class CountedLabel : public NSLabel {
public:
    using NSLabel::NSLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        NSLabel::paintEvent(event);
    }
};

// The paints that one change asks for, once the events have run.
int paintsAfter(CountedLabel& label, const std::function<void()>& change) {
    // Paints still pending from earlier work run first and are then cleared from the count, so
    // what remains belongs to the change. Qt may merge several update requests into one paint, so
    // callers test for none or at least one, not for an exact number.
    QCoreApplication::processEvents();
    label.paints = 0;
    change();
    QCoreApplication::processEvents();
    return label.paints;
}

// A label with a text, a font and both colours, shown in the window.
CountedLabel* shownLabel(QWidget& window) {
    window.resize(200, 60);
    // The window owns the label, so the returned pointer is valid only as long as the window.
    auto* label = new CountedLabel(QRect(10, 10, 100, 20), &window);
    label->setText(QStringLiteral("600519"));
    label->setFont(kivFontOfSize(12, false));
    label->setTextColor(kInk);
    label->setBackgroundColor(kBack);
    window.show();
    // A window that is not exposed yet may receive no paint events, which would make the counts
    // meaningless.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return label;
}

TEST(NSLabel, RepaintsOnlyWhenWhatItShowsChanged) {
    QWidget window;
    CountedLabel* label = shownLabel(window);
    const QRect frame = label->geometry();
    // The rows run in order on one label, and each starts from the state the previous one left.
    // The rows that repeat a value must come before those that change it. The last row works
    // because the alignment changed just before: the alignment alone asks for no paint, but the
    // next setFrame applies it, even with an unchanged frame.
    const struct {
        const char* what;
        std::function<void()> change;
        bool repaints;
    } rows[] = {
        {"the same text", [&] { label->setText(QStringLiteral("600519")); }, false},
        {"an equal font", [&] { label->setFont(kivFontOfSize(12, false)); }, false},
        {"the same colours",
         [&] {
             label->setTextColor(kInk);
             label->setBackgroundColor(kBack);
         },
         false},
        {"the same frame", [&] { label->setFrame(frame); }, false},
        {"another text", [&] { label->setText(QStringLiteral("000001")); }, true},
        {"another font", [&] { label->setFont(kivFontOfSize(14, true)); }, true},
        {"another text colour", [&] { label->setTextColor(QColor(200, 0, 0)); }, true},
        {"another background", [&] { label->setBackgroundColor(QColor(0, 0, 90)); }, true},
        {"another frame", [&] { label->setFrame(frame.translated(5, 0)); }, true},
        {"an alignment alone", [&] { label->setAlignment(KivTextAlign::Right); }, false},
        {"the same frame after a new alignment", [&] { label->setFrame(label->geometry()); }, true},
    };
    for (const auto& r : rows) {
        const int paints = paintsAfter(*label, r.change);
        if (r.repaints) {
            EXPECT_GE(paints, 1) << r.what;
        } else {
            EXPECT_EQ(paints, 0) << r.what;
        }
    }
}

// With its own repaints off the label leaves its changes to its owner,
// but for a move, which Qt repaints; switched back on it repaints again.
TEST(NSLabel, WithoutItsOwnRepaintsOnlyAMoveRepaints) {
    QWidget window;
    CountedLabel* label = shownLabel(window);
    label->setRepaintsOnChange(false);
    // The block repeats changes that repaint in the test above, including a new alignment followed
    // by the same frame, and none may paint here.
    EXPECT_EQ(paintsAfter(*label,
                          [&] {
                              label->setText(QStringLiteral("000001"));
                              label->setFont(kivFontOfSize(14, true));
                              label->setTextColor(QColor(200, 0, 0));
                              label->setBackgroundColor(QColor(0, 0, 90));
                              label->setAlignment(KivTextAlign::Right);
                              label->setFrame(label->geometry());
                          }),
              0);
    // The values are still stored while repaints are off; only the request to paint is left out.
    EXPECT_EQ(label->text(), QStringLiteral("000001"));
    EXPECT_GE(paintsAfter(*label, [&] { label->setFrame(label->geometry().translated(5, 0)); }), 1);
    label->setRepaintsOnChange(true);
    // The text has to differ from the current one, since an equal text would not repaint in either
    // mode.
    EXPECT_GE(paintsAfter(*label, [&] { label->setText(QStringLiteral("600000")); }), 1);
}

// The text is laid out once and kept, and follows every change of what
// its place depends on: a label drawn from its kept text shows what a
// label drawn afresh shows, and a resize places it anew.
TEST(NSLabel, KeptTextFollowsTextAndSize) {
    // Builds a new label for each call, so its image cannot come from an earlier layout and serves
    // as the reference.
    const auto rendered = [](const QString& text, QSize size, qint64 alignment) {
        auto label = codeLabel(alignment);
        label->setText(text);
        return render(*label, size);
    };
    auto label = codeLabel(KivTextAlign::Right);
    const Rendered first = render(*label, QSize(100, 20));
    label->setText(QStringLiteral("000001"));
    const Rendered other = render(*label, QSize(100, 20));
    EXPECT_FALSE(other.image == first.image);
    // Going back to the first text catches a layout that was kept under the wrong text: the image
    // has to match the first one again.
    label->setText(QStringLiteral("600519"));
    const Rendered again = render(*label, QSize(100, 20));
    EXPECT_TRUE(again.image == first.image);
    EXPECT_TRUE(again.image == rendered(QStringLiteral("600519"), QSize(100, 20), KivTextAlign::Right).image);
    // Wider: the right-aligned text ends 1 point from the new right edge.
    const Rendered wide = render(*label, QSize(160, 20));
    EXPECT_NEAR(wide.place.right(), 160 - 1, 0.01);
    // The label grew from 100 to 160, so right-aligned text of the same width moves by the full 60
    // points.
    EXPECT_NEAR(wide.place.x() - first.place.x(), 60, 0.01);
    EXPECT_TRUE(wide.image == rendered(QStringLiteral("600519"), QSize(160, 20), KivTextAlign::Right).image);
    // Drawn in one go the way the label lays it out.
    QImage direct(QSize(160, 20), QImage::Format_ARGB32_Premultiplied);
    direct.fill(kBack);
    {
        // The painter has its own block so that it has finished with the image before the image is
        // converted and compared.
        QPainter painter(&direct);
        drawInMyRect2(painter, QStringLiteral("600519"), wide.place, kivFontOfSize(12, false),
                      KivLineBreak::TruncatingTail, KivTextAlign::Right, NSLabel::kVersion, kInk);
    }
    // QImage equality also compares the pixel format, so the premultiplied image is converted
    // first.
    EXPECT_TRUE(wide.image == direct.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
