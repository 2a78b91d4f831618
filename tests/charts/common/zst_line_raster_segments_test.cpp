// The line rasteriser's separate segments: each laid as the polyline of its
// two points would be, all blended at once, so that where two meet their
// coverage adds up instead of being blended twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include <QImage>

#include "charts/common/ZstLineRaster.h"

namespace {

using kiv::charts::ZstLineRaster;

constexpr int kSegW = 24, kSegH = 16;

QImage segBlank() {
    QImage image(kSegW, kSegH, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Opaque black on white: how much of the pixel is covered.
int segCoverage(const QImage& image, int x, int y) { return 255 - qRed(image.pixel(x, y)); }

QImage rasterSegments(const std::vector<QLineF>& lines, QRect clip = QRect(0, 0, kSegW, kSegH)) {
    QImage image = segBlank();
    ZstLineRaster(image, clip).drawSegments(lines.data(), lines.size(), qRgb(0, 0, 0));
    return image;
}

QImage singleLine(const QLineF& l, QRect clip = QRect(0, 0, kSegW, kSegH)) {
    QImage image = segBlank();
    const QPointF points[] = {l.p1(), l.p2()};
    ZstLineRaster(image, clip).drawPolyline(points, 2, qRgb(0, 0, 0));
    return image;
}

TEST(ZstLineRasterSegments, EachSegmentIsLaidAsItsOwnPolyline) {
    const QLineF lines[] = {{2.3, 3.7, 19.6, 8.2},  {5.5, 1.5, 5.5, 14.5},  {20.2, 2.1, 17.4, 13.9},
                            {-4, 6.3, 30, 7.1},     {3.25, 9.5, 4.75, 9.5}, {12, -3, 13.3, 40},
                            {7.1, 12.4, 7.9, 12.4}, {1.2, 1.2, 1.2, 1.2}};
    for (const QLineF& l : lines) {
        SCOPED_TRACE(testing::Message() << l.x1() << "," << l.y1() << " - " << l.x2() << "," << l.y2());
        EXPECT_TRUE(rasterSegments({l}) == singleLine(l));
        // Cut by a clip as the polyline is.
        const QRect clip(3, 2, 15, 11);
        EXPECT_TRUE(rasterSegments({l}, clip) == singleLine(l, clip));
    }
}

TEST(ZstLineRasterSegments, CoverageAddsUpWhereSegmentsMeet) {
    // A cross and a tick meeting a wick, as a price bar's are drawn.
    const std::vector<std::vector<QLineF>> groups = {
        {{2.5, 2.5, 20.5, 12.5}, {2.5, 12.5, 20.5, 2.5}},
        {{10.3, 2, 10.3, 14}, {9.3, 5.6, 10.3, 5.6}, {10.3, 9.4, 11.3, 9.4}},
    };
    for (const auto& group : groups) {
        const QImage together = rasterSegments(group);
        std::vector<QImage> alone;
        for (const QLineF& l : group) alone.push_back(singleLine(l));
        int shared = 0;
        for (int y = 0; y < kSegH; ++y) {
            for (int x = 0; x < kSegW; ++x) {
                int sum = 0, parts = 0;
                for (const QImage& a : alone) {
                    sum += segCoverage(a, x, y);
                    parts += segCoverage(a, x, y) > 0 ? 1 : 0;
                }
                shared += parts > 1 ? 1 : 0;
                EXPECT_NEAR(segCoverage(together, x, y), std::min(255, sum), 1) << x << ", " << y;
            }
        }
        EXPECT_GT(shared, 0);
    }
}

TEST(ZstLineRasterSegments, UnusableSegmentsAreLeftOut) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const QLineF good(2.5, 4.5, 18.5, 9.5);
    const QImage expected = singleLine(good);
    EXPECT_TRUE(rasterSegments({{kNaN, 1, 5, 5}, good, {1, 1, kInf, 3}, {1, 1, 2e12, 3}}) == expected);
    EXPECT_TRUE(rasterSegments({}) == segBlank());
    // A clear colour draws nothing.
    QImage image = segBlank();
    ZstLineRaster(image, image.rect()).drawSegments(&good, 1, qRgba(0, 0, 0, 0));
    EXPECT_TRUE(image == segBlank());
}

}  // namespace
