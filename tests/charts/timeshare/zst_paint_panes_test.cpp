// Indicator panes: the value mode by formula name, each draw style as the
// recorder keeps it, a pane without a formula record, and rendered pixels
// of sticks and dotted lines.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ZstPanesSupport.h"
#include "formula/indexinfo.h"

namespace {

using namespace zsttest;

// MACD expects mode 1 and KDJ, standing for the other names, mode 2. The mode decides how a value
// becomes a height, so the same -1 lands on different rows of the pane.
TEST(ZstPaintPanes, MacdMapsItsValuesInModeOne) {
    for (const char* name : {"MACD", "KDJ"}) {
        SCOPED_TRACE(name);
        Panes f;
        f.show(name, 0, {1, -1, 0.5f});
        f.draw();
        const auto s = f.strokes();
        ASSERT_EQ(s.size(), 1u);
        const auto pts = s.front()->polylines().front();
        ASSERT_EQ(pts.size(), 3u);
        const int mode = std::string(name) == "MACD" ? 1 : 2;
        EXPECT_FLOAT_EQ(pts[1].y(), f.model().getZBYPos(-1, mode, 1));
        // Without this the height check above could pass with the wrong mode, as both modes might
        // place -1 on the same row.
        EXPECT_NE(f.model().getZBYPos(-1, 1, 1), f.model().getZBYPos(-1, 2, 1));
    }
}

TEST(ZstPaintPanes, VolumeSticksFollowThePriceMove) {
    Panes f;
    // Five values and, beside them, five prices. The price moves choose the colours: 10 to 9 is a
    // fall, 9 to 9 no change, 9 to 9.5 a rise, and the first bar, with no earlier price in the
    // list, takes the up colour.
    f.show("KDJ", kLineStyleVolStick, {1, 1, 1, 1, 0}, {10, 9, 9, 9.5f, 10});
    f.draw();
    std::vector<QColor> colours;
    for (const ZstPrimitive* p : f.strokes()) colours.push_back(p->state.stroke);
    const QColor up = qcolour(f.cfg.HQ_KPCOLOR), down = qcolour(f.cfg.HQ_KNCOLOR2),
                 level = qcolour(f.cfg.HQ_LEVELCOLOR);
    // The last value is below the smallest volume: no stick.
    EXPECT_EQ(colours, (std::vector<QColor>{up, down, level, up}));
}

TEST(ZstPaintPanes, ColourSticksStandOnTheZeroLine) {
    Panes f;
    f.show("MACD", kLineStyleColorStick, {1, -0.5f});
    f.draw();
    const auto s = f.strokes();
    // Two values give three strokes because the zero line is recorded too. It comes first, so the
    // sticks start at index 1.
    ASSERT_EQ(s.size(), 3u);
    const double y0 = f.model().getZBYPos(0, 1, 1);
    EXPECT_EQ(s[0]->state.stroke, qcolour(f.cfg.HQ_AXISCOLOR));
    EXPECT_EQ(s[1]->state.stroke, qcolour(f.cfg.HQ_KPCOLOR));
    EXPECT_EQ(s[2]->state.stroke, qcolour(f.cfg.HQ_KNCOLOR2));
    for (int k : {1, 2}) EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(k)]->vertices.front().at.y(), y0);
    // Heights grow downwards on the canvas, so a smaller y means higher on the pane: the stick of
    // value 1 ends above the zero line and the one of -0.5 below it.
    EXPECT_LT(s[1]->vertices.back().at.y(), y0);  // up from zero
    EXPECT_GT(s[2]->vertices.back().at.y(), y0);
}

TEST(ZstPaintPanes, DrawStylesByLine) {
    struct Row {
        const char* name;
        int style;
        std::size_t strokes;       // strokes for three present values
        std::size_t subpaths;      // subpaths of the first stroke
        std::vector<double> dash;  // dash of the first stroke
    };
    // A style can split its work in two ways. Crosses give one stroke per value, with both arms as
    // subpaths of it, while connected sticks need five strokes for three values, each count being
    // checked on its own.
    for (const Row& r : {Row{"crosses", 7, 3, 2, {}}, Row{"dotted line", kLineStyleDotLine, 2, 1, {3}},
                         Row{"circle dots", 6, 3, 1, {}}, Row{"connected sticks", 5, 5, 1, {}},
                         Row{"no draw", kLineStyleNoDraw, 0, 0, {}}}) {
        SCOPED_TRACE(r.name);
        Panes f;
        f.show("KDJ", r.style, {1, 0.5f, 1.5f});
        f.draw();
        const auto s = f.strokes();
        ASSERT_EQ(s.size(), r.strokes);
        // The style that draws nothing leaves no first stroke to look at, so its row ends here.
        if (s.empty()) continue;
        EXPECT_EQ(s.front()->polylines().size(), r.subpaths);
        EXPECT_EQ(s.front()->state.dash, r.dash);
    }
    // The dotted line leaves solid lines behind it.
    Panes f;
    f.show("KDJ", kLineStyleDotLine, {1, 0.5f});
    // The dash belongs to the canvas state, not to one stroke, so it would carry over into
    // whatever is drawn next. The painter is called directly for this one pane, and the state is
    // read right after it.
    auto p = f.painter();
    p.drawZb(1);
    EXPECT_TRUE(f.canvas.state().dash.empty());
}

