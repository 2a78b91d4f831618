// The drawing surface rendered from a model filled by hand (a 200 x 100
// price pane over a 200 x 100 bottom pane, a colour per key), probed pixel
// by pixel: candle styles, volume bars, the colour sticks' zero line,
// background gradients, bands across a crossing, missing values, dotted
// lines and sticks.
#include <gtest/gtest.h>

#include "charts/kline/FxtSurfaceBatch.h"
#include "charts/kline/SurfaceFixture.h"

using namespace kivtest;

namespace {

const QColor kBack(250, 250, 250);

// Whether any pixel of the columns x-1 .. x+1 on row y has the colour.
bool surfaceRenderNear(const QImage& image, int x, int y, const QColor& c) {
    for (int dx = -1; dx <= 1; ++dx)
        if (image.pixelColor(x + dx, y) == c) return true;
    return false;
}

// Whether any pixel of the rows y-1 .. y+1 in column x has the colour.
bool nearRow(const QImage& image, int x, int y, const QColor& c) {
    for (int dy = -1; dy <= 1; ++dy)
        if (image.pixelColor(x, y + dy) == c) return true;
    return false;
}

// Pixels of a row (or column) range that are not the background.
int inked(const QImage& image, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (image.pixelColor(x, y) != kBack) ++n;
    return n;
}

}  // namespace

TEST(KlineSurfaceRender, CandleStyles) {
    // Up 2 -> 6, down 6 -> 2, flat at 4: bodies from y 80 to 40, flat at 60.
    const auto candles = [](SurfaceChart& s) { s.bars({{{2, 8, 1, 6, 0}}, {{6, 8, 1, 2, 0}}, {{4, 7, 1, 4, 0}}}); };
    const FxtSurfaceColours c = SurfaceChart().surface.colours;
    {
        SCOPED_TRACE("solid");
        SurfaceChart s;
        candles(s);
        const QImage image = s.render();
        EXPECT_EQ(image.pixelColor(12, 60), c.HQ_KPCOLOR);
        EXPECT_EQ(image.pixelColor(52, 60), c.HQ_KNCOLOR2);
        // The flat bar: a line of the body's width crossed by the high-low line.
        EXPECT_TRUE(surfaceRenderNear(image, 86, 60, c.HQ_LEVELCOLOR));
        EXPECT_TRUE(surfaceRenderNear(image, 92, 40, c.HQ_LEVELCOLOR));
        EXPECT_EQ(image.pixelColor(86, 50), kBack);
        // Wicks: to the high above the body and the low below it.
        EXPECT_TRUE(surfaceRenderNear(image, 12, 30, c.HQ_KPCOLOR));
        EXPECT_TRUE(surfaceRenderNear(image, 12, 85, c.HQ_KPCOLOR));
        EXPECT_EQ(image.pixelColor(12, 95), kBack);
    }
    {
        SCOPED_TRACE("hollow");
        SurfaceChart s;
        s.surface.settings.nklinetype = 1;
        candles(s);
        const QImage image = s.render();
        EXPECT_EQ(image.pixelColor(12, 60), c.HQ_BACKCOLOR);
        EXPECT_TRUE(surfaceRenderNear(image, 3, 60, c.HQ_KPCOLOR));  // the outline at x - h
        EXPECT_TRUE(surfaceRenderNear(image, 21, 60, c.HQ_KPCOLOR));
        EXPECT_EQ(image.pixelColor(52, 60), c.HQ_KNCOLOR2);  // down bodies stay filled
    }
    {
        SCOPED_TRACE("price bars");
        SurfaceChart s;
        s.surface.settings.nklinetype = 2;
        candles(s);
        const QImage image = s.render();
        EXPECT_TRUE(surfaceRenderNear(image, 12, 60, c.HQ_KPCOLOR));
        EXPECT_EQ(image.pixelColor(6, 60), kBack);                    // no body
        EXPECT_TRUE(surfaceRenderNear(image, 13, 40, c.HQ_KPCOLOR));  // the close tick to the right
    }
    {
        SCOPED_TRACE("half width 0");
        SurfaceChart s;
        s.model.m_dWidth = 0.19f;
        candles(s);
        const QImage image = s.render();
        // Slot 0 is centred at 2: the wick shows, no body beside it.
        EXPECT_TRUE(surfaceRenderNear(image, 2, 85, c.HQ_KPCOLOR));
        EXPECT_TRUE(surfaceRenderNear(image, 2, 60, c.HQ_KPCOLOR));
        EXPECT_EQ(inked(image, 5, 9, 41, 79), 0);
    }
}

