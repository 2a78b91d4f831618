// The vertical time grid by market class: where its lines stand, the width
// of one grid unit, and that the unit is the time axis's.
#include <gtest/gtest.h>

#include "ZstPaintSupport.h"
#include "ui/config/EKivGetData.h"

namespace {

using namespace zsttest;

// Positions are kept in grid units, not pixels, so a row holds whatever the chart's width. Minutes
// over unitsAcross gives the length of a unit: 330 / 11 = 30 minutes for class 101.
struct GridRow {
    const char* name;
    int setcode;
    bool outer;  // the outer-market flag that picks classes 104 and 105
    QStringList sessions;
    int minutes;
    double unitsAcross;         // U / G
    std::vector<double> units;  // line positions in grid units
};

// In the class 101 row lines come every two units and the count restarts at the session break: 720
// - 570 = 150 minutes puts the break at 5, then 7 and 9 follow. In the market 47 row a unit is 255
// / 17 = 15 minutes, so lines four units apart are an hour apart.
TEST(ZstPaintGrid, LinesAndUnitByMarketClass) {
    const std::vector<GridRow> rows = {
        {"class 101, two sessions", 31, false, {"570", "720", "780", "960"}, 330, 11, {2, 4, 5, 7, 9}},
        {"class 105, one long session", 12, true, {"570", "1170"}, 600, 20, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {"class 100, plain day", 1, false, {"570", "690", "780", "900"}, 240, 6, {1.5, 3, 4.5}},
        {"class 102, market 25: no line", 25, false, {"570", "690"}, 120, 8, {}},
        {"class 102, market 47", 47, false, {"555", "690", "780", "900"}, 255, 17, {1, 5, 9, 13}},
        {"class 103, two sessions",
         74,
         false,
         {"570", "870", "900", "1200"},
         600,
         20,
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {"class 104, one session", 10, true, {"570", "810"}, 240, 4, {2}},
    };
    for (const GridRow& r : rows) {
        SCOPED_TRACE(r.name);
        PaintFixture f(r.setcode);
        f.model().m_bwpflag = r.outer;
        f.sessions.list = r.sessions;
        f.sessions.minutes = static_cast<std::int16_t>(r.minutes);
        ZstPainter p = f.painter();
        const float G = p.addTimeGrid();
        // The grid is only added to the path until this stroke; the positions are read from what
        // was stroked.
        f.canvas.strokePath();
        EXPECT_NEAR(G, f.U() / r.unitsAcross, 1e-3);
        std::vector<double> units;
        for (double x : f.priceVerticals()) units.push_back((x - 5) / G);
        // Stops on a wrong line count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(units.size(), r.units.size());
        for (std::size_t i = 0; i < units.size(); ++i) EXPECT_NEAR(units[i], r.units[i], 1e-3) << i;
        if (r.setcode != 25) {
            // The label layout works out its unit separately; if the two differed, labels would
            // drift away from their lines.
            f.layout.setTimeAxiesLabel();
            EXPECT_NEAR(f.model().mySecWidth, G, 1e-3) << "the time axis's unit";
        }
    }
}

TEST(ZstPaintGrid, FiveDaySeparatorsSkipTheVolumeBand) {
    PaintFixture f(1);
    f.classic();
    f.model().m_bduorzst = true;
    f.layout.OnReSize();
    // Set after OnReSize so that both margins are 5 when the painter is made, as the 5 + k * G
    // positions below require.
    f.model().m_nleftblank = 5;
    f.model().m_nrightblank = 5;
    ZstPainter p = f.painter();
    const float G = p.addTimeGrid();
    f.canvas.strokePath();
    EXPECT_NEAR(G, f.U() / 5, 1e-3);
    const std::vector<double> xs = f.priceVerticals();
    ASSERT_EQ(xs.size(), 4u);
    // One unit is one day, so five days need four inner separators and none at the edges.
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(xs[static_cast<std::size_t>(k - 1)], 5 + k * G, 1e-3);
    // Only the price pane and, when present, the volume pane carry them.
    const float bandTop = 2 * f.model().titleHeight + f.model().GetZtZbHeight();
    // A separator is judged by its first point: none may start at the top of the band.
    for (const auto& line : f.canvas.primitives().front().polylines()) {
        EXPECT_NE(line.front().y(), bandTop);
    }
}

// A unit count of zero would make the width U / 0, which is infinite; both cases must still yield
// a positive width.
TEST(ZstPaintGrid, ShortDaysGiveAFiniteUnit) {
    // Fewer trading minutes than one unit, and none at all.
    for (int minutes : {0, 10}) {
        SCOPED_TRACE(minutes);
        PaintFixture f(74);
        f.sessions.list = {"570", "580"};
        f.sessions.minutes = static_cast<std::int16_t>(minutes);
        ZstPainter p = f.painter();
        const float G = p.addTimeGrid();
        EXPECT_TRUE(std::isfinite(G));
        EXPECT_GT(G, 0);
    }
}

// The zone is a sections wide, with one line at its middle and one at its end. The plain day's
// 1.5, 3 and 4.5 then follow, shifted by a: for a = 1.5 the lines stand at 0.75, 1.5, 3, 4.5 and
// 6.
TEST(ZstPaintGrid, AuctionZoneEdgesJoinTheSectionLines) {
    PaintFixture f(1);
    f.classic();
    f.auction = true;
    f.model().m_gglb = QStringLiteral("AGG");
    f.model().m_babjhjjzst = f.model().m_bshowabjhjj = true;
    ZstPainter p = f.painter();
    // Without a zone the expected list below would not apply, so the test stops here.
    ASSERT_TRUE(p.geometry().auction);
    const float S = p.addTimeGrid();
    f.canvas.strokePath();
    const float a = f.model().m_fbaserate;
    const std::vector<double> expected = {a / 2, a, a + 1.5, a + 3, a + 4.5};
    const std::vector<double> xs = f.priceVerticals();
    ASSERT_EQ(xs.size(), expected.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR((xs[i] - 5) / S, expected[i], 1e-3);
}

}  // namespace
