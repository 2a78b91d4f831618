/*
 * Draws the header into real widgets and counts coloured pixels, to prove that the colour stored
 * in a label is the one painted. drawCaption fills the board, render copies it onto a white host
 * and grabs an image, and pixels counts exact matches inside the price label's frame.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "CaptionFixture.h"
#include "charts/kline/FxtLabelWidgets.h"

using namespace kiv::charts;
using kivtest::CaptionChart;

namespace {

// Pixels of exactly that colour inside a frame of the rendered labels.
int pixels(const QImage& image, const FxtRect& r, const QColor& colour) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height) && y < image.height(); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width) && x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

QImage render(CaptionChart& chart) {
    QWidget host;
    host.resize(800, 500);
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    // Declared after the host, the label widgets are destroyed before it; the grab has to happen
    // while both are alive.
    FxtLabelWidgets widgets(&host);
    widgets.sync(chart.layout.board());
    return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(KlineCaptionFull, RenderedPriceTakesTheRiseColourAndANilColourPaintsRed) {
    CaptionChart chart({.dyna = true});
    // The price frame must be as large as the painted glyphs, so real font measuring replaces the
    // fixture's.
    chart.layout.setMeasure(fontMeasure());
    chart.bars({10, 11});
    chart.layout.cross.showFlag = true;
    chart.model.viewWidth = 800;
    chart.caption.drawCaption();
    const FxtRect price = chart.title(10).frame;
    ASSERT_EQ(chart.title(10).text, QStringLiteral("11.00"));
    const QImage shown = render(chart);
    EXPECT_GT(pixels(shown, price, *chart.caption.colours.priceUp), 20);
    // No pure red may show here, otherwise the red found after the reset would prove nothing.
    EXPECT_EQ(pixels(shown, price, QColor(255, 0, 0)), 0);

    // A scheme without a rise colour leaves the label's colour unset: the
    // label's own rule paints it red.
    chart.caption.colours.priceUp.reset();
    chart.caption.drawCaption();
    EXPECT_FALSE(chart.title(10).textColor.has_value());
    const QImage red = render(chart);
    EXPECT_GT(pixels(red, price, QColor(255, 0, 0)), 20);
}
