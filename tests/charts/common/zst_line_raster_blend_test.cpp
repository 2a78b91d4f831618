// The line rasteriser's blend: with an opaque colour every covered pixel
// becomes colour × c / 255 + pixel × (255 − c) / 255 per channel, rounded
// once as QPainter rounds, c being the pixel's coverage; with a translucent
// one, source over pixel with the source at c / 255, each product rounded
// so. Whatever the colours and however many pixels a line covers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <QImage>

#include "charts/common/ZstLineRaster.h"

namespace {

using kiv::charts::ZstLineRaster;

constexpr int kW = 64, kH = 40;

// a × x / 255 + b × y / 255 rounded once, as QPainter's byte arithmetic.
int mixChannel(int x, int a, int y, int b) {
    const int t = x * a + y * b;
    return (t + (t >> 8) + 0x80) >> 8;
}

// A background of many colours, so that every channel of every pixel differs.
QImage colouredGround(QImage::Format format) {
    QImage image(kW, kH, format);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 + y * 71) & 255, (x * 113 + y * 29) & 255));
    return image;
}

// Each pixel's coverage by the line: black drawn on white gives it exactly.
QImage coverageOf(const std::vector<QPointF>& line, QImage::Format format) {
    QImage probe(kW, kH, format);
    probe.fill(Qt::white);
    ZstLineRaster(probe, probe.rect()).drawPolyline(line.data(), line.size(), qRgb(0, 0, 0));
    return probe;
}

int coverageAt(const QImage& probe, int x, int y) { return 255 - qRed(probe.pixel(x, y)); }

// The line drawn in the colour over a copy of the ground.
QImage drawnOver(const QImage& ground, const std::vector<QPointF>& line, QRgb colour) {
    QImage image = ground;
    ZstLineRaster(image, image.rect()).drawPolyline(line.data(), line.size(), colour);
    return image;
}

TEST(ZstLineRasterBlend, OpaqueColourMixesEachChannelByCoverage) {
    // Lines of several lengths and slopes, so that both odd and even counts
    // of pixels are covered, and a pixel covered twice by one polyline.
    const std::vector<std::vector<QPointF>> lines = {
        {{2.3, 3.7}, {61.2, 35.1}},
        {{1.5, 20.2}, {9.9, 20.9}, {17.1, 2.4}, {30.6, 38.2}, {47.3, 10.8}, {62.4, 28.8}},
        {{40.2, 1.2}, {41.7, 38.6}},
        {{5.5, 30.5}, {6.1, 31.2}},
        {{10.2, 10.4}, {50.7, 14.9}, {12.3, 16.1}},
    };
    const QRgb colours[] = {qRgb(200, 30, 90), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(17, 240, 129)};
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const auto& line : lines) {
            const QImage probe = coverageOf(line, format);
            for (const QRgb colour : colours) {
                const QImage ground = colouredGround(format);
                const QImage image = drawnOver(ground, line, colour);
                int covered = 0;
                for (int y = 0; y < kH; ++y) {
                    for (int x = 0; x < kW; ++x) {
                        const int c = coverageAt(probe, x, y);
                        covered += c > 0 ? 1 : 0;
                        const QRgb before = ground.pixel(x, y), after = image.pixel(x, y);
                        ASSERT_EQ(qRed(after), mixChannel(qRed(colour), c, qRed(before), 255 - c)) << x << "," << y;
                        ASSERT_EQ(qGreen(after), mixChannel(qGreen(colour), c, qGreen(before), 255 - c))
                            << x << "," << y;
                        ASSERT_EQ(qBlue(after), mixChannel(qBlue(colour), c, qBlue(before), 255 - c)) << x << "," << y;
                    }
                }
                EXPECT_GT(covered, 0);
            }
        }
    }
}

// The pixel as stored, whatever the format.
QRgb stored(const QImage& image, int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; }

TEST(ZstLineRasterBlend, TranslucentColourGoesOverEachChannelByCoverage) {
    const std::vector<std::vector<QPointF>> lines = {
        {{2.3, 3.7}, {61.2, 35.1}},
        {{1.5, 20.2}, {9.9, 20.9}, {17.1, 2.4}, {30.6, 38.2}, {47.3, 10.8}, {62.4, 28.8}},
        {{5.5, 30.5}, {6.1, 31.2}},
        {{10.2, 10.4}, {50.7, 14.9}, {12.3, 16.1}},
    };
    const QRgb colours[] = {qPremultiply(qRgba(200, 30, 90, 191)), qPremultiply(qRgba(255, 255, 255, 1)),
                            qPremultiply(qRgba(17, 240, 129, 128)), qPremultiply(qRgba(0, 0, 0, 254))};
    const auto mul = [](int x, int a) { return mixChannel(x, a, 0, 0); };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const auto& line : lines) {
            const QImage probe = coverageOf(line, format);
            for (const QRgb colour : colours) {
                const QImage ground = colouredGround(format);
                const QImage image = drawnOver(ground, line, colour);
                for (int y = 0; y < kH; ++y) {
                    for (int x = 0; x < kW; ++x) {
                        const int c = coverageAt(probe, x, y);
                        const int rest = 255 - mul(qAlpha(colour), c);
                        const QRgb before = stored(ground, x, y), after = stored(image, x, y);
                        for (const int shift : {0, 8, 16, 24}) {
                            const int s = static_cast<int>(colour >> shift & 255);
                            const int d = static_cast<int>(before >> shift & 255);
                            ASSERT_EQ(static_cast<int>(after >> shift & 255), mul(s, c) + mul(d, rest))
                                << x << "," << y << " byte " << shift / 8;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
