// The series as the recorder keeps them: the price line's opening segment,
// five-day joins, the end of a walk, lead bars, auction points and the
// colours of volume bars.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ZstPaintSupport.h"

namespace {

using namespace zsttest;

// Stages one recorded minute chart for the tests: each test changes the model, calls paint(), then
// searches the primitives on the canvas. Nothing is rasterised here, so positions can be compared
// to a small fraction of a pixel.
struct Series : PaintFixture {
    Series() : PaintFixture(1) {
        classic();
        // Each series colour gets its own number, because the tests tell strokes apart by colour
        // alone. Two equal numbers would mix their primitives in strokedIn().
        cfg.HQ_NOWLINECOLOR = ref(101);
        cfg.HQ_JUNXIANCOLOR = ref(102);
        cfg.HQ_KPCOLOR = ref(103);
        cfg.HQ_KNCOLOR2 = ref(104);
        cfg.HQ_AXISCOLOR = ref(105);
        cfg.GGK_AxisColor2 = ref(106);
        cfg.HQ_FXTHERIALPHA = 0.4f;
        sessions.minutes = 240;
        model().currInfo = quote(QStringLiteral("600000"), 1, 10);
        // The range lies evenly around 10, the price given to quote(), so the prices near 10 used
        // below stay well inside the pane.
        model().m_dMaxPrice = 10.5f;
        model().m_dMinPrice = 9.5f;
        model().m_dMaxVol = 1000;
        model().dataFlag = true;
    }
    void set(const std::vector<float>& prices) { model().m_MinuteData = minutes(prices); }
    void paint() { painter().series(); }
    // Takes only the first stroke in the colour and splits it into its connected runs. A colour
    // that was never stroked gives an empty list, so a test can assert on the size before it reads
    // a point.
    std::vector<std::vector<QPointF>> line(const _EKIVCOLORREF& c) {
        const auto prims = strokedIn(canvas, qcolour(c));
        return prims.empty() ? std::vector<std::vector<QPointF>>{} : prims.front()->polylines();
    }
    // Goes through the model's own mapping, so the tests check which price a point stands for and
    // not the scaling itself.
    double y(float price) { return model().getYFromValue(price, 1); }
};

// The segment needs both an opening price and volume in the first minute. With 10.2 and 100 the
// line has four points, starting at x 5 on the height of 10.2; without either one it has three and
// starts at minute 0.
TEST(ZstPaintSeries, PriceLineOpeningSegment) {
    struct Row {
        const char* name;
        float open;
        std::uint32_t firstVolume;
        bool opening;
    };
    for (const Row r : {Row{"opening price and a traded first minute", 10.2f, 100, true},
                        Row{"no opening price", 0, 100, false}, Row{"first minute without volume", 10.2f, 0, false}}) {
        SCOPED_TRACE(r.name);
        Series s;
        s.set({10, 10.1f, 10.3f});
        s.model().m_MinuteData[0].nowvol = r.firstVolume;
        s.model().currInfo->openP = r.open;
        s.paint();
        const auto lines = s.line(s.cfg.HQ_NOWLINECOLOR);
        // One run means that the opening segment is joined to the minutes and not stroked as a
        // piece of its own.
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<QPointF>& pts = lines.front();
        const auto g = s.painter().geometry();
        // Index of minute 0 within the run: 1 behind an opening point, otherwise 0.
        std::size_t k = 0;
        if (r.opening) {
            EXPECT_NEAR(pts[0].x(), 5, 1e-6);
            EXPECT_NEAR(pts[0].y(), s.y(10.2f), 1e-4);
            k = 1;
        }
        ASSERT_EQ(pts.size(), k + 3);
        EXPECT_NEAR(pts[k].x(), 6, 1e-6);
        EXPECT_NEAR(pts[k].y(), s.y(10), 1e-4);
        EXPECT_NEAR(pts[k + 2].x(), g.x(2), 1e-6);
    }
}

// Three days of four minutes, 12 in all. Minutes 4 and 8 open the second and third day and are
// left out, so each line has ten points: minute 0 at x 6, then minutes 1 to 3, 5 to 7 and 9 to 11.
TEST(ZstPaintSeries, FiveDayLinesSkipEachDaysFirstMinute) {
    Series s;
    s.model().m_bduorzst = true;
    s.model().m_5zstans.jyminlen = 4;
    s.model().m_5zstans.num = 12;
    s.set(std::vector<float>(12, 10.1f));
    s.paint();
    const auto g = s.painter().geometry();
    // The axis has room for five days of four minutes even though only three are filled.
    ASSERT_NEAR(g.N, 20, 1e-9);
    for (const _EKIVCOLORREF& c : {s.cfg.HQ_NOWLINECOLOR, s.cfg.HQ_JUNXIANCOLOR}) {
        const auto lines = s.line(c);
        // The days are joined into one run; a break at a day's edge would give three.
        ASSERT_EQ(lines.size(), 1u);
        std::vector<double> xs;
        for (const QPointF& p : lines.front()) xs.push_back(p.x());
        std::vector<double> expected = {6};
        for (int i = 1; i < 12; ++i) {
            if (i % 4) expected.push_back(g.x(i));
        }
        ASSERT_EQ(xs.size(), expected.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-6);
    }
}

// The price and the average are walked separately. The NaN price of minute 2 leaves minutes 0 and
// 1 on the price line, and the usable prices of minutes 3 and 4 are not picked up again. The
// average still uses minute 2 and ends at its own NaN in minute 3.
TEST(ZstPaintSeries, WalkEndsAtTheFirstUnusablePoint) {
    Series s;
    s.set({10, 10.1f, 10.2f, 10.3f, 10.4f});
    s.model().m_MinuteData[2].now = NAN;
    s.model().m_MinuteData[3].average = NAN;
    s.model().m_MinuteData[1].average = 0;  // skipped, not an end
    s.paint();
    const auto price = s.line(s.cfg.HQ_NOWLINECOLOR);
    ASSERT_EQ(price.size(), 1u);
    EXPECT_EQ(price.front().size(), 2u);
    const auto average = s.line(s.cfg.HQ_JUNXIANCOLOR);
    ASSERT_EQ(average.size(), 1u);
    EXPECT_EQ(average.front().size(), 2u);  // minutes 0 and 2
}

// The largest lead sets the scale and reaches a third of the way from the middle of the pane to
// its edge. Here that is 0.0002, so the bar of -0.0001 reaches half as far, on the other side of
// the middle.
TEST(ZstPaintSeries, LeadBarsGrowByTheSignOfTheLead) {
    Series s;
    s.model().currInfo = quote(QStringLiteral("000001"), 1, 10);
    s.model().currInfo->zsflag = 1;
    s.set({10, 10, 10, 10});
    s.model().m_MinuteData[0].lead = 0.0002f;
    s.model().m_MinuteData[1].lead = -0.0001f;
    s.model().m_MinuteData[2].lead = 0.00005f;  // too small for a bar
    s.paint();
    const kiv::charts::FxtRect p0 = s.model().GetZbRect(0);
    const double y0 = p0.y + p0.height / 2;
    // Half the pane's height is the room on one side of the middle; the longest bar takes a third
    // of it.
    const double third = p0.height / 2 / 3;
    const auto up = strokedIn(s.canvas, qcolour(s.cfg.HQ_KPCOLOR));
    const auto down = strokedIn(s.canvas, qcolour(s.cfg.HQ_KNCOLOR2));
    // The volume bars come after the lead bars in the same colours.
    ASSERT_GE(up.size(), 1u);
    ASSERT_GE(down.size(), 1u);
    // Vertex 0 is the tip of the bar and vertex 1 its foot on the middle line.
    const auto upBar = up.front()->polylines().front();
    EXPECT_NEAR(upBar[0].y(), y0 - 0.0002 * (p0.height / 2) / (3 * 0.0002), 1e-3);
    EXPECT_NEAR(upBar[0].y(), y0 - third, 1e-3);
    EXPECT_NEAR(upBar[1].y(), y0, 1e-6);
    const auto downBar = down.front()->polylines().front();
    EXPECT_NEAR(downBar[0].y(), y0 + third / 2, 1e-3);
    EXPECT_NEAR(downBar[0].x(), s.painter().geometry().x(1), 1e-6);
}

// The index flag alone does not bring lead bars: with the same zsflag, 000001 has them in the test
// before and 000123 has none.
TEST(ZstPaintSeries, NoLeadBarsForAnOrdinaryIndex) {
    Series s;
    s.model().currInfo = quote(QStringLiteral("000123"), 1, 10);
    s.model().currInfo->zsflag = 1;
    s.set({10, 10});
    s.model().m_MinuteData[0].lead = 0.0002f;
    // Volume bars share the colour searched for below, so they must be absent for an empty result
    // to mean that there are no lead bars.
    s.model().m_MinuteData[0].nowvol = s.model().m_MinuteData[1].nowvol = 0;
    s.paint();
    EXPECT_TRUE(strokedIn(s.canvas, qcolour(s.cfg.HQ_KPCOLOR)).empty());
}

TEST(ZstPaintSeries, VolumeBarsTakeTheirMinutesDirection) {
    for (bool tirb : {false, true}) {
        SCOPED_TRACE(tirb);
        Series s;
        if (tirb) s.horizontalPanel();
        s.set({10, 9.9f, 9.9f, 10});
        s.paint();
        std::vector<QColor> colours;
        for (const ZstPrimitive& p : s.canvas.primitives()) {
            // Volume bars are known by their shape, a two-point stroke 0.75 wide. Collecting them
            // in paint order keeps the colours in the order of the minutes.
            if (p.kind == ZstPrimitive::Stroke && p.state.lineWidth == 0.75 && p.vertices.size() == 2) {
                colours.push_back(p.state.stroke);
            }
        }
        const QColor up = qcolour(s.cfg.HQ_KPCOLOR);
        const QColor down = qcolour(s.cfg.HQ_KNCOLOR2);
        EXPECT_EQ(colours, (std::vector<QColor>{up, down, up, up}));
    }
}

// The two priced records lie 640 seconds apart while the zone is divided into 600, so they cannot
// both fit as they are. The early one is held at the first of the 600 steps and the late one at
// the zone's far edge.
TEST(ZstPaintSeries, AuctionPointsAreClampedToTheZone) {
    Series s;
    s.model().setAuctionRate(5);
    s.model().m_babjhjjzst = s.model().m_bshowabjhjj = true;
    s.set({10, 10.1f});
    Jhjj_Unit early{}, late{}, zero{};
    early.Second = 33270;
    early.fPrice = 10;
    zero.Second = 33600;
    zero.fPrice = 0;  // a later zero is skipped
    late.Second = 33910;
    late.fPrice = 10.1f;
    s.model().m_JhjjData = {early, zero, late};
    s.paint();
    const auto g = s.painter().geometry();
    std::vector<double> dots;
    for (const ZstPrimitive& p : s.canvas.primitives()) {
        // An auction point is a filled square of 2 by 2, which sets it apart from the other fills.
        if (p.kind == ZstPrimitive::Fill && p.rect.width() == 2 && p.rect.height() == 2)
            dots.push_back(p.rect.center().x());
    }
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_NEAR(dots[0], 5 + g.A / 600, 1e-4);
    EXPECT_NEAR(dots[1], 5 + g.A, 1e-4);
}

// Alpha and dash are state of the canvas. If they stayed set after the middle line, a price line
// stroked later would carry them in its recorded state.
TEST(ZstPaintSeries, TirbMiddleLineFadesOnlyItself) {
    Series s;
    s.horizontalPanel();
    s.set({10, 10.1f});
    s.paint();
    const auto middle = strokedIn(s.canvas, qcolour(s.cfg.GGK_AxisColor2));
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_FLOAT_EQ(middle.front()->state.alpha, 0.4f);
    EXPECT_EQ(middle.front()->state.dash, std::vector<double>{3});
    for (const ZstPrimitive* p : strokedIn(s.canvas, qcolour(s.cfg.HQ_NOWLINECOLOR))) {
        EXPECT_EQ(p->state.alpha, 1);
        EXPECT_TRUE(p->state.dash.empty());
    }
}

}  // namespace