TEST(ZstPaintPanes, GapsBridgeUnlessTheFormulaBreaksThem) {
    // Type 0 joins the values on either side of a gap, type 15 does not. With 1, NAN, 1.5 the
    // first gives one line of two points, from bar 0 to bar 2.
    for (int type : {0, 15}) {
        SCOPED_TRACE(type);
        Panes f;
        f.show("KDJ", 0, {1, NAN, 1.5f});
        // The record is changed between show, which puts the formula in the pane, and draw, which
        // has to see the new type.
        f.base.engine.GetFormula(f.model().m_nmidzbindex)->nType = static_cast<uint8_t>(type);
        f.base.engine.GetFormula(f.model().m_nmidzbindex)->aLine[0].nLineWidth = 1;
        f.draw();
        const auto s = f.strokes();
        if (type == 15) {
            EXPECT_TRUE(s.empty());  // two lone points: no segment
        } else {
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ(s.front()->polylines().front().size(), 2u);
        }
    }
}

TEST(ZstPaintPanes, PaneWithoutAFormulaRecordDrawsNothing) {
    Panes f;
    f.show("KDJ", 0, {1, 2});
    // The values stay in the pane and only the index stops matching a formula, so this covers the
    // lookup and not an empty pane. The canvas must stay wholly empty, without even a label.
    f.model().m_nmidzbindex = 999;
    f.draw();
    EXPECT_TRUE(f.canvas.primitives().empty());
}

// Rendered through QPainter: a stick's ends do not grow with its width,
// and a dotted line leaves gaps.
TEST(ZstPaintPanes, RenderedSticksAndDots) {
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read below.
        QPainter painter(&image);
        kiv::charts::ZstPainterCanvas canvas(painter);
        canvas.setColour(Qt::red);
        canvas.setLineWidth(3);
        // With a width of 3, ends that grew by half the width would reach y 8.5 and 21.5, which
        // touches the pixel rows 8 and 21 checked below.
        canvas.strokeLine({10, 10}, {10, 20});
        canvas.setColour(Qt::blue);
        canvas.setLineWidth(1);
        canvas.setDash({3});
        // Row 30 has its centre at 30.5, so a line of width 1 covers that row exactly and its
        // pixels take the full colour.
        canvas.strokeLine({20, 30.5}, {56, 30.5});
    }
    EXPECT_EQ(image.pixelColor(10, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 21), QColor(Qt::white));
    int blue = 0, white = 0;
    for (int x = 20; x < 56; ++x) (image.pixelColor(x, 30) == QColor(Qt::blue) ? blue : white)++;
    // The line is 36 long and a dash of 3 is followed by a gap of 3. That makes six rounds, so 18
    // blue and 18 white pixels, with 2 to spare for how the ends round.
    EXPECT_NEAR(blue, 18, 2);
    EXPECT_NEAR(white, 18, 2);
}

}  // namespace

