// The chart's own line rasteriser: one-pixel antialiased lines, checked
// pixel by pixel against hand-computed coverage, and a rendered pane
// checked against QPainter's antialiased stroking of the same line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "charts/common/ZstLineRaster.h"
#include "charts/timeshare/ZstCanvas.h"
#include "ZstPanesSupport.h"

namespace {

using kiv::charts::ZstLineRaster;
using Pixels = std::map<std::pair<int, int>, int>;  // (x, y) → coverage 0-255

constexpr int kW = 16;
constexpr int kH = 12;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QImage blank(QImage::Format format = QImage::Format_RGB32) {
    QImage image(kW, kH, format);
    image.fill(Qt::white);
    return image;
}

// Opaque black on white: how much of each pixel the line covers.
int coverage(const QImage& image, int x, int y) { return 255 - qRed(image.pixel(x, y)); }

QImage rasterise(const std::vector<QPointF>& points, QRect clip = QRect(0, 0, kW, kH)) {
    QImage image = blank();
    ZstLineRaster(image, clip).drawPolyline(points.data(), points.size(), qRgb(0, 0, 0));
    return image;
}

// Every pixel is as expected (±1 for rounding); pixels not listed are untouched.
void expectPixels(const QImage& image, const Pixels& expected, const char* name) {
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const auto it = expected.find({x, y});
            const int want = it == expected.end() ? 0 : it->second;
            EXPECT_NEAR(coverage(image, x, y), want, 1) << name << " at (" << x << ", " << y << ")";
        }
    }
}

// n pixels of one coverage from (x, y), a step of (dx, dy) apart.
Pixels run(int x, int y, int dx, int dy, int n, int value) {
    Pixels p;
    for (int k = 0; k < n; ++k) p[{x + k * dx, y + k * dy}] = value;
    return p;
}

Pixels row(int y, int from, int to, int value) { return run(from, y, 1, 0, to - from + 1, value); }