TEST(KlineSurfaceRender, VolumeBarEndsOnePixelAboveThePaneBottom) {
    SurfaceChart s;
    s.model.m_nbotzbindex = 0;  // the volume formula in the bottom pane
    s.model.m_bshowbotzbflag = true;
    s.model.m_MaxZb = 1000;
    FxtSurfaceFormula vol;
    vol.name = "VOL";
    vol.lines.push_back({0, 0xFFFFFFFFu, 1});
    s.formulas[0] = vol;
    s.bars({{{2, 3, 1, 3, 500}}, {{3, 3, 1, 2, 200}}, {{2, 3, 1, 2, 0}}});
    s.model.m_ZbData.assign(3, zb_Unit{});
    const QImage image = s.render();
    const FxtSurfaceColours& c = s.surface.colours;
    // 500 of 1000 in a 100-point pane ending at 220: 50 long, its last row
    // 218; the pane's last row stays empty.
    EXPECT_EQ(image.pixelColor(12, 218), c.HQ_KPCOLOR);
    EXPECT_EQ(image.pixelColor(12, 175), c.HQ_KPCOLOR);
    EXPECT_EQ(image.pixelColor(12, 219), kBack);
    EXPECT_EQ(image.pixelColor(12, 168), kBack);
    EXPECT_EQ(image.pixelColor(52, 210), c.HQ_KNCOLOR2);
    EXPECT_EQ(image.pixelColor(52, 219), kBack);
    // No volume, no bar.
    EXPECT_EQ(inked(image, 82, 102, 120, 219), 0);
}

TEST(KlineSurfaceRender, ColourSticksAroundTheirZeroLine) {
    SurfaceChart s;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.bottomLine(2, -10, 10, {5, -5, 0});
    const QImage image = s.render();
    const FxtSurfaceColours& c = s.surface.colours;
    // The zero line at half the pane's height (r = 50: y 170).
    EXPECT_TRUE(nearRow(image, 150, 170, c.HQ_AXISCOLOR));
    EXPECT_EQ(image.pixelColor(150, 165), kBack);
    EXPECT_EQ(image.pixelColor(150, 175), kBack);
    // 5 of a largest 10: 24 points up; -5: 24 down.
    EXPECT_TRUE(surfaceRenderNear(image, 12, 155, c.HQ_KPCOLOR));
    EXPECT_TRUE(surfaceRenderNear(image, 52, 185, c.HQ_KNCOLOR2));
    EXPECT_FALSE(surfaceRenderNear(image, 12, 140, c.HQ_KPCOLOR));
    EXPECT_FALSE(surfaceRenderNear(image, 52, 200, c.HQ_KNCOLOR2));
}