namespace {

std::vector<const ZstPrimitive*> fills(const ZstRecordingCanvas& c) { return ofKind(c, ZstPrimitive::Fill); }

TEST(ZstPaintPanes, BandsSplitWhereTheirLinesCross) {
    Panes f;
    // The formula's colours hold red in the lowest byte and blue in the third, the reverse of the
    // usual RRGGBB, so 0x0000FF is red.
    const std::uint32_t red = 0x0000FF, blue = 0xFF0000;
    // Value1 above value2 at bar 0, below at bar 1: they cross between.
    showKind(f, 2, [&](zb_Unit& u, int i) {
        const float a = i == 0 ? 1.5f : -1.5f, b = i == 0 ? -1.5f : 1.5f;
        // The last two arguments come out as 1.5 and -1.5 at both bars, the upper and the lower
        // value, while the two lines themselves change places.
        u.SetBandValue(1, a, red, b, blue, i == 0 ? a : 1.5f, i == 0 ? b : -1.5f);
    });
    f.draw();
    const auto f2 = fills(f.canvas);
    // Bar 0: one quadrilateral of zero width; bar 1: two triangles.
    ASSERT_EQ(f2.size(), 3u);
    EXPECT_EQ(f2[1]->vertices.size(), 4u);  // three corners and the close
    EXPECT_NE(f2[1]->state.fill, f2[2]->state.fill);
    // The test leaves open which triangle comes first, so the two colours go into a set. QColor
    // has no order of its own, hence the comparison by rgba.
    const std::set<QColor, bool (*)(const QColor&, const QColor&)> seen(
        {f2[1]->state.fill, f2[2]->state.fill}, [](const QColor& a, const QColor& b) { return a.rgba() < b.rgba(); });
    EXPECT_EQ(seen.count(QColor(255, 0, 0)), 1u);
    EXPECT_EQ(seen.count(QColor(0, 0, 255)), 1u);
    // The crossing point lies between the two bars.
    const double xc = f2[1]->vertices[2].at.x();
    const auto g = f.painter().geometry();
    EXPECT_GT(xc, g.L + g.A + 1 - 1e-9);
    EXPECT_LT(xc, g.L + g.A + std::max(1.0, g.w) + 1e-9);
}

TEST(ZstPaintPanes, RelativeRectangleCoversTheMiddle) {
    Panes f;
    showKind(f, 1, [](zb_Unit& u, int) { u.SetRectRelValue(1, 100, 100, 900, 900, 0x00FF00); });
    f.draw();
    const auto r = fills(f.canvas);
    ASSERT_EQ(r.size(), 1u);
    const kiv::charts::FxtRect pane = f.model().GetZbRect(1);
    const auto g = f.painter().geometry();
    // The corners are thousandths of the pane: 100 to 900 starts at 0.1 and spans 0.8 of its size.
    // Across, they count from the left edge of the bars, g.L + g.A, and not from the pane's x.
    EXPECT_NEAR(r[0]->rect.left(), g.L + g.A + pane.width * 0.1, 1e-3);
    EXPECT_NEAR(r[0]->rect.width(), pane.width * 0.8, 1e-3);
    EXPECT_NEAR(r[0]->rect.top(), pane.y + pane.height * 0.1, 1e-3);
    EXPECT_NEAR(r[0]->rect.height(), pane.height * 0.8, 1e-3);
    EXPECT_EQ(r[0]->state.fill, QColor(0, 255, 0));
}

TEST(ZstPaintPanes, BackgroundsFillOrShadeThePane) {
    struct Row {
        std::uint32_t c1, c2;
        float flag;
        int kind;  // -1 nothing, else the primitive kind
    };
    // Equal colours give a plain fill and different ones a gradient. Nothing is painted when the
    // flag is 0, nor when both colours are 0 even though the flag is set.
    for (const Row r :
         {Row{0x0000FF, 0x0000FF, 1, ZstPrimitive::Fill}, Row{0x0000FF, 0xFF0000, 1, ZstPrimitive::Gradient},
          Row{0x0000FF, 0xFF0000, 0, -1}, Row{0, 0, 1, -1}}) {
        SCOPED_TRACE(r.c2);
        Panes f;
        showKind(f, 2, [&](zb_Unit& u, int) { u.SetGbkValue(1, r.flag, "", r.c1, r.c2, 0, 0); });
        f.draw();
        std::vector<const ZstPrimitive*> painted;
        for (const ZstPrimitive& p : f.canvas.primitives()) {
            if (p.kind == ZstPrimitive::Fill || p.kind == ZstPrimitive::Gradient) painted.push_back(&p);
        }
        if (r.kind < 0) {
            EXPECT_TRUE(painted.empty());
            continue;
        }
        // Both bars carry the background, yet it is painted once. A second layer would show up
        // here as a second primitive.
        ASSERT_EQ(painted.size(), 1u);
        EXPECT_EQ(painted[0]->kind, r.kind);
        const kiv::charts::FxtRect pane = f.model().GetZbRect(1);
        EXPECT_NEAR(painted[0]->rect.height(), pane.height, 1e-3);
        if (r.kind == ZstPrimitive::Gradient) {
            EXPECT_EQ(painted[0]->from, QColor(255, 0, 0));
            EXPECT_EQ(painted[0]->to, QColor(0, 0, 255));
        }
    }
}

TEST(ZstPaintPanes, StickWidthsAndFills) {
    struct Row {
        float width;
        int emptype;
        int kind;
        double across;  // width of what is drawn (0 for a line)
    };
    // A width of 8 is drawn 3.256 across, filled for emptype 0 and outlined for emptype 1. A width
    // of 0 gives a plain line, whose recorded rectangle has no width.
    for (const Row r : {Row{8, 0, ZstPrimitive::Fill, 3.256}, Row{8, 1, ZstPrimitive::Stroke, 3.256},
                        Row{0, 0, ZstPrimitive::Stroke, 0}}) {
        SCOPED_TRACE(r.width);
        Panes f;
        showKind(f, 1, [&](zb_Unit& u, int) { u.SetStickValue(1, 1, -1, 1, r.emptype, r.width); });
        f.draw();
        std::vector<const ZstPrimitive*> drawn;  // the scale labels aside
        for (const ZstPrimitive& p : f.canvas.primitives()) {
            if (p.kind != ZstPrimitive::Text) drawn.push_back(&p);
        }
        ASSERT_EQ(drawn.size(), 1u);
        const ZstPrimitive& p = *drawn.front();
        EXPECT_EQ(p.kind, r.kind);
        EXPECT_NEAR(p.rect.width(), r.across, 1e-3);
    }
}

// Rendered: a gradient background runs from its top colour to its bottom
// colour inside the pane only.
TEST(ZstPaintPanes, RenderedGradientEnds) {
    QImage image(40, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        kiv::charts::ZstPainterCanvas canvas(painter);
        canvas.fillGradient(QRectF(0, 10, 40, 80), QColor(255, 0, 0), QColor(0, 0, 255), true);
    }
    // Rows 11 and 88 lie just inside the gradient, which covers rows 10 to 89. Row 11 is about 2%
    // of the way down, so red has only dropped to about 250 and 240 leaves room for rounding.
    EXPECT_GT(image.pixelColor(20, 11).red(), 240);
    EXPECT_GT(image.pixelColor(20, 88).blue(), 240);
    EXPECT_EQ(image.pixelColor(20, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 95), QColor(Qt::white));
}

}  // namespace

