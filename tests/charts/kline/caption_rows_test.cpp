/*
 * Checks the rows of formula titles and outputs that drawCaption writes over the bottom, volume
 * and main panes. A RowChart supplies two bars and a crosshair; a test picks a formula by its
 * record index, fills the pane's array of units and draws. The helper row then joins the numbered
 * output labels into one string to compare. Packing, the cut at the right edge, clearing of old
 * text and the fallbacks for short arrays are covered by drawing again on the same chart or by
 * varying one input.
 */
#include <gtest/gtest.h>

#include "CaptionFixture.h"

using namespace kiv::charts;
using kivtest::CaptionChart;
using kivtest::LayoutModes;

namespace {

QString row(CaptionChart& chart, const char* prefix) {
    // Empty labels at the end are dropped, but one in the middle stays as an empty field between
    // two bars, so a gap in a row shows up in the comparison.
    QStringList texts;
    for (int k = 1; k <= 16; ++k) texts << chart.label((std::string(prefix) + std::to_string(k)).c_str()).text;
    while (!texts.isEmpty() && texts.back().isEmpty()) texts.removeLast();
    return texts.join(QLatin1Char('|'));
}

// A chart with its crosshair on the last of two bars.
struct RowChart : CaptionChart {
    explicit RowChart(const LayoutModes& modes = {}) : CaptionChart(modes) {
        bars({10, 11});
        layout.cross.showFlag = true;
    }
    void outputs(std::vector<zb_Unit>& pane, const std::vector<float>& values) {
        // Both bars get the same unit, so the expected row does not depend on which of the two the
        // cursor is on.
        pane.assign(2, kivtest::unitOf(values));
    }
};

}  // namespace

TEST(KlineCaptionRows, BottomPaneRows) {
    // The catalogue is keyed by the record's number, 101 for the formula at index 1, and its
    // parameters replace the record's defaults in the title. A missing value keeps the line's name
    // and prints a dash. With m_bzblaytx set the outputs disappear but the title stays, except in
    // landscape, where both are shown.
    struct Case {
        const char* what;
        int index;
        bool catalogue;
        bool zblaytx;
        bool landscape;
        float maxVol;
        std::vector<float> values;
        const char* title;
        const char* outputs;
    } cases[] = {
        {"defaults", 1, false, false, false, 0, {1.5f, 2.5f, -0.75f}, "MACD(12,26,9)", "DIF 1.50|DEA 2.50|MACD -0.75"},
        {"catalogue", 1, true, false, false, 0, {1.5f, 2.5f, -0.75f}, "MACD(10,20,5)", "DIF 1.50|DEA 2.50|MACD -0.75"},
        {"missing",
         1,
         false,
         false,
         false,
         0,
         {1.5f, kivtest::kNoValueMarker, 1},
         "MACD(12,26,9)",
         "DIF 1.50|DEA -|MACD 1.00"},
        // The volume formula's values are hands, written as volumes read.
        {"volume", 0, false, false, false, 5e8f, {5e7f, 1.2e7f, 4e4f}, "VOL(5,10)", " 5000.0万| 1200.0万| 40000"},
        {"titles only", 1, false, true, false, 0, {1.5f, 2.5f, 1}, "MACD(12,26,9)", ""},
        {"landscape values", 1, false, true, true, 0, {1.5f, 2.5f, 1}, "MACD(12,26,9)", "DIF 1.50|DEA 2.50|MACD 1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowChart chart({.heri = c.landscape});
        chart.model.m_nbotzbindex = c.index;
        chart.model.m_MaxVol = c.maxVol;
        if (c.catalogue) chart.book.catalogue[101] = {10, 20, 5};
        chart.layout.settings.m_bzblaytx = c.zblaytx;
        chart.outputs(chart.model.m_ZbData, c.values);
        chart.caption.drawCaption();
        const FxtLabel& title = chart.label("prezb");
        EXPECT_EQ(title.text, QString::fromLatin1(c.title));
        EXPECT_EQ(row(chart, "zb"), QString::fromUtf8(c.outputs));
        EXPECT_DOUBLE_EQ(title.frame.x, chart.model.zbRect.x + (c.landscape ? 0 : 5));
        // "MACD(12,26,9)" has 13 characters, 78 wide, and takes 80; "VOL(5,10)" takes 54 + 2 = 56.
        // The minimum of 53 applies to titles of eight characters or fewer.
        EXPECT_DOUBLE_EQ(title.frame.width, std::max(53.0, 6.0 * title.text.size()) + 2);
        EXPECT_EQ(title.alpha, 1);
        if (c.outputs[0]) {
            const FxtLabel& one = chart.label("zb1");
            const FxtLabel& two = chart.label("zb2");
            EXPECT_DOUBLE_EQ(one.frame.x, title.frame.x + title.frame.width + 5);
            EXPECT_DOUBLE_EQ(two.frame.x, one.frame.x + one.frame.width + 5);
            EXPECT_DOUBLE_EQ(one.frame.y, title.frame.y);
            EXPECT_EQ(one.textColor, chart.layout.colours.zb(0));
            EXPECT_EQ(two.textColor, chart.layout.colours.zb(1));
        }
    }
}

TEST(KlineCaptionRows, VolumeRuleTakesPaletteFromTheSecondLine) {
    RowChart chart;
    // The first line has a colour of its own; the later ones take the
    // palette from entry 1 on.
    chart.book.records[0].aLine[0].nColor = 0x0000FF;
    chart.book.records[0].aLine[0].nLineWidth = 1;
    chart.model.m_nbotzbindex = 0;
    chart.model.m_MaxVol = 5e8f;
    chart.outputs(chart.model.m_ZbData, {5e7f, 1.2e7f, 4e4f});
    chart.caption.drawCaption();
    EXPECT_EQ(chart.label("zb1").textColor, QColor(255, 0, 0));
    EXPECT_EQ(chart.label("zb2").textColor, chart.layout.colours.zb(1));
    EXPECT_EQ(chart.label("zb3").textColor, chart.layout.colours.zb(2));
    // Without the volume rule the second line starts the palette at 0.
    chart.book.records[1].aLine[0].nColor = 0x0000FF;
    chart.book.records[1].aLine[0].nLineWidth = 1;
    chart.model.m_nbotzbindex = 1;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.label("zb2").textColor, chart.layout.colours.zb(0));
}