TEST(KlineSurfaceRender, BackgroundGradientAndFill) {
    SurfaceChart s;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.bottomLine(0, 0, 10, {});
    s.model.m_ZbData.assign(2, zb_Unit{});
    for (zb_Unit& u : s.model.m_ZbData) u.SetGbkValue(1, 1, std::string(), 0x0000FF, 0xFF0000, 0, 0);
    QImage image = s.render();
    const QColor left = image.pixelColor(1, 170), right = image.pixelColor(198, 170);
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.blue(), 15);
    EXPECT_GT(right.blue(), 240);
    EXPECT_LT(right.red(), 15);
    // Clipped to the pane: nothing above it.
    EXPECT_EQ(image.pixelColor(100, 118), kBack);
    // Equal colours fill the pane.
    for (zb_Unit& u : s.model.m_ZbData) {
        u = zb_Unit{};
        u.SetGbkValue(1, 1, std::string(), 0x00FF00, 0x00FF00, 0, 0);
    }
    s.surface.seriesChanged();
    image = s.render();
    EXPECT_EQ(image.pixelColor(100, 170), QColor(0, 255, 0));
}

TEST(KlineSurfaceRender, BandColoursOnBothSidesOfACrossing) {
    SurfaceChart s;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.bottomLine(0, 0, 10, {});
    s.model.m_ZbData.assign(2, zb_Unit{});
    // The first line falls from 8 to 2 while the second rises from 2 to 8:
    // they cross at x 32, y 174.
    const std::uint32_t a = 0x0000FF, b = 0x00FF00;
    s.model.m_ZbData[1].SetBandValue(1, 2, a, 8, b, 8, 2);
    const QImage image = s.render();
    EXPECT_EQ(image.pixelColor(16, 174), QColor(255, 0, 0));  // colour 1 left of the crossing
    EXPECT_EQ(image.pixelColor(48, 174), QColor(0, 255, 0));  // colour 2 right of it
    EXPECT_EQ(image.pixelColor(32, 150), kBack);
}

TEST(KlineSurfaceRender, NothingIsDrawnAtAMissingValue) {
    SurfaceChart s;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.bottomLine(6, 0, 10, {5, kNoValue, 5});
    const QImage image = s.render();
    const QColor line = s.surface.colours.HQ_ZBCOLOR[0];
    // y of 5: 220 - 46.
    EXPECT_EQ(image.pixelColor(12, 174), line);
    EXPECT_EQ(image.pixelColor(92, 174), line);
    EXPECT_EQ(inked(image, 42, 62, 120, 219), 0);
}

TEST(KlineSurfaceRender, PlainLinesBreakOnlyForUserFormulas) {
    for (const bool user : {false, true}) {
        SCOPED_TRACE(user);
        SurfaceChart s;
        s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
        s.bottomLine(0, 0, 10, {5, kNoValue, 5}, user);
        const QImage image = s.render();
        // Between slots 0 and 2 the system formula's line runs on.
        EXPECT_EQ(inked(image, 40, 64, 170, 178) > 0, !user);
    }
}

TEST(KlineSurfaceRender, DottedLinesHaveGaps) {
    SurfaceChart s;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.bottomLine(9, 0, 10, {5, 5, 5, 5, 5});
    const QImage image = s.render();
    int on = 0, off = 0;
    for (int x = 20; x < 160; ++x) (inked(image, x, x, 172, 176) ? on : off) += 1;
    EXPECT_GT(on, 30);
    EXPECT_GT(off, 30);
}

TEST(KlineSurfaceRender, SticksOfWidthZeroAndFlatEnds) {
    for (const int lineWidth : {1, 8}) {
        SCOPED_TRACE(lineWidth);
        SurfaceChart s;
        s.bars({{{2, 3, 1, 3, 0}}});
        s.bottomLine(0, 0, 10, {}, false, 0x0000FF, lineWidth);
        s.model.m_ZbData.assign(1, zb_Unit{});
        s.model.m_ZbData[0].SetStickValue(1, 8, 2, 1, 0, 0);
        const QImage image = s.render();
        // From y(8) = 146.4 to y(2) = 201.6, centred on x 12.5.
        EXPECT_TRUE(surfaceRenderNear(image, 12, 170, QColor(255, 0, 0)));
        EXPECT_EQ(inked(image, 0, 199, 120, 144), 0);  // the flat end does not grow up
        EXPECT_EQ(inked(image, 0, 199, 203, 219), 0);  // nor down
        EXPECT_GT(inked(image, 0, 30, 148, 150), 0);
        EXPECT_GT(inked(image, 0, 30, 199, 200), 0);
        if (lineWidth == 1) {
            EXPECT_EQ(inked(image, 15, 30, 120, 219), 0);  // a one-point stick
        }
    }
}

