// The whole-pixel rule of the surface batch for bodies and outlines, checked
// pixel by pixel against spans worked out by hand: widths from 0.3 to 4
// pixels at fractional positions, rows likewise, bodies cut at the image's
// edges, hollows that show their inside only from three pixels, wicks on
// the body's columns and neighbours that keep a gap between them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QImage>
#include <QPainter>

#include "charts/common/ZstLineRaster.h"
#include "charts/kline/FxtSurfaceBatch.h"

namespace {

using kiv::charts::FxtSurfaceBatch;

constexpr int kRuleW = 20, kRuleH = 12;
const QColor kRuleBack(250, 250, 250), kRuleStroke(230, 40, 40), kRuleInside(255, 255, 255);

QImage ruleBlank() {
    QImage image(kRuleW, kRuleH, QImage::Format_RGB32);
    image.fill(kRuleBack);
    return image;
}

enum class RuleMark { kSolid, kHollow, kOutline };

struct RuleCase {
    const char* name;
    double left, width, top, height;
    RuleMark mark;
    // The pixels covered before the image's edges cut them: columns
    // [c0, c1), rows [r0, r1).
    int c0, c1, r0, r1;
};

// What the rule leaves at (x, y) for a case.
QColor ruleExpected(const RuleCase& c, int x, int y) {
    if (x < c.c0 || x >= c.c1 || y < c.r0 || y >= c.r1) return kRuleBack;
    const bool showsInside = c.mark != RuleMark::kSolid && c.c1 - c.c0 >= 3 && c.r1 - c.r0 >= 3;
    const bool edge = x == c.c0 || x == c.c1 - 1 || y == c.r0 || y == c.r1 - 1;
    if (!showsInside || edge) return kRuleStroke;
    return c.mark == RuleMark::kHollow ? kRuleInside : kRuleBack;
}

// Round(v) = floor(v + 0.5); a span rounding to nothing takes the pixel
// holding its middle.
const RuleCase kRuleCases[] = {
    {"0.3 wide, rounds to a column", 5.2, 0.3, 2, 5, RuleMark::kSolid, 5, 6, 2, 7},
    {"0.3 wide, rounds to nothing", 5.6, 0.3, 2, 5, RuleMark::kSolid, 5, 6, 2, 7},
    {"no width on a pixel edge", 5.0, 0, 2, 5, RuleMark::kSolid, 5, 6, 2, 7},
    {"no width inside a pixel", 4.7, 0, 2.2, 5, RuleMark::kSolid, 4, 5, 2, 7},
    {"0.9 wide", 3.4, 0.9, 1.6, 4.1, RuleMark::kSolid, 3, 4, 2, 6},
    {"1 wide", 3.7, 1.0, 2, 5, RuleMark::kHollow, 4, 5, 2, 7},
    {"1.5 wide hollow is solid", 2.3, 1.5, 2, 5, RuleMark::kHollow, 2, 4, 2, 7},
    {"2 wide hollow is solid", 2.6, 2, 2, 5, RuleMark::kHollow, 3, 5, 2, 7},
    {"2.5 wide hollow shows its inside", 2.2, 2.5, 2, 5, RuleMark::kHollow, 2, 5, 2, 7},
    {"3 wide hollow", 2.5, 3, 1.5, 6, RuleMark::kHollow, 3, 6, 2, 8},
    {"4 wide hollow", 1.9, 4, 2.4, 5.3, RuleMark::kHollow, 2, 6, 2, 8},
    {"4 wide solid", 1.9, 4, 2.4, 5.3, RuleMark::kSolid, 2, 6, 2, 8},
    {"hollow two rows tall is solid", 1.9, 4, 2.4, 1.6, RuleMark::kHollow, 2, 6, 2, 4},
    {"0.2 tall rounds to a row", 8.1, 3, 2.4, 0.2, RuleMark::kSolid, 8, 11, 2, 3},
    {"0.3 tall rounds to nothing", 8.1, 3, 2.6, 0.3, RuleMark::kSolid, 8, 11, 2, 3},
    {"cut at the left edge", -1.2, 3, 2, 6, RuleMark::kHollow, -1, 2, 2, 8},
    {"cut at the right edge", 18.6, 2.5, 2, 6, RuleMark::kHollow, 19, 21, 2, 8},
    {"cut at the top edge", 6.1, 3.2, -2.7, 5, RuleMark::kHollow, 6, 9, -3, 2},
    {"cut at the bottom edge", 6.1, 3.2, 10.6, 5, RuleMark::kHollow, 6, 9, 11, 16},
    {"wholly outside", 24, 3, 2, 5, RuleMark::kSolid, 24, 27, 2, 7},
    {"outline with an inside", 2.5, 4, 2.5, 4, RuleMark::kOutline, 3, 7, 3, 7},
    {"thin outline is solid", 2.5, 1.2, 2.5, 4, RuleMark::kOutline, 3, 4, 3, 7},
};

TEST(KlineSurfaceBatchRule, BodiesCoverTheirRoundedSpans) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        QImage image = ruleBlank();
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, false);
            FxtSurfaceBatch batch(p, 0.75);
            const QRectF r(c.left, c.top, c.width, c.height);
            if (c.mark == RuleMark::kOutline) batch.outline(kRuleStroke, r);
            else batch.body(c.mark == RuleMark::kHollow ? kRuleInside : kRuleStroke, kRuleStroke, r);
        }
        int wrong = 0;
        for (int y = 0; y < kRuleH; ++y)
            for (int x = 0; x < kRuleW; ++x)
                if (image.pixelColor(x, y) != ruleExpected(c, x, y)) ++wrong;
        EXPECT_EQ(wrong, 0);
        // The span itself, before the image cuts it.
        EXPECT_EQ(FxtSurfaceBatch::bodySpan(c.left, c.left + c.width), (FxtSurfaceBatch::Span{c.c0, c.c1}));
        EXPECT_EQ(FxtSurfaceBatch::bodySpan(c.top, c.top + c.height), (FxtSurfaceBatch::Span{c.r0, c.r1}));
    }
}