namespace {

std::vector<const ZstPrimitive*> lines(const ZstRecordingCanvas& c) { return ofKind(c, ZstPrimitive::Stroke); }

TEST(ZstPaintPanes, SlopeLinesByDirection) {
    struct Row {
        const char* name;
        float slope, len, direct;
        std::size_t strokes;
    };
    // Ten bars, the anchor at bar 4.
    for (const Row& r :
         {Row{"sloped forward: anchor-1, 2-3, 4-5 (bars 5 to 9)", 0.1f, 5, 0, 3},
          Row{"sloped backward to bar 0: anchor-1, 2-3", 0.1f, 10, 1, 2}, Row{"vertical both ways", 10000, 20, 2, 2},
          Row{"horizontal forward", 0, 30, 0, 1}, Row{"direction 3 draws nothing", 0.1f, 5, 3, 0}}) {
        SCOPED_TRACE(r.name);
        Panes f;
        // Only bar 4 has a value other than 0 and so anchors a line; slope, length and direction
        // are given at each bar.
        showKind(f, 10, [&](zb_Unit& u, int i) { u.SetSLValue(1, r.slope, i == 4 ? -1.0f : 0.0f, r.len, r.direct); });
        f.draw();
        const auto s = lines(f.canvas);
        ASSERT_EQ(s.size(), r.strokes);
        const auto g = f.painter().geometry();
        for (const ZstPrimitive* p : s) {
            const auto pts = p->polylines().front();
            ASSERT_EQ(pts.size(), 2u);
            if (r.slope == 10000) {
                EXPECT_EQ(pts[0].x(), pts[1].x());
            }
            if (r.slope == 0) {
                EXPECT_EQ(pts[0].y(), pts[1].y());
            }
        }
        if (r.slope == 0.1f && r.direct == 0) {
            // The dashes follow the bars: the first runs from the anchor to bar 5.
            EXPECT_NEAR(s[0]->polylines().front()[1].x(), g.L + g.A + std::max(1.0, 5 * g.w), 1e-6);
        }
    }
}

TEST(ZstPaintPanes, CandlesByType) {
    struct Row {
        int type;
        float open, close;
        std::size_t subpaths;  // of the first stroke
        bool hollow;
    };
    for (const Row r :
         {Row{2, 0, 1, 3, false}, Row{1, 0, 1, 2, true}, Row{0, 0, 1, 2, false}, Row{0, 0.5f, 0.5f, 1, false}}) {
        SCOPED_TRACE(r.type);
        Panes f;
        // The candle type is a user setting and not part of the bar's values, so it is set before
        // the pane is drawn.
        f.custom().setNklinetype(r.type);
        // The order is high, open, low, close. The bar reaches from -1.5 to 1.5 with the body
        // between 0 and 1, or flat at 0.5 in the last row, which leaves a single subpath and takes
        // the level colour.
        showKind(f, 1, [&](zb_Unit& u, int) { u.SetKValue(1, 1.5f, r.open, -1.5f, r.close); });
        f.draw();
        const auto s = lines(f.canvas);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s[0]->polylines().size(), r.subpaths);
        const QColor expected = r.open == r.close ? qcolour(f.cfg.HQ_LEVELCOLOR) : qcolour(f.cfg.HQ_KPCOLOR);
        EXPECT_EQ(s[0]->state.stroke, expected);
        // A hollow body is one filled with the background colour. The comparison works both ways,
        // so the other rows must not have that fill.
        EXPECT_EQ(s[0]->state.fill == qcolour(f.cfg.HQ_BACKCOLOR), r.hollow);
    }
}

}  // namespace