TEST(KlineCaptionRows, RowIsCutAtTheRightEdge) {
    // Title 80 wide, outputs "DIF 1.50" and "DEA 2.50" 48 wide each: the
    // second ends 191 right of the pane's x.
    for (double extra : {0.0, -1.0}) {
        RowChart chart;
        chart.model.m_nbotzbindex = 1;
        chart.outputs(chart.model.m_ZbData, {1.5f, 2.5f, 1});
        const FxtModel& m = chart.model;
        // The bottom row is cut at the candle pane's right edge, so that width is changed and not
        // zbRect's. From zbRect.x the row runs 5 + 80 + 5 to the first output, 48 for it, 5
        // between and 48 for the second: 191. An output that ends exactly on the edge is kept; one
        // point less drops it.
        chart.model.kLineRect.width = m.zbRect.x - m.kLineRect.x + 191 + extra;
        chart.caption.drawCaption();
        EXPECT_EQ(row(chart, "zb"), extra == 0 ? QStringLiteral("DIF 1.50|DEA 2.50") : QStringLiteral("DIF 1.50"));
        // The cut labels keep their frames, further right.
        EXPECT_GT(chart.label("zb3").frame.x, chart.label("zb2").frame.x);
    }
}

TEST(KlineCaptionRows, NamesAndParametersFromRecordsAreChecked) {
    RowChart chart({.vertical = true, .tirb = true, .nftnum = 3});
    // A line name that is not GB18030 gets no caption; the next line takes
    // its place.
    chart.book.records[1] = kivtest::makeRecord(101, "MACD", {12, 26, 9}, {{"DIF"}, {"\x81\x20"}, {"MACD"}});
    // The label and the output are counted apart: "MACD" moves up into zb2 but still has to show
    // the third value, 1.00, and not the 2.50 of the line passed over.
    chart.model.m_nbotzbindex = 1;
    chart.outputs(chart.model.m_ZbData, {1.5f, 2.5f, 1});
    // The main pane shows an average with more lines than parameters.
    std::vector<float> params(16, 7);
    std::vector<kivtest::LineSpec> lines;
    for (int i = 0; i < 18; ++i) lines.push_back({"L" + std::to_string(i)});
    chart.book.records[5] = kivtest::makeRecord(105, "MA", params, lines);
    // The record lists 16 parameters and 18 lines but declares two parameters as valid. The
    // captions must follow the declared count, so mainzb3 stays empty although its line has a
    // value.
    chart.book.records[5].nParaNum = 2;
    chart.outputs(chart.model.m_ZbDataTop, std::vector<float>(18, 1.5f));
    // This width keeps the right-edge cut out of the way, so an empty label further on comes from
    // the parameter count alone.
    chart.model.kLineRect.width = 5000;
    chart.model.zbf3Rect = {0, 300, 400, 40};
    chart.caption.drawCaption();
    EXPECT_EQ(row(chart, "zb"), QStringLiteral("DIF 1.50|MACD 1.00"));
    // The edition's short titles: the bottom pane shows the code name in 80.
    EXPECT_EQ(chart.label("prezb").text, QStringLiteral("MACD"));
    EXPECT_DOUBLE_EQ(chart.label("prezb").frame.width, 80);
    EXPECT_EQ(chart.label("prezbf3").text, QStringLiteral("KDJ(9,3,3)"));
    // An average past the parameters shows nothing rather than a stray period.
    EXPECT_EQ(chart.label("mainzb1").text, QStringLiteral("MA7:1.50"));
    EXPECT_EQ(chart.label("mainzb2").text, QStringLiteral("7:1.50"));
    EXPECT_EQ(chart.label("mainzb3").text, QString());
    EXPECT_EQ(chart.label("mainzb16").text, QString());
}