// A candle's wick, a one-pixel line through the body's centre, falls on
// the body's columns: on the middle one when they are odd in number.
TEST(KlineSurfaceBatchRule, WickStandsOnTheBodysColumns) {
    for (const RuleCase& c : kRuleCases) {
        if (c.mark == RuleMark::kOutline || c.c0 < 0 || c.c1 > kRuleW || c.r0 < 1 || c.r1 > kRuleH) continue;
        SCOPED_TRACE(c.name);
        QImage image = ruleBlank();
        const double centre = c.left + c.width / 2;
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, false);
            FxtSurfaceBatch batch(p, 0.75);
            batch.line(kRuleStroke, QLineF(centre, 0, centre, c.top));
            batch.body(kRuleStroke, kRuleStroke, QRectF(c.left, c.top, c.width, c.height));
        }
        int wick = -1;
        for (int x = 0; x < kRuleW; ++x)
            if (image.pixelColor(x, 0) == kRuleStroke) wick = x;
        ASSERT_GE(wick, c.c0);
        EXPECT_LT(wick, c.c1);
        if ((c.c1 - c.c0) % 2 == 1) {
            EXPECT_EQ(wick, (c.c0 + c.c1) / 2);
        }
        // The wick meets the body: no gap above it.
        for (int y = 0; y < c.r0; ++y) EXPECT_EQ(image.pixelColor(wick, y), kRuleStroke) << y;
    }
}