namespace {

// Rendered through QPainter over ten minutes a day: a band is red on one
// side of its crossing and blue on the other; a rectangle of 100 to 900
// thousandths covers the middle of the pane and not its edges.
TEST(ZstPaintPanes, RenderedBandAndRectangle) {
    const auto render = [](Panes& f) {
        QImage image(800, 600, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        kiv::charts::ZstPainterCanvas canvas(painter);
        // Only this one pane is drawn on the white image, so the colours sampled later come from
        // its formula and not from the rest of the chart.
        ZstPainter(f.model(), canvas, f.sessions, f.style).drawZb(1);
        return image;
    };
    Panes band;
    // Few minutes in the day make each bar wide, which leaves room to sample on both sides of the
    // crossing.
    band.sessions.minutes = 10;
    const std::uint32_t red = 0x0000FF, blue = 0xFF0000;
    showKind(band, 2, [&](zb_Unit& u, int i) {
        const float a = i == 0 ? 1.5f : -1.5f, b = -a;
        u.SetBandValue(1, a, red, b, blue, 1.5f, -1.5f);
    });
    const QImage bands = render(band);
    const auto g = band.painter().geometry();
    const double xPrev = g.L + g.A + 1, xCur = g.L + g.A + g.w;
    const int y0 = static_cast<int>(band.model().getZBYPos(0, 2, 1));
    // The lines cross halfway at value 0, so both samples are taken at that height. At 15% of the
    // way the lines are at 1.05 and -1.05 with the sample well between them, and at 85% they have
    // changed places.
    EXPECT_EQ(bands.pixelColor(static_cast<int>(xPrev + 0.15 * (xCur - xPrev)), y0), QColor(Qt::red));
    EXPECT_EQ(bands.pixelColor(static_cast<int>(xCur - 0.15 * (xCur - xPrev)), y0), QColor(Qt::blue));

    Panes rect;
    showKind(rect, 1, [](zb_Unit& u, int) { u.SetRectRelValue(1, 100, 100, 900, 900, 0x00FF00); });
    const QImage rects = render(rect);
    const kiv::charts::FxtRect p = rect.model().GetZbRect(1);
    const auto gr = rect.painter().geometry();
    const double left = gr.L + gr.A;
    // Takes fractions of the pane and measures across from the left edge of the bars, as the
    // rectangle does, so 0.12 is just inside its edge at 0.1 and 0.05 is outside.
    const auto at = [&](double fx, double fy) {
        return rects.pixelColor(static_cast<int>(left + fx * p.width), static_cast<int>(p.y + fy * p.height));
    };
    EXPECT_EQ(at(0.5, 0.5), QColor(0, 255, 0));
    EXPECT_EQ(at(0.12, 0.12), QColor(0, 255, 0));
    // Outside the rectangle the pixel only has to differ from its green, so other marks of the
    // pane may lie there.
    EXPECT_NE(at(0.05, 0.5), QColor(0, 255, 0));
    EXPECT_NE(at(0.5, 0.05), QColor(0, 255, 0));
    EXPECT_NE(at(0.95, 0.5), QColor(0, 255, 0));
}

}  // namespace