TEST(KlineCaptionRows, PaneWithoutFormulaRecordIsCleared) {
    RowChart chart({.vertical = true, .nftnum = 3});
    // The first draw fills the rows, so the second one has something to erase. The indices that
    // follow have no record, one of them being negative.
    chart.caption.drawCaption();
    EXPECT_FALSE(chart.label("zb1").text.isEmpty());
    chart.model.m_nbotzbindex = 42;
    chart.model.m_nf3zbindex = -7;
    chart.model.m_ntopzbindex = 99;
    chart.caption.drawCaption();
    for (const char* title : {"prezb", "prezbf3", "mainzb"}) {
        EXPECT_EQ(chart.label(title).text, QString()) << title;
        EXPECT_EQ(chart.label(title).alpha, 0) << title;
    }
    EXPECT_EQ(row(chart, "zb"), QString());
    EXPECT_EQ(row(chart, "zbf3_"), QString());
    EXPECT_EQ(row(chart, "mainzb"), QString());
}

TEST(KlineCaptionRows, VerticalPanesByCountAndHeight) {
    RowChart chart({.vertical = true, .nftnum = 3});
    // A pane without height is cleared although the pane count includes it. The fourth pane is
    // empty for the other reason: the count is 3.
    chart.model.zbf3Rect.height = 0;
    chart.label("zbf4_1").text = QStringLiteral("kept");
    chart.caption.drawCaption();
    EXPECT_EQ(chart.label("prezbf3").text, QString());
    EXPECT_EQ(chart.label("prezbf3").alpha, 0);
    EXPECT_EQ(chart.label("prezbf4").text, QString());
    EXPECT_FALSE(chart.label("prezb").text.isEmpty());

    // With a single pane there is no bottom formula pane, so its title goes as well.
    RowChart one({.vertical = true, .nftnum = 1});
    one.caption.drawCaption();
    EXPECT_EQ(one.label("prezb").text, QString());
    EXPECT_EQ(one.label("prezb").alpha, 0);

    // Outside vertical mode the third to fifth panes keep what they held.
    RowChart flat;
    flat.label("zbf3_1").text = QStringLiteral("kept");
    flat.caption.drawCaption();
    EXPECT_EQ(flat.label("zbf3_1").text, QStringLiteral("kept"));
}

TEST(KlineCaptionRows, VolumePaneRow) {
    struct Case {
        // The outputs leave the row in two-pane mode and when the panes are hidden, and the
        // title's text goes with them. Landscape alone does not remove them.
        const char* what;
        bool two;
        bool landscape;
        int hide;
        const char* outputs;
    } cases[] = {{"volume", false, false, 0, " 250.0万| 100.0万| 50.0万"},
                 {"two-pane", true, false, 0, ""},
                 {"hidden panes", false, false, 1, ""},
                 {"landscape", false, true, 0, " 250.0万| 100.0万| 50.0万"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowChart chart({.twomode = c.two, .heri = c.landscape});
        chart.model.m_nmidzbindex = 0;
        chart.model.m_MaxVol = 2.5e7f;
        chart.layout.m_bhideftflag = c.hide;
        chart.outputs(chart.model.m_ZbDataMid, {2.5e6f, 1e6f, 5e5f});
        chart.label("prevol").alpha = 0.5f;
        chart.caption.drawCaption();
        EXPECT_EQ(row(chart, "vol"), QString::fromUtf8(c.outputs));
        const FxtLabel& title = chart.label("prevol");
        EXPECT_EQ(title.text.isEmpty(), c.outputs[0] == 0);
        // An opacity already set is kept; clearing keeps the stored alpha.
        EXPECT_EQ(title.alpha, 0.5f);
    }
    // A title with opacity 0 shows again only over a pane with height.
    RowChart chart;
    // Starting from 0, the alpha stays 0 while the pane has no height and turns 1 once it has 40.
    // A title hidden on purpose therefore comes back with the next draw over a visible pane.
    chart.label("prevol").alpha = 0;
    chart.model.volRect.height = 0;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.label("prevol").alpha, 0);
    chart.model.volRect.height = 40;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.label("prevol").alpha, 1);
    // Cut at the volume pane's own right edge.
    chart.model.m_MaxVol = 2.5e7f;
    chart.outputs(chart.model.m_ZbDataMid, {2.5e6f, 1e6f, 5e5f});
    chart.caption.drawCaption();
    const FxtLabel& first = chart.label("vol1");
    // The pane now ends exactly where the first output does. That output still fits, and the
    // second has no room. The volume row uses its own pane's edge here, unlike the bottom row.
    chart.model.volRect.width = first.frame.x + first.frame.width - chart.model.volRect.x;
    chart.caption.drawCaption();
    EXPECT_EQ(row(chart, "vol"), QStringLiteral(" 250.0万"));
}