TEST(KlineSurfaceRender, OverlaidIndexIsAnchoredToTheFirstOpen) {
    SurfaceChart s;
    FxtModel& m = s.model;
    s.bars({{{2, 8, 1, 6, 0}}, {{6, 8, 1, 2, 0}}});
    m.m_bdynaMode = true;
    m.currInfo->zscode_fxt = QStringLiteral("000001");
    m.currInfo->zssetcode_fxt = 1;
    for (const Analyse_Unit& b : m.m_AnalyseData) {
        Analyse_Unit lay = b;
        lay.openp = 100;
        lay.closep = 110;
        lay.highp = 120;
        lay.lowp = 90;
        m.m_AnalyseData_LayZs.push_back(lay);
    }
    s.surface.settings.m_nautolayType_fxt = 1;
    s.surface.state.layPeriod = true;
    const QImage image = s.render();
    // Its base 100 is the stock's first open 2: 110 is drawn at 2.2 (y 78)
    // and 100 at 2.0 (y 80), over the stock's own candle.
    const QColor overlay = s.surface.colours.PZDJSZ_FxtDjColor1;
    EXPECT_EQ(image.pixelColor(16, 79), overlay);
    EXPECT_EQ(image.pixelColor(16, 75), s.surface.colours.HQ_KPCOLOR);
    EXPECT_EQ(image.pixelColor(56, 79), overlay);  // over the falling candle too
    // Without the overlay setting only the candles show.
    s.surface.settings.m_nautolayType_fxt = 0;
    EXPECT_EQ(s.render().pixelColor(16, 79), s.surface.colours.HQ_KPCOLOR);
}

TEST(KlineSurfaceRender, NetValuesAreDotsAndAClosingLine) {
    SurfaceChart s;
    s.bars({{{2, 8, 1, 6, 0}}, {{6, 8, 1, 2, 0}}});
    s.surface.state.bjzflag = true;
    const QImage image = s.render();
    const QColor up = s.surface.colours.HQ_KPCOLOR;
    EXPECT_EQ(image.pixelColor(12, 40), up);     // the close of 6
    EXPECT_EQ(image.pixelColor(16, 60), kBack);  // no body
    EXPECT_EQ(image.pixelColor(12, 85), kBack);  // no wick
    EXPECT_GT(inked(image, 30, 34, 55, 65), 0);  // the line between the closes
}

TEST(KlineSurfaceRender, CostLineIsDashed) {
    SurfaceChart s;
    s.bars({{{2, 8, 1, 6, 0}}});
    s.surface.settings.m_bjymm_cbx = true;
    s.surface.state.ownTrades = QVariantMap{{QStringLiteral("cccbj"), 5.0}};
    const QImage image = s.render();
    const QColor cost = s.surface.colours.GGKEX_CbxColor;
    int on = 0, off = 0;
    for (int x = 110; x < 190; ++x) (nearRow(image, x, 50, cost) ? on : off) += 1;
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 10);
    // Out of the price range: no line.
    s.surface.state.ownTrades = QVariantMap{{QStringLiteral("cccbj"), 50.0}};
    EXPECT_EQ(inked(s.render(), 110, 190, 0, 99), 0);
}

