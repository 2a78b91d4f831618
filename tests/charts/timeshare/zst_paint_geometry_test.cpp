// The geometry of one redraw: section width S, zone width A, minute count
// N, column width w and the x of each minute.
#include <gtest/gtest.h>

#include "ZstPaintSupport.h"

namespace {

using namespace zsttest;
using kiv::charts::zstRedrawGeometry;

// One set-up and the geometry it must give. The minutes are the argument handed over; N is the
// count spread over the whole width, which grows with plus-time, an auction zone or five days.
struct GeometryRow {
    const char* name;
    std::function<void(PaintFixture&)> set;
    int minutes;
    double S, A, N;
};

// A plain section spans 240 / 6 = 40 minutes. Plus-time adds 30 minutes, 0.75 of a section, hence
// 6.75 and N = 270. Auction rate 5 adds 240 / (5 - 1) = 60 minutes, 1.5 sections, hence 7.5 and N
// = 300.
TEST(ZstPaintGeometry, SectionsMinutesAndColumns) {
    const double U = 790;
    const std::vector<GeometryRow> rows = {
        {"plain day", [](PaintFixture&) {}, 240, U / 6, 0, 240},
        {"repo with plus-time",
         [](PaintFixture& f) {
             f.model().m_gglb = QStringLiteral("ZQHG");
             f.custom().setM_bzqhg_plustime(1);
         },
         240, U / 6.75, 0, 270},
        {"auction zone, r = 5",
         [](PaintFixture& f) {
             f.model().setAuctionRate(5);
             f.model().m_babjhjjzst = f.model().m_bshowabjhjj = true;
         },
         240, U / 7.5, U / 7.5 * 1.5, 300},
        {"five days, five held",
         [](PaintFixture& f) {
             f.model().m_bduorzst = true;
             f.model().m_5zstans.jyminlen = 240;
             f.model().m_5zstans.recentnum = 5;
         },
         240, U / 5, 0, 1200},
        {"five days, three held",
         [](PaintFixture& f) {
             f.model().m_bduorzst = true;
             f.model().m_5zstans.jyminlen = 240;
             // Three held days still leave room for five, so N stays 5 × 240 and the columns keep
             // their width.
             f.model().m_5zstans.recentnum = 3;
         },
         240, U / 5, 0, 1200},
        {"five-day repo keeps five days",
         [](PaintFixture& f) {
             f.model().m_gglb = QStringLiteral("ZQHG");
             // Plus-time must not count here: N is 1200, not 5 × 270.
             f.custom().setM_bzqhg_plustime(1);
             f.model().m_bduorzst = true;
             f.model().m_5zstans.jyminlen = 240;
         },
         240, U / 5, 0, 1200},
        {"no minutes", [](PaintFixture&) {}, 0, U / 6, 0, 0},
    };
    for (const GeometryRow& r : rows) {
        SCOPED_TRACE(r.name);
        PaintFixture f(1);
        r.set(f);
        const auto g = zstRedrawGeometry(f.model(), r.minutes);
        EXPECT_NEAR(g.U, U, 1e-3);
        EXPECT_NEAR(g.S, r.S, 1e-3);
        EXPECT_NEAR(g.A, r.A, 1e-3);
        EXPECT_NEAR(g.N, r.N, 1e-6);
        const double w = r.N > 0 ? U / r.N : U;
        EXPECT_NEAR(g.w, w, 1e-6);
        EXPECT_NEAR(g.x(0), 5 + r.A + 1, 1e-6);
        // The offset past the zone is at least one pixel. With 1200 minutes w is about 0.66, so
        // minutes 0 and 1 share an x.
        EXPECT_NEAR(g.x(1), std::min(5 + r.A + std::max(1.0, w), 795.0), 1e-6);
        EXPECT_NEAR(g.x(100), std::min(5 + r.A + 100 * w, 795.0), 1e-4);
        // Never past the right edge.
        EXPECT_LE(g.x(100000), 795.0);
    }
}

// Rate 4 adds 240 / 3 = 80 minutes, a quarter of the 320. Taken literally, rate 1 would divide by
// zero in 240 / (r - 1).
TEST(ZstPaintGeometry, AuctionRateOfZeroOrOneReadsAsFour) {
    for (int rate : {0, 1}) {
        SCOPED_TRACE(rate);
        PaintFixture f(1);
        f.model().setAuctionRate(rate);
        f.model().m_babjhjjzst = f.model().m_bshowabjhjj = true;
        const auto g = zstRedrawGeometry(f.model(), 240);
        EXPECT_NEAR(g.N, 240 + 240 / 3.0, 1e-4);
        EXPECT_NEAR(g.A, g.U / 4, 1e-3);
    }
}

TEST(ZstPaintGeometry, AuctionStepsAreHeldInsideTheZone) {
    PaintFixture f(1);
    f.model().setAuctionRate(5);
    f.model().m_babjhjjzst = f.model().m_bshowabjhjj = true;
    const auto g = zstRedrawGeometry(f.model(), 240);
    struct Row {
        int second;
        double x;
    };
    // The step is second - 33299, held to 1 to 600: 33270 would give -29 and becomes 1, 33600
    // gives 301, 33899 gives 600, and 33910 would give 611 and stays at 600.
    for (const Row r : {Row{33270, 5 + g.A / 600}, Row{33300, 5 + g.A / 600}, Row{33600, 5 + 301 * g.A / 600},
                        Row{33899, 5 + g.A}, Row{33910, 5 + g.A}}) {
        EXPECT_NEAR(g.auctionX(r.second), r.x, 1e-4) << r.second;
    }
}

}  // namespace