TEST(KlineCaptionRows, MainPaneRow) {
    // Zeros at the end of the parameter list are dropped from the title, but a zero between two
    // values is kept: 5, 10, 20, 60, 0, 0 gives four numbers, while 5, 0, 20 gives three. Averages
    // print their values without a line name, and other formulas print the name first.
    struct Case {
        const char* what;
        int index;
        std::vector<float> params;
        bool three;
        const char* title;
        const char* outputs;
    } cases[] = {
        {"average", 5, {5, 10, 20, 60, 0, 0}, false, "MA(5,10,20,60)", " 1.50| 2.25| 3.75"},
        {"zero inside", 5, {5, 0, 20}, false, "MA(5,0,20)", " 1.50| 2.25| 3.75"},
        {"short", 5, {5}, false, "MA(5)", " 1.50| 2.25| 3.75"},
        {"three decimals", 5, {5, 10}, true, "MA(5,10)", " 1.500| 2.250| 3.750"},
        {"indicator", 1, {12, 26, 9}, false, "MACD(12,26,9)", "DIF 1.50|DEA 2.25|MACD 3.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowChart chart({.vertical = true, .nftnum = 2});
        chart.model.m_ntopzbindex = c.index;
        if (c.index == 5) chart.book.records[5] = kivtest::makeRecord(105, "MA", c.params, {{"MA1"}, {"MA2"}, {"MA3"}});
        chart.outputs(chart.model.m_ZbDataTop, {1.5f, 2.25f, 3.75f});
        // Three decimals need this setting; the breed and xsflag below are the same in every case,
        // and without the setting the values keep two.
        chart.caption.settings.m_bjjzq_maxsflag_3 = c.three;
        chart.model.m_gglb = QStringLiteral("FUND");
        chart.model.currInfo->xsflag = 3;
        chart.model.kLineRect.width = 5000;
        chart.caption.drawCaption();
        const FxtLabel& title = chart.label("mainzb");
        EXPECT_EQ(title.text, QString::fromLatin1(c.title));
        EXPECT_GE(title.frame.width, 55);
        EXPECT_EQ(row(chart, "mainzb"), QString::fromLatin1(c.outputs));
        EXPECT_DOUBLE_EQ(chart.label("mainzb1").frame.x, title.frame.x + title.frame.width + 5);
        EXPECT_EQ(chart.label("pMA5").text, QString());
    }
}

TEST(KlineCaptionRows, MainRowStopsBeforeAVisibleSideLabel) {
    RowChart chart({.heri = true});
    chart.model.m_ntopzbindex = 1;
    chart.outputs(chart.model.m_ZbDataTop, {1.5f, 2.25f, 3.75f});
    chart.caption.drawCaption();
    const FxtLabel& two = chart.label("mainzb2");
    ASSERT_EQ(two.text, QStringLiteral("DEA 2.25"));
    // The adjustment label shows just where the second output ends.
    FxtLabel& fq = chart.label("m_fqlabel");
    fq.opacity = 1;
    // An output needs a gap of 5 before the side label. Here DEA just has it; moving the label one
    // point left takes it away, and the row ends after DIF.
    fq.frame.x = two.frame.x + two.frame.width + 5;
    chart.caption.drawCaption();
    EXPECT_EQ(row(chart, "mainzb"), QStringLiteral("DIF 1.50|DEA 2.25"));
    fq.frame.x -= 1;
    chart.caption.drawCaption();
    EXPECT_EQ(row(chart, "mainzb"), QStringLiteral("DIF 1.50"));
    // Hidden it ends nothing.
    fq.opacity = 0;
    chart.caption.drawCaption();
    EXPECT_EQ(row(chart, "mainzb"), QStringLiteral("DIF 1.50|DEA 2.25|MACD 3.75"));
}

TEST(KlineCaptionRows, CursorDateUnderTheMainPane) {
    RowChart chart({.heri = true});
    FxtLabel& date = chart.title(11);
    date.text = QStringLiteral("24/01/03");
    chart.layout.cross.showFlag = false;
    chart.layout.cross.showFlag = true;
    const FxtRect k = chart.model.kLineRect;
    // The date's eight characters are 48 wide, and W adds 2. The label keeps dw + 5 = 53 clear at
    // both ends: at xPos 0 it starts 53 right of the pane, and far to the right it starts 50 + 53
    // = 103 before the pane's edge. In between it is centred on the crosshair.
    const double W = 48 + 2, dw = 48;
    struct Case {
        float xPos;
        double x;
    } cases[] = {{0, k.x + dw + 5},
                 {static_cast<float>(k.width / 2), k.width / 2 + chart.model.m_nleftblank - W / 2},
                 {static_cast<float>(k.width + 100), k.x + k.width - W - dw - 5}};
    for (const Case& c : cases) {
        chart.layout.cross.xPos = c.xPos;
        chart.caption.drawCaption();
        EXPECT_DOUBLE_EQ(date.frame.x, static_cast<float>(c.x)) << c.xPos;
        EXPECT_DOUBLE_EQ(date.frame.y, k.bottom() + 2);
    }
}

TEST(KlineCaptionRows, ValuesOfAShortOrEmptyArray) {
    // An array shorter than the bars falls back to the element it has, so one unit serves a cursor
    // on bar 1. An empty array leaves the outputs blank but still writes the title.
    struct Case {
        std::size_t size;
        int cursor;
        const char* outputs;
    } cases[] = {{1, 1, "DIF 7.00|DEA 8.00|MACD 9.00"}, {1, -1, "DIF 7.00|DEA 8.00|MACD 9.00"}, {0, 1, ""}};
    for (const Case& c : cases) {
        RowChart chart;
        chart.model.m_nbotzbindex = 1;
        chart.model.m_ZbData.assign(c.size, kivtest::unitOf({7, 8, 9}));
        chart.model.cursor = c.cursor;
        // The header needs a bar under the cursor; the rows read what the
        // array holds.
        if (c.cursor < 0) chart.model.m_AnalyseData.resize(2);
        chart.layout.cross.showFlag = true;
        chart.caption.drawCaption();
        // A negative cursor ends the crosshair pass before any label is written, so that row has
        // nothing to compare and just has to run through.
        if (c.cursor >= 0) {
            EXPECT_EQ(row(chart, "zb"), QString::fromLatin1(c.outputs)) << c.size << " " << c.cursor;
            EXPECT_EQ(chart.label("prezb").text, QStringLiteral("MACD(12,26,9)"));
        }
    }
    // A negative cursor reads the last element in the compact pass.
    RowChart live({.dyna = true});
    live.layout.cross.showFlag = false;
    live.model.m_nbotzbindex = 1;
    // The two units differ, so the row tells which one was read: 7, 8, 9 is the last.
    live.model.m_ZbData = {kivtest::unitOf({1, 2, 3}), kivtest::unitOf({7, 8, 9})};
    live.model.cursor = -1;
    live.model.kLineRect.width = 5000;
    live.caption.drawCaption();
    EXPECT_EQ(row(live, "zb"), QStringLiteral("DIF 7.00|DEA 8.00|MACD 9.00"));
    // A bottom index without a record clears the compact row too.
    live.model.m_nbotzbindex = 77;
    live.caption.drawCaption();
    EXPECT_EQ(live.label("prezb").text, QString());
    EXPECT_EQ(row(live, "zb"), QString());
}

TEST(KlineCaptionRows, PriceDecimalsAreClamped) {
    // The security's own decimals are held to 0 to 6: -3 prints a whole number, and 99 prints six
    // places.
    struct Case {
        int decimals;
        const char* close;
    } cases[] = {{-3, "11"}, {2, "11.00"}, {99, "11.000000"}};
    for (const Case& c : cases) {
        RowChart chart;
        chart.model.currInfo->dataPreMac = c.decimals;
        chart.caption.drawCaption();
        EXPECT_EQ(chart.label("lClose").text, QString::fromLatin1(c.close)) << c.decimals;
    }
}