// Bars whose pitch exceeds their width (one pixel for narrower ones, each
// still a column) by a pixel or more never touch, wherever they start.
TEST(KlineSurfaceBatchRule, NeighboursKeepAGap) {
    struct Pitch {
        double pitch, width;
    } const pitches[] = {{2, 0}, {2.2, 0}, {2, 0.5}, {2.2, 1.2}, {3, 2}, {3.3, 2.2}, {4.1, 3}, {5, 4}};
    for (const Pitch& q : pitches) {
        for (const double offset : {0.0, 0.125, 0.375, 0.5, 0.625, 0.875}) {
            SCOPED_TRACE(std::to_string(q.pitch) + " / " + std::to_string(q.width) + " at " + std::to_string(offset));
            QImage image(120, 4, QImage::Format_RGB32);
            image.fill(kRuleBack);
            const int bars = static_cast<int>(110 / q.pitch);
            {
                QPainter p(&image);
                FxtSurfaceBatch batch(p, 0.75);
                for (int i = 0; i < bars; ++i) {
                    const double x = 2 + offset + i * q.pitch;
                    batch.body(kRuleStroke, kRuleStroke, QRectF(x - q.width / 2, 0, q.width, 4));
                }
            }
            // Runs of inked columns: one a bar, none merged.
            int runs = 0;
            bool inRun = false;
            for (int x = 0; x < image.width(); ++x) {
                const bool inked = image.pixelColor(x, 1) == kRuleStroke;
                if (inked && !inRun) ++runs;
                inRun = inked;
            }
            EXPECT_EQ(runs, bars);
        }
    }
}

// A painter that cannot take the pixels (here a scaled one) is left to
// draw the body itself, in device pixels.
TEST(KlineSurfaceBatchRule, OtherPaintersDrawThroughQPainter) {
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(kRuleBack);
    {
        QPainter p(&image);
        p.scale(2, 2);
        FxtSurfaceBatch batch(p, 0.75);
        batch.body(kRuleInside, kRuleStroke, QRectF(4.2, 2.2, 6, 6));
    }
    // Device pixels 8.4 to 20.4 across: the outline on the left edge, the
    // inside between, nothing outside.
    bool edge = false;
    for (int x = 7; x <= 10; ++x) edge = edge || image.pixelColor(x, 10) == kRuleStroke;
    EXPECT_TRUE(edge);
    EXPECT_EQ(image.pixelColor(14, 10), kRuleInside);
    EXPECT_EQ(image.pixelColor(4, 10), kRuleBack);
    EXPECT_EQ(image.pixelColor(24, 10), kRuleBack);
}

}  // namespace

namespace {

// Antialiased strokes on a plain image go to the line rasteriser, all the
// lines of a colour blended at once, a pen thinner than a pixel a pixel
// wide and fainter: a price bar of the BOLL pane.
TEST(KlineSurfaceBatchRule, AntialiasedLinesGoToTheRasteriser) {
    const QLineF bar[] = {{10.3, 2, 10.3, 10}, {9.3, 4.6, 10.3, 4.6}, {10.3, 7.4, 11.3, 7.4}};
    QImage batched = ruleBlank();
    {
        QPainter p(&batched);
        p.setRenderHint(QPainter::Antialiasing, true);
        FxtSurfaceBatch batch(p, 0.75);
        for (const QLineF& l : bar) batch.line(kRuleStroke, l);
    }
    QImage rasterised = ruleBlank();
    const QRgb faint = qPremultiply(qRgba(kRuleStroke.red(), kRuleStroke.green(), kRuleStroke.blue(), 191));
    kiv::charts::ZstLineRaster(rasterised, rasterised.rect()).drawSegments(bar, 3, faint);
    EXPECT_TRUE(batched == rasterised);
    EXPECT_NE(batched, ruleBlank());
    // Lines wider than a pixel stay with the painter: drawn, and not as the
    // rasteriser draws them.
    QImage wide = ruleBlank();
    {
        QPainter p(&wide);
        p.setRenderHint(QPainter::Antialiasing, true);
        FxtSurfaceBatch batch(p, 1.5);
        for (const QLineF& l : bar) batch.line(kRuleStroke, l);
    }
    EXPECT_NE(wide, batched);
    EXPECT_NE(wide.pixelColor(10, 6), kRuleBack);
}

}  // namespace