Pixels merged(Pixels a, const Pixels& b) {
    a.insert(b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    std::vector<QPointF> points;
    Pixels expected;
};

TEST(ZstPaintLineRaster, CoverageOfSingleLines) {
    // Each pixel centre the line passes through is covered whole; between
    // two centres the step splits by distance; a partly covered end step
    // gets the part of the pixel the line spans.
    const std::vector<Case> cases = {
        {"horizontal on the pixel centres", {{2, 5.5}, {12, 5.5}}, row(5, 2, 11, 255)},
        {"horizontal between two rows", {{2, 5}, {12, 5}}, merged(row(4, 2, 11, 128), row(5, 2, 11, 128))},
        {"horizontal, sub-pixel ends",
         {{2.3, 5.25}, {12.7, 5.25}},
         merged(merged(row(4, 3, 11, 64), row(5, 3, 11, 191)),
                Pixels{{{2, 4}, 45}, {{2, 5}, 134}, {{12, 4}, 45}, {{12, 5}, 134}})},
        {"vertical on the pixel centres", {{5.5, 1}, {5.5, 6}}, run(5, 1, 0, 1, 5, 255)},
        {"vertical between two columns, sub-pixel ends",
         {{5, 1.3}, {5, 6.6}},
         merged(merged(run(4, 2, 0, 1, 4, 128), run(5, 2, 0, 1, 4, 128)),
                Pixels{{{4, 1}, 89}, {{5, 1}, 89}, {{4, 6}, 77}, {{5, 6}, 77}})},
        {"diagonal",
         {{2.5, 1.5}, {12.5, 11.5}},
         merged(run(3, 2, 1, 1, 9, 255), Pixels{{{2, 1}, 128}, {{12, 11}, 128}})},
        // x moves 0.3 per row: at row r's middle x = 4.5 + 0.3 (r - 1).
        {"steep",
         {{4.5, 1.5}, {7.2, 10.5}},
         {{{4, 1}, 128},
          {{4, 2}, 179},
          {{5, 2}, 77},
          {{4, 3}, 102},
          {{5, 3}, 153},
          {{4, 4}, 26},
          {{5, 4}, 230},
          {{5, 5}, 204},
          {{6, 5}, 51},
          {{5, 6}, 128},
          {{6, 6}, 128},
          {{5, 7}, 51},
          {{6, 7}, 204},
          {{6, 8}, 230},
          {{7, 8}, 26},
          {{6, 9}, 153},
          {{7, 9}, 102},
          {{6, 10}, 38},
          {{7, 10}, 89}}},
        {"reversed points draw the same line", {{12, 5.5}, {2, 5.5}}, row(5, 2, 11, 255)},
        {"zero length", {{4.5, 4.5}, {4.5, 4.5}}, {}},
        {"a repeated point adds nothing", {{2, 5.5}, {7, 5.5}, {7, 5.5}, {12, 5.5}}, row(5, 2, 11, 255)},
        {"a lone point", {{4.5, 4.5}}, {}},
    };
    for (const Case& c : cases) expectPixels(rasterise(c.points), c.expected, c.name);
}

TEST(ZstPaintLineRaster, JointsAreBlendedOnce) {
    // The pixel two segments share gets its two parts added, not blended
    // one over the other (which would leave 1 - 0.5 × 0.5 of it).
    const std::vector<Case> cases = {
        {"joint in the middle of a pixel", {{1.5, 3.5}, {5.5, 3.5}, {10.5, 3.5}}, row(3, 1, 10, 255)},
        {"joint off the middle", {{1.5, 3.5}, {5.2, 3.5}, {10.5, 3.5}}, row(3, 1, 10, 255)},
    };
    for (Case c : cases) {
        Pixels& p = c.expected;
        p[{1, 3}] = p[{10, 3}] = 128;  // the half-covered ends
        expectPixels(rasterise(c.points), p, c.name);
    }
    // Segments shorter than a pixel, up and down: each column still holds
    // exactly one pixel's worth, however many segments share it.
    std::vector<QPointF> zigzag;
    for (int i = 0; i <= 15; ++i) zigzag.emplace_back(1 + 0.8 * i, i % 2 == 0 ? 5.2 : 5.8);
    const QImage image = rasterise(zigzag);
    for (int x = 1; x <= 12; ++x) {
        int sum = 0;
        for (int y = 0; y < kH; ++y) sum += coverage(image, x, y);
        EXPECT_NEAR(sum, 255, 2) << "column " << x;
    }
}

TEST(ZstPaintLineRaster, ClipsAtEveryEdge) {
    // Inside the clip every pixel is what the unclipped line gives it, and
    // nothing outside changes.
    const QRect clip(4, 3, 8, 6);
    const std::vector<Case> lines = {
        {"across left and right", {{-3, 5.3}, {20, 6.1}}, {}},
        {"across top and bottom", {{7.4, -2}, {8.2, 15}}, {}},
        {"corner to corner", {{-1, -2}, {17, 14}}, {}},
        {"other diagonal", {{17, -1.5}, {-1, 13.5}}, {}},
        {"in from the left", {{1.2, 4.5}, {6.7, 5.5}}, {}},
        {"in from the right", {{14.8, 7.5}, {9.3, 6.2}}, {}},
        {"in from the top", {{8.5, 0.4}, {9.5, 5.6}}, {}},
        {"in from the bottom", {{6.5, 11.6}, {6.1, 6.6}}, {}},
        {"just above, touching the top row", {{0, 2.8}, {16, 2.8}}, {}},
        {"just left, touching the left column", {{3.7, 0}, {3.7, 12}}, {}},
        {"wholly outside", {{0, 0.5}, {16, 0.5}}, {}},
    };
    for (const Case& c : lines) {
        const QImage whole = rasterise(c.points);
        const QImage clipped = rasterise(c.points, clip);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int want = clip.contains(x, y) ? coverage(whole, x, y) : 0;
                EXPECT_EQ(coverage(clipped, x, y), want) << c.name << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(ZstPaintLineRaster, UnusablePointsAreLeftOutSafely) {
    // A point that is not finite or lies absurdly far leaves a gap: the
    // segments that touch it are not drawn, the rest are.
    const Pixels gap = merged(row(5, 2, 5, 255), row(5, 8, 11, 255));
    for (const QPointF bad : {QPointF(kNaN, 5.5), QPointF(6, kInf), QPointF(-kInf, kNaN), QPointF(1e300, 1e300),
                              QPointF(ZstLineRaster::kMaxCoordinate * 2, 5.5)}) {
        expectPixels(rasterise({{2, 5.5}, {6, 5.5}, bad, {8, 5.5}, {12, 5.5}}), gap, "gap");
    }
    // Far but usable ends: only the part inside is stepped through.
    const double far = ZstLineRaster::kMaxCoordinate / 2;
    expectPixels(rasterise({{-far, 5.5}, {far, 5.5}}), row(5, 0, kW - 1, 255), "far horizontal");
    Pixels diagonal;
    for (int i = 0; i < kH; ++i) diagonal[{i, i}] = 255;
    expectPixels(rasterise({{-far, -far}, {far, far}}), diagonal, "far diagonal");
}

TEST(ZstPaintLineRaster, BlendsIntoEachFormat) {
    struct Row {
        QImage::Format format;
        QColor background;
        QRgb colour;        // premultiplied
        QColor full, half;  // a pixel covered whole, and one covered half
    };
    const std::vector<Row> rows = {
        {QImage::Format_RGB32, Qt::white, qRgba(128, 0, 0, 128), QColor(255, 127, 127), QColor(255, 191, 191)},
        {QImage::Format_ARGB32_Premultiplied, Qt::transparent, qRgb(255, 0, 0), QColor(255, 0, 0),
         QColor(255, 0, 0, 128)},
        {QImage::Format_ARGB32, Qt::transparent, qRgb(0, 0, 255), QColor(0, 0, 255), QColor(0, 0, 255, 128)},
        {QImage::Format_ARGB32, QColor(0, 255, 0), qRgba(0, 0, 128, 128), QColor(0, 127, 128), QColor(0, 191, 64)},
    };
    for (const Row& r : rows) {
        QImage image(kW, kH, r.format);
        image.fill(r.background);
        const std::vector<QPointF> line = {{2, 5.5}, {12, 5.5}, {12, 9}};  // then half of column 11 and 12
        ZstLineRaster(image, image.rect()).drawPolyline(line.data(), line.size(), r.colour);
        const QColor full = image.pixelColor(6, 5);
        const QColor half = image.pixelColor(11, 7);
        for (const auto& [got, want] : {std::pair{full, r.full}, std::pair{half, r.half}}) {
            EXPECT_NEAR(got.red(), want.red(), 1) << r.format;
            EXPECT_NEAR(got.green(), want.green(), 1) << r.format;
            EXPECT_NEAR(got.blue(), want.blue(), 1) << r.format;
            EXPECT_NEAR(got.alpha(), want.alpha(), 1) << r.format;
        }
        EXPECT_EQ(image.pixelColor(6, 4), r.background) << r.format;
    }
    // Formats it cannot write are left alone.
    QImage other(kW, kH, QImage::Format_RGB888);
    other.fill(Qt::white);
    const std::vector<QPointF> line = {{2, 5.5}, {12, 5.5}};
    ZstLineRaster(other, other.rect()).drawPolyline(line.data(), line.size(), qRgb(0, 0, 0));
    EXPECT_EQ(other.pixelColor(6, 5), QColor(Qt::white));
    EXPECT_FALSE(ZstLineRaster::supports(QImage::Format_RGB888));
}

// Draws through a canvas onto an image of the given format, or onto a
// pixmap, filled white, and returns what it shows.
QImage throughCanvas(QSize size, QImage::Format format, bool pixmap,
                     const std::function<void(kiv::charts::ZstCanvas&)>& draw) {
    QImage image(size, format);
    image.fill(Qt::white);
    QPixmap picture(size);
    picture.fill(Qt::white);
    {
        QPainter painter;
        if (pixmap) {
            painter.begin(&picture);
        } else {
            painter.begin(&image);
        }
        kiv::charts::ZstPainterCanvas canvas(painter);
        draw(canvas);
    }
    return pixmap ? picture.toImage().convertToFormat(QImage::Format_RGB32) : image;
}

// A black line at height y with a joint in the middle of pixel 5, stroked
// as set.
QImage jointThroughCanvas(QImage::Format format, bool pixmap, const std::function<void(kiv::charts::ZstCanvas&)>& set,
                          double y) {
    return throughCanvas(QSize(kW, kH), format, pixmap, [&](kiv::charts::ZstCanvas& canvas) {
        canvas.setColour(Qt::black);
        canvas.setAntialias(true);
        set(canvas);
        std::vector<std::vector<QPointF>> lines = {{{1.5, y}, {5.5, y}, {10.5, y}}};
        canvas.strokePolylines(lines);
    });
}

// Which lines the canvas gives the rasteriser: the joint pixel comes out
// whole from it, and three-quarters covered from QPainter, which blends
// each segment's half over the other.
TEST(ZstPaintLineRaster, CanvasRastersOnlyThinSolidAntialiasedLinesOnImages) {
    using Set = std::function<void(kiv::charts::ZstCanvas&)>;
    struct Row {
        const char* name;
        QImage::Format format;
        bool pixmap;
        Set set;
        QPoint probe;
        int expected;
    };
    const Set one = [](kiv::charts::ZstCanvas& c) { c.setLineWidth(1); };
    const std::vector<Row> rows = {
        {"one pixel on RGB32", QImage::Format_RGB32, false, one, {5, 3}, 255},
        {"cosmetic on premultiplied ARGB",
         QImage::Format_ARGB32_Premultiplied,
         false,
         [](kiv::charts::ZstCanvas& c) { c.setLineWidth(0); },
         {5, 3},
         255},
        {"three quarters of a pixel: fainter",
         QImage::Format_RGB32,
         false,
         [](kiv::charts::ZstCanvas& c) { c.setLineWidth(0.75); },
         {5, 3},
         191},
        {"half opacity",
         QImage::Format_RGB32,
         false,
         [](kiv::charts::ZstCanvas& c) {
             c.setLineWidth(1);
             c.setAlpha(0.5);
         },
         {5, 3},
         128},
        {"a pixmap stays with QPainter", QImage::Format_RGB32, true, one, {5, 3}, 191},
        {"an unsupported format stays with QPainter", QImage::Format_RGB888, false, one, {5, 3}, 191},
        // QPainter's pen of 1.5 reaches a quarter into the row above.
        {"a wider pen stays with QPainter",
         QImage::Format_RGB32,
         false,
         [](kiv::charts::ZstCanvas& c) { c.setLineWidth(1.5); },
         {5, 2},
         64},
        // Dashes of 3 from x = 1.5: a gap over x = 4.5 to 7.5.
        {"a dashed line stays with QPainter",
         QImage::Format_RGB32,
         false,
         [](kiv::charts::ZstCanvas& c) {
             c.setLineWidth(1);
             c.setDash({3});
         },
         {6, 3},
         0},
    };
    for (const Row& r : rows) {
        const QImage out = jointThroughCanvas(r.format, r.pixmap, r.set, 3.5);
        EXPECT_NEAR(coverage(out, r.probe.x(), r.probe.y()), r.expected, 6) << r.name;
    }
    // Aliased lines stay with QPainter: a line between two rows fills one
    // of them, where the rasteriser would share it.
    const QImage aliased = jointThroughCanvas(
        QImage::Format_RGB32, false, [](kiv::charts::ZstCanvas& c) { c.setAntialias(false); }, 3);
    EXPECT_EQ(std::max(coverage(aliased, 7, 2), coverage(aliased, 7, 3)), 255);
    EXPECT_EQ(std::min(coverage(aliased, 7, 2), coverage(aliased, 7, 3)), 0);
}

// On an image of pixel ratio 2 the canvas hands the rasteriser device
// pixels: a cosmetic line at y = 1.75 lies along pixel row 3.
TEST(ZstPaintLineRaster, CanvasMapsLinesToDevicePixels) {
    QImage image(kW, kH, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        kiv::charts::ZstPainterCanvas canvas(painter);
        canvas.setColour(Qt::black);
        canvas.setAntialias(true);
        canvas.setLineWidth(0);
        std::vector<std::vector<QPointF>> lines = {{{1.5, 1.75}, {4.2, 1.75}, {6.5, 1.75}}};
        canvas.strokePolylines(lines);
    }
    for (int x = 3; x <= 12; ++x) {
        EXPECT_EQ(coverage(image, x, 3), 255) << x;
        EXPECT_EQ(coverage(image, x, 1), 0) << x;
    }
}

// One pane's long line drawn as the chart draws it: into the view's image
// by the rasteriser, and into a pixmap by QPainter.
struct PaneLine : zsttest::Panes {
    PaneLine() {
        cfg.HQ_ZBCOLOR[0] = {0, 0, 0, 1};
        cfg.HQ_TIMECOLOR = {255, 255, 255, 1};  // the scale labels vanish on white
        sessions.minutes = 720;
        layout.OnReSize();
        // A wave with jumps: shallow and steep segments, most shorter than
        // two pixels.
        std::vector<float> values(720);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto t = static_cast<float>(i);
            values[i] = 1.5f * std::sin(t / 40) + 0.3f * std::sin(t / 3) + (i % 97 < 4 ? 0.4f : 0);
        }
        show("KDJ", 0, values);
    }
    QImage render(bool pixmap) {
        const QSize size(static_cast<int>(model().m_rect.width), static_cast<int>(model().m_rect.height));
        return throughCanvas(size, QImage::Format_RGB32, pixmap, [&](kiv::charts::ZstCanvas& canvas) {
            kiv::charts::ZstPainter(model(), canvas, sessions, style).drawZb(1);
        });
    }
    // The drawn polyline's points, from the recording canvas.
    std::vector<QPointF> points() {
        draw();
        const auto strokes = this->strokes();
        EXPECT_EQ(strokes.size(), 1u);
        return strokes.empty() ? std::vector<QPointF>{} : strokes.front()->polylines().front();
    }
};

TEST(ZstPaintLineRaster, PaneMatchesQPainterWithinTheJointBlend) {
    PaneLine f;
    const std::vector<QPointF> line = f.points();
    ASSERT_GT(line.size(), 700u);
    const QImage own = f.render(false);
    const QImage qt = f.render(true);
    // How many segments can reach each pixel (a segment's box and a pixel
    // around it), and whether one of them is close to 45°, where QPainter
    // steps along x up to a slope of about 1.15 and the rasteriser only up
    // to 1: the same ink, split differently between two neighbours.
    std::vector<int> reach(static_cast<std::size_t>(own.width() * own.height()));
    std::vector<bool> diagonal(reach.size());
    for (std::size_t i = 1; i < line.size(); ++i) {
        const QRectF box = QRectF(line[i - 1], line[i]).normalized().adjusted(-1.5, -1.5, 1.5, 1.5);
        const double slope =
            std::fabs(line[i].y() - line[i - 1].y()) / std::max(1e-9, std::fabs(line[i].x() - line[i - 1].x()));
        for (int y = std::max(0, static_cast<int>(box.top()));
             y <= std::min(own.height() - 1, static_cast<int>(box.bottom())); ++y) {
            for (int x = std::max(0, static_cast<int>(box.left()));
                 x <= std::min(own.width() - 1, static_cast<int>(box.right())); ++x) {
                const auto k = static_cast<std::size_t>(y * own.width() + x);
                ++reach[k];
                diagonal[k] = diagonal[k] || (slope > 0.8 && slope < 1.25);
            }
        }
    }
    long ownInk = 0, qtInk = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const int a = coverage(own, x, y);
            const int b = coverage(qt, x, y);
            ownInk += a;
            qtInk += b;
            const auto k = static_cast<std::size_t>(y * own.width() + x);
            const std::string at = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            // Both inked or neither (beyond a faint rounding trace).
            ASSERT_FALSE(a >= 8 && b == 0) << at;
            ASSERT_FALSE(b >= 8 && a == 0) << at;
            if (reach[k] == 1 && !diagonal[k]) {
                // One segment alone: the same coverage but for QPainter's
                // fixed-point stepping, which the hand-worked lines above
                // show off by up to 3 levels.
                ASSERT_NEAR(a, b, 6) << at;
            } else {
                // Shared pixels: QPainter covers 1 - (1 - a)(1 - b)... of
                // what the rasteriser adds up, short of it by ab ≤ 1/4 for
                // two parts and 8/27 for three (76 levels). Where a segment
                // is near 45° the two step along different axes and may
                // split an end step between two neighbours differently (26
                // levels at most in this line).
                ASSERT_GE(a, b - 32) << at;
                ASSERT_LE(a, b + 76 + 26) << at;
            }
        }
    }
    // The coverage along the line: each pixel step along a segment's major
    // axis holds one pixel's worth, so the line's ink is 255 × the sum of
    // those lengths; only where a shallow and a steep segment overlap in a
    // pixel is a little lost to the 255 ceiling. QPainter loses what its
    // double blending of shared pixels leaves out.
    double steps = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        steps += std::max(std::fabs(line[i].x() - line[i - 1].x()), std::fabs(line[i].y() - line[i - 1].y()));
    }
    const double ideal = 255 * steps;
    EXPECT_NEAR(static_cast<double>(ownInk) / ideal, 1.0, 0.01);
    EXPECT_LT(static_cast<double>(qtInk), 0.97 * ideal);
}

}  // namespace