namespace {

// A 400 × 300 render with distinct colours, probed where the auction
// backdrop, a volume bar and the price line must be.
TEST(ZstPaintSeries, RenderedChartShowsBackdropBarAndLine) {
    Series s;
    s.model().m_rect = {0, 0, 400, 300};
    s.model().viewWidth = 400;
    s.model().viewHeight = 300;
    s.horizontalPanel();
    s.model().setAuctionRate(5);
    s.model().m_babjhjjzst = s.model().m_bshowabjhjj = true;
    s.auction = true;
    s.layout.OnReSize();
    // This blank is the 5 from which the backdrop probe below counts.
    s.model().m_nleftblank = 5;
    s.model().m_nrightblank = 5;
    // The colours are opaque, so the backdrop pixel can be compared exactly.
    s.cfg.HQ_BACKCOLOR = {255, 255, 255, 1};
    s.cfg.Jhjj_AreaColor = {0, 200, 0, 1};
    s.cfg.HQ_ZSTZONECOLOR = {255, 255, 255, 1};
    s.cfg.HQ_NOWLINECOLOR = {0, 0, 255, 1};
    s.cfg.HQ_KPCOLOR = {255, 0, 0, 1};
    // A flat price keeps the line at one height, so it can be probed two pixels beside minute 120.
    s.set(std::vector<float>(240, 10.1f));
    for (Minute_Unit& m : s.model().m_MinuteData) m.average = 9.9f;  // away from the price line
    QImage image(400, 300, QImage::Format_ARGB32);
    {
        // The inner block ends the QPainter before the image is read.
        QPainter painter(&image);
        kiv::charts::ZstPainterCanvas canvas(painter);
        kiv::charts::ZstPainter(s.model(), canvas, s.sessions, s.style).paint();
    }
    const auto g = s.painter().geometry();
    ASSERT_TRUE(g.auction);
    const kiv::charts::FxtRect p0 = s.model().GetZbRect(0);
    const kiv::charts::FxtRect p1 = s.model().GetZbRect(1);
    // The backdrop, inside the zone of the price pane, between its lines.
    EXPECT_EQ(image.pixelColor(static_cast<int>(5 + g.A / 4), static_cast<int>(p0.y + p0.height / 3)),
              QColor(0, 200, 0));
    // A volume bar of minute 120 (the price rose from the close: up).
    const int bx = static_cast<int>(std::lround(g.x(120)));
    // Three pixels above the pane's floor even a short bar is hit. A stroke 0.75 wide inside one
    // pixel column lets a quarter of the white through, which leaves green near 64 and not 0.
    const QColor bar = image.pixelColor(bx, static_cast<int>(p1.bottom() - 3));
    EXPECT_GT(bar.red(), 200);  // antialiased: mostly the up colour
    EXPECT_LT(bar.green(), 120);
    // The price line within ±1 px of its y at minute 120.
    const int ly = static_cast<int>(std::lround(s.y(10.1f)));
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy) {
        const QColor c = image.pixelColor(bx + 2, ly + dy);
        // White has equal blue and red, so the difference shows the line even where antialiasing
        // spreads it over two rows. A quarter of full coverage already gives about 64.
        found = c.blue() - c.red() > 60;
    }
    EXPECT_TRUE(found);
}

}  // namespace