TEST(KlineSurfaceRender, DrawKinds) {
    SurfaceChart s;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.bottomLine(0, 0, 10, {});
    std::vector<zb_Unit>& d = s.model.m_ZbData;
    const auto fresh = [&] {
        d.assign(2, zb_Unit{});
        s.surface.seriesChanged();
    };
    {
        SCOPED_TRACE("candles of four values");
        fresh();
        d[0].SetKValue(1, 8, 2, 1, 6);  // rising, y 164.8 to 201.6
        EXPECT_EQ(s.render().pixelColor(12, 180), s.surface.colours.HQ_KPCOLOR);
    }
    {
        SCOPED_TRACE("a rectangle in thousandths");
        fresh();
        d[0].SetRectRelValue(1, 100, 100, 500, 500, 0x00FF00);
        const QImage image = s.render();
        EXPECT_EQ(image.pixelColor(60, 150), QColor(0, 255, 0));
        EXPECT_EQ(image.pixelColor(140, 150), kBack);
    }
    {
        SCOPED_TRACE("one fixed text per line");
        fresh();
        d[0].SetTextValue_Fix(1, 0.1f, 1, "AB", 0.1f, 0);  // at a tenth across and down
        d[1].SetTextValue_Fix(1, 0.7f, 1, "CD", 0.7f, 0);
        const QImage image = s.render();
        EXPECT_GT(inked(image, 21, 45, 132, 148), 0);
        EXPECT_EQ(inked(image, 141, 170, 190, 210), 0);
    }
    {
        SCOPED_TRACE("a slope line");
        fresh();
        s.model.m_DrawNum = 5;
        s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
        d.assign(5, zb_Unit{});
        d[0].SetSLValue(1, 1, 2, 4, 0);  // from 2 up by 1 a bar, forward
        const QImage image = s.render();
        // Dashes a bar long: from slot 0 to 1, then from 2 to 3.
        EXPECT_GT(inked(image, 20, 44, 180, 205), 0);
        EXPECT_EQ(inked(image, 60, 84, 120, 219), 0);
        EXPECT_GT(inked(image, 100, 124, 160, 190), 0);
    }
}

