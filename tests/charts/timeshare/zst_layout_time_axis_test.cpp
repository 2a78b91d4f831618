// The time axis: its labels and section width for each market type, the
// multi-session layouts by market number, five-day dates, and the layouts
// that cannot be laid out from what the host answers.
#include <gtest/gtest.h>

#include "ZstLayoutSupport.h"

namespace {

using namespace zsttest;

// A horizontal-panel chart of the given width with L = R = 5 on market m.
struct Axis : LayoutFixture {
    // Sets by hand the values that OnReSize would otherwise settle, because run() calls the
    // time-axis step alone. The model holds the width in both m_rect and viewWidth, so the two are
    // set together.
    Axis(int setcode, int width, int left = 5, float right = 5) {
        model().m_nsetcode = setcode;
        model().m_rect = {0, 0, static_cast<double>(width), 600};
        model().viewWidth = width;
        model().m_nleftblank = left;
        model().m_nrightblank = right;
    }
    // The usable width between the blanks, from which the tests work out the expected section
    // width: a view of 600 with blanks of 50 gives 500.
    float U() const {
        return static_cast<float>(base.model.viewWidth - base.model.m_nleftblank) - base.model.m_nrightblank;
    }
    void run() { layout.setTimeAxiesLabel(); }
    QStringList texts() {
        QStringList out;
        for (int t : kiv::charts::ZstLabels::kTimeTags) out << tag(t).text;
        return out;
    }
    // A label counts as shown when its frame is not zero. Its text is no guide, since a hidden
    // label may keep its text and a placed one may be empty.
    bool shown(int t) { return !isZero(tag(t).frame); }
};

// The four trading hours make 6 sections of 40 minutes, 500 / 6 = 83.33 points each. 10:30 lies
// 1.5 sections in: 50 + 125 = 175, less half the label's width of 50, plus 1, is 151. 11:30 lies
// at 3 sections and 14:00 at 4.5, as the midday break takes no width.
TEST(ZstLayoutTimeAxis, DomesticDayAtSixHundredPoints) {
    Axis a(1, 600, 50, 50);
    a.run();
    EXPECT_NEAR(a.model().mySecWidth, 500.0f / 6, 1e-4);
    struct Row {
        int tag;
        double x;
        double width;
        int alignment;
        const char* text;
    };
    const Row rows[] = {{108, 50, 50, 0, "09:30"},
                        {110, 151, 50, 2, "10:30"},
                        {102, 268.5, 66, 2, "11:30"},
                        {103, 401, 50, 2, "14:00"},
                        {104, 500, 50, 1, "15:00"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        EXPECT_NEAR(a.tag(r.tag).frame.x, r.x, 1e-3);
        EXPECT_EQ(a.tag(r.tag).frame.width, r.width);
        EXPECT_EQ(a.tag(r.tag).frame.height, 13);
        EXPECT_EQ(a.tag(r.tag).alignment, r.alignment);
        EXPECT_EQ(a.tag(r.tag).text, QString::fromLatin1(r.text));
    }
    EXPECT_FALSE(a.shown(105));
    EXPECT_TRUE(a.tag(105).text.isEmpty());
    // In the embedded panel the axis sits under the lower pane.
    EXPECT_EQ(a.tag(108).frame.y, std::trunc(a.model().GetZbBottom() + 0.5f));
}

TEST(ZstLayoutTimeAxis, EditionAndIconChangeTheDomesticTexts) {
    Axis a(1, 600);
    a.custom().setBtirbflag(1);
    a.model().m_bkivvertmode = true;
    a.run();
    EXPECT_EQ(a.tag(110).text, "");
    EXPECT_EQ(a.tag(103).text, "");
    EXPECT_EQ(a.tag(102).text, "11:30/13:00");
    EXPECT_EQ(a.tag(104).text, "15:00");

    Axis b(1, 600);
    // The icon takes the place of the closing time while it is both present and opaque; clearing
    // present alone brings "15:00" back although alpha is still 1.
    b.layout.children().m_plrview.alpha = 1;
    b.run();
    EXPECT_EQ(b.tag(104).text, "");
    // An icon the chart has not made hides nothing.
    b.layout.children().m_plrview.present = false;
    b.run();
    EXPECT_EQ(b.tag(104).text, "15:00");
}

// The extra 0.75 section is 30 minutes after 15:00. The closing label therefore keeps its right
// edge at section 6, 50 + 444.4 = 494.4, and no longer stands at the end of the axis at 550.
TEST(ZstLayoutTimeAxis, RepoDayRunsSixAndThreeQuarterSections) {
    Axis a(1, 600, 50, 50);
    a.model().m_gglb = QStringLiteral("ZQHG");
    a.custom().setM_bzqhg_plustime(1);
    a.layout.children().m_plrview.alpha = 1;  // the icon does not hide "15:00" here
    a.run();
    const float w = 500.0f / 6.75f;
    EXPECT_NEAR(a.model().mySecWidth, w, 1e-4);
    EXPECT_NEAR(a.tag(104).frame.x, 50 + 6 * w - 50, 1e-3);
    EXPECT_EQ(a.tag(104).text, "15:00");
}

// With the auction zone the width is divided by m_ftotalnum instead of 6, and 09:30 starts
// m_fbaserate sections in, after the zone. The axis step reads the switch itself, so it has to be
// set before run().
TEST(ZstLayoutTimeAxis, AuctionZoneShiftsTheDomesticDay) {
    Axis a(1, 800);
    a.auction = true;
    a.run();
    const float w = a.U() / a.model().m_ftotalnum;
    EXPECT_NEAR(a.model().mySecWidth, w, 1e-4);
    EXPECT_NEAR(a.tag(108).frame.x, 5 + a.model().m_fbaserate * w, 1e-3);
}

// 330 minutes make 11 sections of 30. The widths 340 and 341 stand on either side of the limit for
// the middle texts, with sections of 30 and about 30.09 points; at 600 a section is about 53.64,
// above the 37.5 that "16:00" is checked against.
TEST(ZstLayoutTimeAxis, HongKongDayDependsOnTheViewWidth) {
    struct Row {
        int width;
        bool middle;  // "10:30" and "13:00" shown
        bool last;    // "16:00" shown
    };
    for (const Row r : {Row{340, false, false}, Row{341, true, false}, Row{600, true, true}}) {
        Axis a(31, r.width);
        a.sessions.minutes = 330;
        a.run();
        SCOPED_TRACE(r.width);
        const float w = a.U() / 11;
        EXPECT_NEAR(a.model().mySecWidth, w, 1e-4);
        EXPECT_EQ(a.tag(110).text, r.middle ? "10:30" : "");
        EXPECT_EQ(a.tag(103).text, r.middle ? "13:00" : "");
        EXPECT_EQ(a.tag(102).text, "11:30");
        // The closing label is placed at the end of the axis in all three rows; when it does not
        // fit, its text is emptied and its frame stays.
        EXPECT_NEAR(a.tag(106).frame.x, 5 + 11 * w - 50, 1e-3);
        EXPECT_EQ(a.tag(106).text, r.last ? "16:00" : "");
        EXPECT_EQ(w < 37.5f, !r.last);
    }
}

TEST(ZstLayoutTimeAxis, EvenlySpacedMarketsPickTheirSectionByMinutes) {
    struct Row {
        int minutes;
        int perSection;
    };
    // The rows sit on both sides of each limit: up to 360 minutes a section is 15 minutes, up to
    // 720 it is 30, beyond that 60. Label 110 stands 4 sections after the start and label 103
    // stands 12, so 240 minutes give 570 + 60, or 10:30, and 570 + 180, or 12:30.
    for (const Row r : {Row{240, 15}, Row{360, 15}, Row{361, 30}, Row{720, 30}, Row{721, 60}}) {
        Axis a(74, 800);
        a.sessions.list = {"570", "960"};
        a.sessions.minutes = static_cast<std::int16_t>(r.minutes);
        a.run();
        SCOPED_TRACE(r.minutes);
        EXPECT_NEAR(a.model().mySecWidth, a.U() / (static_cast<float>(r.minutes) / r.perSection), 1e-3);
        EXPECT_EQ(a.tag(108).text, ZstLayout::getTimeFromMinute(570));
        EXPECT_EQ(a.tag(110).text, ZstLayout::getTimeFromMinute(570 + 4 * r.perSection));
        EXPECT_EQ(a.tag(103).text, ZstLayout::getTimeFromMinute(570 + 12 * r.perSection));
    }
}

TEST(ZstLayoutTimeAxis, LaterEvenLabelsFollowTheFitRule) {
    // D = 240: 16 sections of 15 minutes, w = 790 / 16; label 104 would end
    // at 5 + 16w + 25 = 820, beyond the right edge 795.
    Axis a(74, 800);
    a.sessions.list = {"570"};
    a.run();
    EXPECT_EQ(a.tag(103).text, "12:30");
    EXPECT_TRUE(a.shown(103));
    for (int t : {104, 105, 106, 107}) EXPECT_FALSE(a.shown(t)) << t;
    EXPECT_EQ(a.tag(104).text, "15:00");  // a hidden label keeps its text
    EXPECT_EQ(a.tag(104).alignment, 2);

    // Type 105 with a "B1" code: label 104 one section further at 17w - 52,
    // right-aligned, five sections after label 103. D = 720 gives 24
    // sections of 30 minutes.
    Axis b(12, 800);
    b.model().m_bwpflag = true;
    b.model().m_zqdm = QStringLiteral("B1234");
    b.sessions.list = {"480"};
    b.sessions.minutes = 720;
    b.run();
    // The expected texts count on from the opening at 480: twelve sections of 30 minutes reach
    // 840, five more bring label 104 to 990, which is 16:30, and four more bring label 105 to
    // 1110, which is 18:30.
    const float w = 790.0f / 24;
    EXPECT_TRUE(b.shown(104));
    EXPECT_NEAR(b.tag(104).frame.x, 5 + 17 * w - 52, 1e-3);
    EXPECT_EQ(b.tag(104).alignment, 1);
    EXPECT_EQ(b.tag(104).text, ZstLayout::getTimeFromMinute(480 + 12 * 30 + 5 * 30));
    EXPECT_EQ(b.tag(105).text, ZstLayout::getTimeFromMinute(480 + 12 * 30 + 5 * 30 + 4 * 30));

    // The same code on a one-day market of 16 sections does not fit.
    Axis c(12, 800);
    c.model().m_bwpflag = true;
    c.model().m_zqdm = QStringLiteral("B1234");
    c.sessions.list = {"480"};
    c.run();
    EXPECT_FALSE(c.shown(104));
    EXPECT_EQ(c.tag(104).alignment, 1);  // set whether shown or not
}

TEST(ZstLayoutTimeAxis, FourHourMarketUsesTheOverlapRule) {
    Axis a(10, 800);
    a.model().m_bwpflag = true;  // type 104
    a.sessions.list = {"480"};
    a.sessions.minutes = 1200;
    a.run();
    // Sections are an hour long here, 1200 / 60 = 20 of them at 39.5 points. Label 110 is centred
    // 4 sections in, so it starts at 5 + 158 - 25 = 138.
    const float w = 790.0f / 20;
    EXPECT_NEAR(a.model().mySecWidth, w, 1e-4);
    EXPECT_EQ(a.tag(108).text, "08:00");
    EXPECT_NEAR(a.tag(110).frame.x, 5 + 4 * w - 25, 1e-3);
    EXPECT_EQ(a.tag(110).text, "12:00");
    EXPECT_EQ(a.tag(105).text, "04:00");  // 480 + 1200 wraps past midnight
    EXPECT_FALSE(a.shown(106));
}

TEST(ZstLayoutTimeAxis, NightSessionLabelsByChartWidth) {
    // D = 600 gives 40 sections; U = 480 makes w = 12, U = 800 makes w = 20.
    struct Row {
        int width;
        std::array<bool, 7> shown;  // 110, 102, 103, 104, 105, 106, 107
    };
    const Row rows[] = {{490, {false, true, false, false, true, true, false}},
                        {810, {true, true, false, true, true, true, true}}};
    for (const Row& r : rows) {
        Axis a(28, r.width);
        // Session entries are minutes of the day in pairs of start and end: 1260 to 1410 is 21:00
        // to 23:30, 540 to 615 is 09:00 to 10:15. The minute total is set separately, and the 40
        // sections come from it.
        a.sessions.list = {"1260", "1410", "540", "615", "630", "690", "810", "900"};
        a.sessions.minutes = 600;
        a.run();
        SCOPED_TRACE(r.width);
        const int tags[] = {110, 102, 103, 104, 105, 106, 107};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(a.shown(tags[i]), r.shown[static_cast<std::size_t>(i)]) << tags[i];
        EXPECT_EQ(a.tag(108).text, "21:00");
        EXPECT_EQ(a.tag(110).text, "22:00");  // written whether shown or not
        EXPECT_EQ(a.tag(104).text, "09:00");
        EXPECT_EQ(a.tag(104).alignment, 0);
    }
    Axis a(28, 490);
    a.sessions.list = {"1260", "1410"};
    a.sessions.minutes = 600;
    a.run();
    EXPECT_NEAR(a.tag(102).frame.x, 5 + 71, 1e-3);
    EXPECT_NEAR(a.tag(105).frame.x, 5 + 143, 1e-3);
    EXPECT_NEAR(a.tag(106).frame.x, 5 + 203, 1e-3);
}

TEST(ZstLayoutTimeAxis, NightEndingAtElevenClearsTwoTextsInPlace) {
    Axis a(28, 810);
    a.sessions.list = {"1260", "1380"};
    a.sessions.minutes = 600;
    // A copy taken before run(), since tag 102 has to keep its frame while its text is cleared.
    const FxtRect before = a.tag(102).frame;
    a.run();
    EXPECT_EQ(a.tag(102).text, "");
    EXPECT_EQ(a.tag(103).text, "");
    expectFrame(a.tag(102).frame, before, "102 stays");
    EXPECT_NEAR(a.tag(106).frame.x, 5 + 17 * 20 - 25, 1e-3);
    EXPECT_NEAR(a.tag(107).frame.x, 5 + 21 * 20 - 25, 1e-3);
}

// 1560 runs past midnight, 1560 - 1440 = 120, so the night ends at 02:00 and label 103 can show
// 01:30. At a width of 340 a section is just 330 / 40 = 8.25 points.
TEST(ZstLayoutTimeAxis, FiveHourNightOnANarrowChartLeavesNineOClockEmpty) {
    Axis a(29, 340);
    a.sessions.list = {"1260", "1560"};
    a.sessions.minutes = 600;
    a.run();
    EXPECT_EQ(a.tag(104).text, "");
    EXPECT_EQ(a.tag(103).text, "01:30");
}

TEST(ZstLayoutTimeAxis, DayOnlyAndSetcode47Layouts) {
    Axis a(46, 800);
    a.sessions.list = {"540", "690", "810", "900", "900", "900", "900", "900"};
    a.sessions.minutes = 240;
    a.run();
    EXPECT_EQ(a.tag(108).text, "09:00");
    EXPECT_EQ(a.tag(102).text, "13:30");
    EXPECT_EQ(a.tag(104).text, "15:00");  // the repeated end of the day
    EXPECT_FALSE(a.shown(105));

    Axis b(47, 800);
    b.sessions.list = {"540", "690", "810", "900", "900"};
    b.sessions.minutes = 240;
    b.run();
    const float w = 790.0f / 16;
    // On setcode 47 the first label stands one 15-minute section after the opening at 540, hence
    // 09:15 at 5 + 49.375.
    EXPECT_NEAR(b.tag(108).frame.x, 5 + w, 1e-3);
    EXPECT_EQ(b.tag(108).text, "09:15");
    EXPECT_EQ(b.tag(110).text, "10:45");
    EXPECT_EQ(b.tag(104).text, "15:00");
    EXPECT_EQ(b.tag(104).alignment, 1);
}

TEST(ZstLayoutTimeAxis, LayoutsThatCannotBeLaidOutShowNoTimes) {
    struct Row {
        const char* name;
        int setcode;
        bool wp;
        QStringList list;
        std::int16_t minutes;
        enum { Quarter, Plain, Unchanged } width;  // mySecWidth: 15-minute sections, U / 6, or not written
    };
    const Row rows[] = {
        {"unknown multi-session market", 25, false, {"540", "900"}, 240, Row::Quarter},
        {"setcode 47 with two entries", 47, false, {"540", "900"}, 240, Row::Quarter},
        {"night layout with one entry", 28, false, {"1260"}, 600, Row::Quarter},
        {"day layout with four entries", 28, false, {"540", "690", "810", "900"}, 240, Row::Quarter},
        {"two-hour layout before 01:00", 19, true, {"59", "900"}, 240, Row::Quarter},
        {"four-hour market before 01:00", 10, true, {"59"}, 1200, Row::Unchanged},
        {"four-hour market with no minutes", 10, true, {"480"}, 0, Row::Plain},
        {"four-hour market with too few minutes", 10, true, {"480"}, 59, Row::Plain},
        {"30-minute layout with too few minutes", 50, false, {"480"}, 29, Row::Plain},
    };
    // All rows must leave the times empty; the section width tells which way each one ended.
    // Totals of 59 and 29 minutes hold less than one whole section of 60 and 30, and a total of 0
    // holds none, so these rows expect the plain U / 6 rather than a division by that count.
    for (const Row& r : rows) {
        Axis a(r.setcode, 800);
        a.model().m_bwpflag = r.wp;
        a.sessions.list = r.list;
        a.sessions.minutes = r.minutes;
        // A start value that neither formula gives for these rows, so an unwritten width can be
        // told from a new one: the others are 49.375, 19.75 and about 131.67.
        a.model().mySecWidth = 3;
        a.run();
        SCOPED_TRACE(r.name);
        for (const QString& t : a.texts()) EXPECT_EQ(t, "");
        const float expected = r.width == Row::Plain     ? a.U() / 6
                               : r.width == Row::Quarter ? a.U() / (r.minutes / 15.0f)
                                                         : 3;
        EXPECT_NEAR(a.model().mySecWidth, expected, 1e-3);
    }
}

// Dates are packed as year, month and day in one number: 20250105 becomes 01-05. Month 13, day 00
// and a plain 0 give an empty text, yet their labels are still placed one section apart.
TEST(ZstLayoutTimeAxis, FiveDayDates) {
    Axis a(1, 800);
    a.model().m_bduorzst = true;
    a.model().perSecWidth = 158;
    const int dates[] = {20250105, 20241231, 20241301, 20240100, 0};
    for (int k = 0; k < 5; ++k) a.model().m_5zstans.ldate[k] = dates[k];
    // The chained assignment sets the model and keeps the value for the last check; the five-day
    // axis works from perSecWidth, given above as 790 / 5 = 158, and must leave mySecWidth alone.
    const float before = a.model().mySecWidth = 3;
    a.run();
    const int tags[] = {108, 110, 102, 103, 104};
    const char* texts[] = {"01-05", "12-31", "", "", ""};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(a.tag(tags[k]).text, QString::fromLatin1(texts[k]));
        EXPECT_NEAR(a.tag(tags[k]).frame.x, 5 + 158 * k, 1e-3);
        EXPECT_EQ(a.tag(tags[k]).alignment, 0);
    }
    EXPECT_FALSE(a.shown(105));
    EXPECT_FALSE(a.shown(106));
    EXPECT_EQ(a.model().mySecWidth, before);
}

// Minutes past 1440 start a new day, so 1505 is 65 minutes after midnight, 01:05. Sessions that
// run past midnight rely on this. Both parts are padded to two digits, as 605 shows with 10:05.
TEST(ZstLayoutTimeAxis, ClockTextsWrapAtMidnight) {
    EXPECT_EQ(ZstLayout::getTimeFromMinute(570), "09:30");
    EXPECT_EQ(ZstLayout::getTimeFromMinute(605), "10:05");
    EXPECT_EQ(ZstLayout::getTimeFromMinute(1440), "00:00");
    EXPECT_EQ(ZstLayout::getTimeFromMinute(1505), "01:05");
    EXPECT_EQ(ZstLayout::getTimeFromMinute(0), "00:00");
}

}  // namespace