TEST(KlineSurfaceRender, ImagesAreLookedUpOnlyByPlainNames) {
    SurfaceChart s;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.bottomLine(0, 0, 10, {});
    QStringList asked;
    QImage icon(6, 6, QImage::Format_ARGB32);
    icon.fill(QColor(0, 255, 0));
    s.surface.skinImage = [&](const QString& folder, const QString& name) {
        asked << folder + QLatin1Char('/') + name;
        return icon;
    };
    std::vector<zb_Unit>& d = s.model.m_ZbData;
    struct Case {
        const char* name;
        bool looked;
    } const cases[] = {{"bg_1", true}, {"../../etc/x", false},
                       {"a b", false}, {"", false},
                       {"x/y", false}, {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        d.assign(2, zb_Unit{});
        d[0].SetGbkValue(1, 1, c.name, 0, 0, 0, 0);
        s.surface.seriesChanged();
        const QImage image = s.render();
        EXPECT_EQ(asked,
                  c.looked ? QStringList{QStringLiteral("ZbIcons/") + QString::fromLatin1(c.name)} : QStringList{});
        // The image of a plain name is drawn centred on the pane at its size.
        EXPECT_EQ(image.pixelColor(100, 170) == QColor(0, 255, 0), c.looked);
    }
    // Icons are named by their type and drawn centred on their value.
    asked.clear();
    d.assign(2, zb_Unit{});
    d[1].SetIconValue(1, 5, 1, 3);
    s.surface.seriesChanged();
    const QImage image = s.render();
    EXPECT_EQ(asked, QStringList{QStringLiteral("ZbIcons/zb_icon_03")});
    EXPECT_EQ(image.pixelColor(52, 174), QColor(0, 255, 0));
}

namespace {

// Bars of every height from three pixels at positions between pixel
// centres (eighths of a pixel off the half), apart from each other, drawn
// through a batch or one QPainter call a mark: wicks, feet, solid and
// hollow bodies. Bodies at least three pixels either way are where the
// batch's own rule for smaller ones does not apply.
QImage drawnBars(bool batched) {
    QImage image(600, 160, QImage::Format_RGB32);
    image.fill(kBack);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor up(230, 40, 40), down(20, 160, 60), back(255, 255, 255);
    QPen pen(up, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    kiv::charts::FxtSurfaceBatch batch(p, 0.75);
    unsigned seed = 99;
    const auto eighths = [&seed](unsigned n) {
        seed = seed * 1103515245 + 12345;
        return ((seed >> 8) % n) / 8.0 + 1.0 / 16;
    };
    for (int i = 0; i < 70; ++i) {
        const double x = 4 + 8 * i + eighths(8), top = 10 + eighths(800), bottom = top + 3 + eighths(300);
        const double h = 1.5 + eighths(8);
        const QColor& c = i % 3 ? up : down;
        const QRectF body(x - h, top, 2 * h, bottom - top);
        const QLineF wick(x, top - 6, x, top), foot(x - h, bottom + 3, x + h, bottom + 3);
        const bool hollow = i % 2;
        if (batched) {
            batch.line(c, wick);
            batch.line(c, foot);
            batch.body(hollow ? back : c, c, body);
            continue;
        }
        pen.setColor(c);
        p.setPen(pen);
        p.drawLine(wick);
        p.drawLine(foot);
        p.fillRect(body, hollow ? back : c);
        p.setBrush(Qt::NoBrush);
        // The outline stands on the fill's edge pixels; a body thinner than
        // a pixel is outlined where it lies.
        const double inX = body.width() >= 1 ? 0.5 : 0, inY = body.height() >= 1 ? 0.5 : 0;
        p.drawRect(body.adjusted(inX, inY, -inX, -inY));
    }
    batch.flush();
    return image;
}

}  // namespace

// The batch writes bars at least three pixels wide and tall straight into
// the image's pixels: the picture is the one QPainter draws mark by mark.
TEST(KlineSurfaceRender, BatchedBarsMatchPainterMarks) {
    const QImage batched = drawnBars(true), painted = drawnBars(false);
    EXPECT_TRUE(batched == painted);
    EXPECT_GT(inked(batched, 0, batched.width() - 1, 0, batched.height() - 1), batched.width() * batched.height() / 20);
}

// A pane's lines drawn from the values the model keeps beside its records
// come out as those drawn from the records themselves.
TEST(KlineSurfaceRender, KeptLineValuesDrawAsTheRecords) {
    const struct {
        const char* name;
        int style;
        bool user;
        std::initializer_list<float> values;
    } cases[] = {
        {"a plain line", 0, false, {2, 7, 4, 9, 1}},
        {"a plain line with a gap", 0, false, {2, kNoValue, 4, 9, 1}},
        {"a user formula's line broken at its gap", 0, true, {2, 7, kNoValue, 9, 1}},
        {"colour sticks", 2, false, {5, -5, 0, kNoValue, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceChart s;
        FxtModel& m = s.model;
        s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 2, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 2, 0}}, {{2, 3, 1, 3, 0}}});
        s.bottomLine(c.style, -10, 10, c.values, c.user);
        // The range search keeps the values of the shown pane's lines.
        m.setFormulaLookup([&](int index) -> std::optional<FxtFormulaTraits> {
            if (index != 1) return std::nullopt;
            return FxtFormulaTraits{"TEST", 1, 0, {c.style}};
        });
        m.CalcMaxMin();
        ASSERT_NE(m.lineValues(m.m_ZbData, 1), nullptr);
        const QImage fromKept = s.render();
        // The same records in another buffer have no kept values.
        std::vector<zb_Unit> other = m.m_ZbData;
        m.m_ZbData.swap(other);
        ASSERT_EQ(m.lineValues(m.m_ZbData, 1), nullptr);
        const QImage fromRecords = s.render();
        EXPECT_TRUE(fromKept == fromRecords);
        EXPECT_GT(inked(fromKept, 0, 199, 120, 219), 20);
    }
}
